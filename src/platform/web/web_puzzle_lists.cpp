#include "platform/web/web_puzzle_lists.h"

#include <emscripten.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/codepage437.h"
#include "platform/web/page_text.h"
#include "puzzles/catalogue.h"

// The page keeps at most one chosen list waiting: its name and its bytes (at most one byte more
// than a list may have, so that a larger file is still refused as too large). A list without a
// name stands for the ten built-in puzzles.

// Part 0, 1 or 2 of the waiting list (its bytes, its name as the page shows it, the name a
// session gives it), as page_text.h reads it; none when no list waits.
EM_JS(int, grelvin_page_chosen_list_part, (int part, char* out, int capacity), {
  return Module.grelvinCopyText(HEAPU8, Module.grelvinPage.chosenListPart(part), out, capacity);
});

EM_JS(void, grelvin_page_forget_chosen_list, (), { Module.grelvinPage.forgetChosenList(); });

// The outcome: `puzzleCount` puzzles and the letters of their words beyond a to z (UTF-8, each
// once), for the letter board; or (count 0) the parser's messages, one a line.
EM_JS(void, grelvin_page_chosen_list_read,
      (int puzzleCount, const char* messages, const char* extraLetters), {
        Module.grelvinPage.chosenListRead(puzzleCount, UTF8ToString(messages),
                                          UTF8ToString(extraLetters));
      });

namespace grelvin {
namespace {

// Room for a list's names: more than any file name a system gives.
constexpr std::size_t kLongestListName = 1024;

// Part `part` of the waiting list, at most `most` bytes of it; nullopt when no list waits.
std::optional<std::string> chosenListPart(int part, std::size_t most) {
  return textFromPage(
      [part](char* out, int capacity) {
        return grelvin_page_chosen_list_part(part, out, capacity);
      },
      most);
}

// The characters of the list's words other than a to z, each once, in UTF-8.
std::string extraLetters(const PuzzleList& puzzles) {
  std::string cells;
  for (const Puzzle& puzzle : puzzles) {
    for (const char cell : puzzle.answer) {
      if ((cell < 'a' || cell > 'z') && cells.find(cell) == std::string::npos) {
        cells += cell;
      }
    }
  }
  return utf8FromCp437(cells);
}

}  // namespace

std::optional<std::string> takeChosenPuzzleList(PuzzleList& onePlayerPuzzles) {
  // One byte more than a list may have, so that a larger file is still refused as too large.
  std::optional<std::string> bytes = chosenListPart(0, kLargestPuzzleListBytes + 1);
  if (!bytes) {
    return std::nullopt;
  }
  const std::string name = chosenListPart(1, kLongestListName).value_or("");
  const std::string sessionName = chosenListPart(2, kLongestListName).value_or("");
  grelvin_page_forget_chosen_list();
  if (name.empty()) {
    onePlayerPuzzles = builtinPuzzles();
    grelvin_page_chosen_list_read(static_cast<int>(onePlayerPuzzles.size()), "", "");
    return std::string();
  }
  PuzzleListReading reading = readPuzzleList(*bytes);
  if (!reading.good()) {
    std::string messages;
    for (const std::string& line : faultMessages(name, reading)) {
      messages += line + '\n';
    }
    grelvin_page_chosen_list_read(0, messages.c_str(), "");
    return std::nullopt;
  }
  onePlayerPuzzles = std::move(reading.puzzles);
  grelvin_page_chosen_list_read(static_cast<int>(onePlayerPuzzles.size()), "",
                                extraLetters(onePlayerPuzzles).c_str());
  return sessionName;
}

}  // namespace grelvin
