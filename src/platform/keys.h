#pragma once

#include <string>
#include <string_view>

namespace grelvin {

// Keys as the game reads them: one code page 437 character, or two for an extended key (code 0,
// then the key's scan code).
namespace keys {
inline const std::string kEnter = "\r";
inline const std::string kBackspace = "\b";
inline const std::string kTab = "\t";
inline const std::string kEscape = "\x1b";
inline const std::string kSpace = " ";

inline std::string extended(char scanCode) {
  return std::string{'\0', scanCode};
}

inline const std::string kUp = extended('H');
inline const std::string kDown = extended('P');
inline const std::string kLeft = extended('K');
inline const std::string kRight = extended('M');
inline const std::string kHome = extended('G');
inline const std::string kEnd = extended('O');
inline const std::string kPageUp = extended('I');
inline const std::string kPageDown = extended('Q');
inline const std::string kInsert = extended('R');
inline const std::string kDelete = extended('S');
// F1 to F10 are scan codes 59 to 68; F12 is 134 (F11 belongs to the window).
inline std::string functionKey(int number) {
  return extended(static_cast<char>(number <= 10 ? 58 + number : 122 + number));
}

// F2 types nothing: with narration on it repeats the last round summary and the prompt.
inline const std::string kRepeatNarration = functionKey(2);

inline bool isExtended(std::string_view key) {
  return key.size() == 2 && key[0] == '\0';
}
}  // namespace keys

}  // namespace grelvin
