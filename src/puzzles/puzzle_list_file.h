#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "puzzles/puzzle_list.h"

namespace grelvin {

// Whether the text names a shipped list (only a-z, 0-9 and '-', as in "general") rather than a
// file. Anything else is a path.
bool isPuzzleListName(std::string_view text);

// The file a --puzzles value stands for: a list name is looked up as NAME.txt in each of the
// folders in order; a path, or a name found in none of them, is a file path as given.
std::string puzzleListPath(std::string_view nameOrPath, const std::vector<std::string>& folders);

// A puzzle list named by a --puzzles value, read and checked. When it cannot be used, `messages`
// says why, one line per fault, each naming the file.
struct LoadedPuzzleList {
  PuzzleList puzzles;
  std::string path;                   // the file read
  std::vector<std::string> messages;  // empty when the list is good
};
LoadedPuzzleList loadPuzzleList(std::string_view nameOrPath,
                                const std::vector<std::string>& folders);

}  // namespace grelvin
