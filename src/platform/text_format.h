#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace grelvin {

// The shortest decimal form that reads back as `value`, exactly as std::to_chars writes it
// ("0.5", "7", "1.5e+10", "123456792"): fixed or scientific, whichever is shorter, fixed on a
// tie; of the shortest forms, the nearest to the value.
std::string shortestForm(float value);

// The same form made with the C library's exact printf rounding and strtof alone. shortestForm
// uses it where the C++ library has no floating-point to_chars (the web build's); the native
// test holds it to to_chars over millions of values.
std::string portableShortestForm(float value);

// The printed form of a number: a space or "-", the shortest decimal form (".5", "7", "1.5E+10"),
// and one trailing space, so that numbers read as words in a sentence.
std::string formatNumber(float value);

// What line entry makes of a typed line. Leading spaces and tabs and trailing spaces are dropped;
// a text that starts with a double quote ends at the next one. A comma outside quotes, or text
// after a closing quote, is refused (nullopt): the player is told to redo from start.
std::optional<std::string> parseEnteredText(std::string_view typed);

// The same rules for a number: an empty entry is 0; a decimal with optional sign, fraction and
// exponent is taken; anything else, a quoted text or a value too large for a single-precision
// number included, is refused.
std::optional<float> parseEnteredNumber(std::string_view typed);

}  // namespace grelvin
