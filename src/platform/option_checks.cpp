// The checks that the program's options share, each with a message a player can act on.

#include "platform/option_checks.h"

#include <array>
#include <charconv>
#include <system_error>

#include "platform/shown_text.h"

namespace grelvin {
namespace {

std::string notANumber(const std::string& text) {
  return "'" + shownExcerpt(text) + "' is not a number";
}

// Whether the whole text is a decimal number (out of a double's range counts, as too large).
bool looksLikeANumber(const std::string& text) {
  double ignored = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ignored);
  // Reading must reach the end of the text: "12abc" stops at the 'a' and is no number.
  return end == text.data() + text.size() &&
         (error == std::errc{} || error == std::errc::result_out_of_range);
}

}  // namespace

std::string shortest(double value) {
  // The shortest form of a double takes at most 24 characters ("-2.2250738585072014e-308"), so 32
  // are enough.
  std::array<char, 32> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

CLI::Validator secondsFrom(double low, double high) {
  return CLI::Validator(
      [low, high](std::string& text) -> std::string {
        if (!looksLikeANumber(text)) {
          return notANumber(text);
        }
        double seconds = 0;
        std::from_chars(text.data(), text.data() + text.size(), seconds);
        // Written as a negated range so that "nan", which from_chars accepts, is refused: each
        // comparison with it is false.
        if (!(seconds >= low && seconds <= high)) {
          return "must be a number of seconds from " + shortest(low) + " to " + shortest(high);
        }
        // The option receives the number in its shortest form, so "1.50" arrives as "1.5".
        text = shortest(seconds);
        return {};
      },
      "");
}

CLI::Validator wholeNumberFrom(int low, int high) {
  return CLI::Validator(
      [low, high](std::string& text) -> std::string {
        // Two steps give two messages: "abc" is not a number at all, while "2.5" passes here and
        // fails below, where reading an int stops at the point.
        if (!looksLikeANumber(text)) {
          return notANumber(text);
        }
        int value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (end != text.data() + text.size() || error != std::errc{} || value < low ||
            value > high) {
          return "must be a whole number from " + std::to_string(low) + " to " +
                 std::to_string(high);
        }
        // Leading zeros go: "007" becomes "7".
        text = std::to_string(value);
        return {};
      },
      "");
}

const CLI::Validator& fileNameCheck() {
  // Built at the first call and shared by all later ones, which is why a reference can be
  // returned. An empty message means that the name is accepted.
  static const CLI::Validator check(
      [](std::string& text) -> std::string { return text.empty() ? "the file name is empty" : ""; },
      "");
  return check;
}

}  // namespace grelvin
