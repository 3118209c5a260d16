#include "platform/text_format.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <version>

namespace grelvin {
namespace {

std::string_view trimEntry(std::string_view typed) {
  const auto first = typed.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return {};
  }
  typed.remove_prefix(first);
  const auto last = typed.find_last_not_of(' ');
  return typed.substr(0, last + 1);
}

// Moves `at` past any characters of `set` (at most one when `once`); returns how many it passed.
std::size_t skip(std::string_view text, std::size_t& at, std::string_view set, bool once = false) {
  const std::size_t from = at;
  while (at < text.size() && set.find(text[at]) != std::string_view::npos &&
         (!once || at == from)) {
    ++at;
  }
  return at - from;
}

constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kSigns = "+-";

// Digits with an optional point, then an optional exponent (E or D, as the PC's BASIC allowed).
bool isDecimalNumber(std::string_view text) {
  std::size_t at = 0;
  skip(text, at, kSigns, /*once=*/true);
  std::size_t digits = skip(text, at, kDigits);
  if (skip(text, at, ".", /*once=*/true) == 1) {
    digits += skip(text, at, kDigits);
  }
  if (digits == 0) {
    return false;
  }
  if (skip(text, at, "eEdD", /*once=*/true) == 1) {
    skip(text, at, kSigns, /*once=*/true);
    if (skip(text, at, kDigits) == 0) {
      return false;
    }
  }
  return at == text.size();
}

// A decimal of up to nine significant digits: significand 15, two digits, exponent 10 is
// 1.5e+10 (the exponent belongs to the first digit).
struct ScientificDecimal {
  std::uint32_t significand = 0;
  int digitCount = 0;
  int exponent = 0;
};

// Nine significant digits tell every single-precision value from its neighbours.
constexpr int kMostDigitsNeeded = 9;

// Reads printf's "d.ddde+XX".
ScientificDecimal parsedDecimal(const char* text) {
  ScientificDecimal decimal;
  for (; *text != 'e'; ++text) {
    if (*text != '.') {
      decimal.significand = decimal.significand * 10 + static_cast<std::uint32_t>(*text - '0');
      ++decimal.digitCount;
    }
  }
  decimal.exponent = std::atoi(text + 1);
  return decimal;
}

// The next decimal up with as many digits: 1.29 to 1.30, 9.99 to 1.00e+1.
ScientificDecimal nextDecimalUp(ScientificDecimal decimal) {
  std::uint32_t limit = 1;
  for (int digit = 0; digit < decimal.digitCount; ++digit) {
    limit *= 10;
  }
  if (++decimal.significand == limit) {
    decimal.significand /= 10;
    ++decimal.exponent;
  }
  return decimal;
}

float readBack(const ScientificDecimal& decimal) {
  char text[32];
  std::snprintf(text, sizeof text, "%ue%d", static_cast<unsigned>(decimal.significand),
                decimal.exponent - (decimal.digitCount - 1));
  return std::strtof(text, nullptr);
}

// Of the decimals with `digitCount` significant digits that read back as the value, the nearest
// to it, if there is one. Only two can: the nearest one, as printf rounds the exact binary value,
// and when that lies below a power of two, the next one up: there the gap to the float above is
// twice the gap to the one below, so a decimal a little further above may still read back.
std::optional<ScientificDecimal> readableDecimal(float value, int digitCount) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*e", digitCount - 1, static_cast<double>(value));
  const float nearest = std::strtof(text, nullptr);
  if (nearest == value) {
    return parsedDecimal(text);
  }
  int exponent = 0;
  const bool powerOfTwo = std::frexp(value, &exponent) == 0.5F;
  // Below the smallest normal value the gaps are all alike.
  if (nearest < value && powerOfTwo && value > std::numeric_limits<float>::min()) {
    const ScientificDecimal above = nextDecimalUp(parsedDecimal(text));
    if (readBack(above) == value) {
      return above;
    }
  }
  return std::nullopt;
}

// As to_chars writes it: "1.5e+10", "1e-05".
std::string scientificText(const std::string& digits, int exponent) {
  std::string text(1, digits.front());
  if (digits.size() > 1) {
    text += '.';
    text.append(digits, 1);
  }
  char exponentText[16];
  std::snprintf(exponentText, sizeof exponentText, "e%c%02d", exponent < 0 ? '-' : '+',
                std::abs(exponent));
  return text + exponentText;
}

}  // namespace

std::string portableShortestForm(float value) {
  if (std::isnan(value)) {
    return std::signbit(value) ? "-nan" : "nan";
  }
  if (std::signbit(value)) {
    return std::string("-").append(portableShortestForm(-value));
  }
  if (std::isinf(value)) {
    return "inf";
  }
  if (value == 0) {
    return "0";
  }
  // A decimal that reads back still does with a zero appended, so counting down from nine digits
  // may stop at the first count that fails. Most values need eight or nine.
  std::optional<ScientificDecimal> shortest = readableDecimal(value, kMostDigitsNeeded - 1);
  if (!shortest) {
    shortest = readableDecimal(value, kMostDigitsNeeded);
  }
  for (int digitCount = shortest->digitCount - 1; digitCount >= 1; --digitCount) {
    std::optional<ScientificDecimal> shorter = readableDecimal(value, digitCount);
    if (!shorter) {
      break;
    }
    shortest = shorter;
  }
  std::string digits = std::to_string(shortest->significand);
  digits.erase(digits.find_last_not_of('0') + 1);
  const int exponent = shortest->exponent;
  const auto digitCount = static_cast<int>(digits.size());

  std::string fixed;
  if (exponent < 0) {
    fixed.assign("0.").append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
  } else if (digitCount <= exponent + 1) {
    // A whole number in fixed form is written with all its exact digits.
    char whole[48];
    std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(value));
    fixed = whole;
  } else {
    const auto pointAt = static_cast<std::size_t>(exponent + 1);
    fixed.assign(digits, 0, pointAt).append(".").append(digits, pointAt);
  }
  std::string scientific = scientificText(digits, exponent);
  return fixed.size() <= scientific.size() ? fixed : scientific;
}

std::string shortestForm(float value) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
#else
  return portableShortestForm(value);
#endif
}

std::string formatNumber(float value) {
  if (value == 0.0F) {
    return " 0 ";  // also for -0
  }
  std::string shortest = shortestForm(std::fabs(value));
  if (shortest.starts_with("0.")) {
    shortest.erase(0, 1);
  }
  for (char& character : shortest) {
    character = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
  }
  return (value < 0 ? "-" : " ") + shortest + " ";
}

std::optional<std::string> parseEnteredText(std::string_view typed) {
  const std::string_view entry = trimEntry(typed);
  if (entry.starts_with('"')) {
    const auto closing = entry.find('"', 1);
    if (closing == std::string_view::npos) {
      return std::string(entry.substr(1));
    }
    if (closing + 1 != entry.size()) {
      return std::nullopt;
    }
    return std::string(entry.substr(1, closing - 1));
  }
  if (entry.find(',') != std::string_view::npos) {
    return std::nullopt;
  }
  return std::string(entry);
}

std::optional<float> parseEnteredNumber(std::string_view typed) {
  const std::string_view entry = trimEntry(typed);
  if (entry.empty()) {
    return 0.0F;
  }
  if (!isDecimalNumber(entry)) {
    return std::nullopt;
  }
  std::string normal(entry);
  for (char& character : normal) {
    if (character == 'd' || character == 'D') {
      character = 'E';
    }
  }
  // Read straight to single precision: a value is too large only when it rounds past the
  // largest single, so every number the game prints reads back as itself.
  const float value = std::strtof(normal.c_str(), nullptr);
  if (!std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace grelvin
