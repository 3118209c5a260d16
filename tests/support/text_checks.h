#pragma once

#include <string>
#include <string_view>

namespace grelvin {

// A row of the text grid without its trailing blanks.
inline std::string trimmed(std::string row) {
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

// Keys that guess each distinct letter of a word once, in order, which wins its round.
inline std::string guessEachLetterOnce(std::string_view word) {
  std::string keys;
  std::string guessed;
  for (const char letter : word) {
    if (guessed.find(letter) == std::string::npos) {
      guessed += letter;
      keys += std::string(1, letter) + "{Enter}";
    }
  }
  return keys;
}

}  // namespace grelvin
