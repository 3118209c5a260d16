#include "platform/text_format.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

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

}  // namespace

std::string formatNumber(float value) {
  if (value == 0.0F) {
    return " 0 ";  // also for -0
  }
  char digits[32];
  const auto result = std::to_chars(digits, digits + sizeof digits, std::fabs(value));
  std::string shortest(digits, result.ptr);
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
