#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "game/puzzle_state.h"
#include "game/round.h"

namespace grelvin {

// One puzzle of the one-player game, in code page 437: each character of the answer fills one
// position, and each position has the number of positions that hold the same character.
struct Puzzle {
  std::string category;
  std::string answer;
  std::array<float, kPositionCount> occurrences{};  // positions 1 to the answer's length

  friend bool operator==(const Puzzle&, const Puzzle&) = default;
};

// What the one-player game picks from; never empty.
using PuzzleList = std::vector<Puzzle>;

// A category fits on the round's line behind its label.
inline constexpr std::size_t kLongestCategory = kLongestShownCategory;

// What a list holds, in a few characters: lists that differ in any puzzle or in their order
// have different digests (but for a chance of 1 in 2^64). A saved session names its list's.
std::string puzzleListDigest(const PuzzleList& puzzles);

// Whether the line entry (the Letter prompt, the setter's prompts) takes the cell as a typed
// character: not the symbols of bytes 1-31 (control keys there), not byte 127 (Ctrl+Backspace),
// not the no-break space of byte 255, which no keyboard of the window gives.
bool typedAtTheLetterPrompt(char cell);

// A puzzle whose counts come from the answer itself (code page 437, 5 to 10 characters).
Puzzle puzzleFromAnswer(std::string_view answer, std::string_view category);

// Loads a puzzle into a record as the reset left it: the letters, the letter count, the category,
// the counts, and the positions after the answer marked as shown. Writes nothing else.
void loadPuzzle(PuzzleState& state, const Puzzle& puzzle);

// A puzzle list file: UTF-8 text, one puzzle a line, the word, then spaces or a tab, then the
// category. Blank lines and lines starting with '#' are skipped; a byte-order mark at the start
// and a carriage return at a line's end are allowed. Capitals of the word are read as lower case
// (the game asks for lower case, and lists from elsewhere capitalise names); the category stays
// as written.
inline constexpr std::size_t kLargestPuzzleListBytes = 1024 * 1024;
inline constexpr std::size_t kLongestPuzzleListLineBytes = 4 * 1024;
inline constexpr std::size_t kMostFaultMessages = 20;

enum class PuzzleListFaultKind {
  FileTooLarge,
  NoPuzzle,
  LineTooLong,
  NotUtf8,
  WordTooShort,
  WordTooLong,
  WordNotShown,  // a character of the word that code page 437 has not
  WordNotTyped,  // a character of the word that the Letter prompt never takes
  NoCategory,
  CategoryTooLong,
  CategoryNotShown,
  TabInCategory,
  LineEnds,  // carriage returns alone end the lines, or one stands inside a line
};

struct PuzzleListFault {
  int line = 0;  // counted from 1; 0 for the file as a whole
  PuzzleListFaultKind kind = PuzzleListFaultKind::NoPuzzle;
  std::string text;  // what is wrong, for the player

  friend bool operator==(const PuzzleListFault&, const PuzzleListFault&) = default;
};

struct PuzzleListReading {
  PuzzleList puzzles;                   // the good lines' puzzles, in file order
  std::vector<PuzzleListFault> faults;  // the first kMostFaultMessages faults
  std::size_t unlistedFaultCount = 0;   // the faults after those

  bool good() const { return faults.empty(); }
};

// Reads a puzzle list from a file's bytes; a text larger than kLargestPuzzleListBytes is refused
// as a whole, so a reader never needs more than one byte past that.
PuzzleListReading readPuzzleList(std::string_view contents);

// One line per fault, "FILE:LINE: what is wrong" (or "FILE: ..." for the whole file), then one
// line with the number of faults not listed, if any. The file name is quoted short, with what
// does not print named.
std::vector<std::string> faultMessages(std::string_view fileName, const PuzzleListReading& reading);

}  // namespace grelvin
