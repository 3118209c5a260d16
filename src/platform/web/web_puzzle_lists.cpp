#include "platform/web/web_puzzle_lists.h"

#include <emscripten.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/codepage437.h"
#include "puzzles/catalogue.h"

// The page keeps at most one chosen list waiting: its name and its bytes (at most one byte more
// than a list may have, so that a larger file is still refused as too large). A list without a
// name stands for the ten built-in puzzles.

// The waiting list's size in bytes, or -1 when none waits.
EM_JS(int, grelvin_page_chosen_list_size, (), { return Module.grelvinPage.chosenListSize(); });

// Copies the waiting list's bytes to `bytes`, its name as the page shows it and the name a
// session gives it, as UTF-8 (at most `nameCapacity` bytes each, the terminating zero included),
// to `name` and `sessionName`, and forgets it.
EM_JS(void, grelvin_page_take_chosen_list,
      (char* bytes, char* name, char* sessionName, int nameCapacity), {
        const list = Module.grelvinPage.takeChosenList();
        HEAPU8.set(list.bytes, bytes);
        stringToUTF8(list.name, name, nameCapacity);
        stringToUTF8(list.sessionName, sessionName, nameCapacity);
      });

// The outcome: `puzzleCount` puzzles and the letters of their words beyond a to z (UTF-8, each
// once), for the letter board; or (count 0) the parser's messages, one a line.
EM_JS(void, grelvin_page_chosen_list_read,
      (int puzzleCount, const char* messages, const char* extraLetters), {
        Module.grelvinPage.chosenListRead(puzzleCount, UTF8ToString(messages),
                                          UTF8ToString(extraLetters));
      });

namespace grelvin {
namespace {

constexpr int kLongestListName = 256;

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
  const int size = grelvin_page_chosen_list_size();
  if (size < 0) {
    return std::nullopt;
  }
  std::string bytes(static_cast<std::size_t>(size), '\0');
  std::string name(kLongestListName, '\0');
  std::string sessionName(kLongestListName, '\0');
  grelvin_page_take_chosen_list(bytes.data(), name.data(), sessionName.data(), kLongestListName);
  name = std::string(name.c_str());
  sessionName = std::string(sessionName.c_str());
  if (name.empty()) {
    onePlayerPuzzles = builtinPuzzles();
    grelvin_page_chosen_list_read(static_cast<int>(onePlayerPuzzles.size()), "", "");
    return std::string();
  }
  PuzzleListReading reading = readPuzzleList(bytes);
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
