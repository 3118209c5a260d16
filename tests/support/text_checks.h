#pragma once

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage437.h"
#include "platform/file_path.h"

namespace grelvin {

// A row of the text grid without its trailing blanks.
inline std::string trimmed(std::string row) {
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

// The rows of a headless text dump, trailing blanks dropped, as rows 1 to 25 at [1] to [25]
// ([0] is empty); `rowsRead` says how many the file held.
inline std::vector<std::string> readTextDumpRows(const std::string& path,
                                                 std::size_t* rowsRead = nullptr) {
  std::vector<std::string> rows(1);
  std::ifstream lines(filePath(path));
  for (std::string line; std::getline(lines, line);) {
    rows.push_back(trimmed(line));
  }
  if (rowsRead != nullptr) {
    *rowsRead = rows.size() - 1;
  }
  rows.resize(26);
  return rows;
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

// The same for a word in code page 437, as the key script types it: in UTF-8.
inline std::string guessEachCellOnce(std::string_view cp437Word) {
  std::string keys;
  std::string guessed;
  for (const char cell : cp437Word) {
    if (guessed.find(cell) == std::string::npos) {
      guessed += cell;
      keys += utf8FromCp437(std::string(1, cell)) + "{Enter}";
    }
  }
  return keys;
}

}  // namespace grelvin
