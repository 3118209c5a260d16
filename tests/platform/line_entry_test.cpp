/*
 * Drives the line and number entry of Services with scripted keys and checks the returned value,
 * the text rows, the cursor and the place of the next print. Each test queues its keys in the fake
 * backend and then calls inputLine() or inputNumber(), which draw them one at a time through
 * collectKeys() while the backend records the frames presented. The keys have to be queued before
 * the call, because a read that finds none left throws ProgramExit. Expected rows rest on a
 * 40-column screen whose rows and columns count from 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/files/picture.h"
#include "platform/keys.h"
#include "platform/program_exit.h"
#include "platform/services.h"

namespace grelvin {
namespace {

// Hands out one key each time the game reads an empty buffer; the run ends when none are left.
class FakeBackend : public Backend {
 public:
  std::deque<std::string> keys;
  double clockSeconds = 0;

  double nowSeconds() override { return clockSeconds; }
  double startTimeOfDaySeconds() override { return 0; }
  Picture shown;
  std::vector<std::optional<TextCell>> shownCursors;  // one per frame presented

  void present(const Frame& frame) override {
    shown.update(frame);
    shownCursors.push_back(cursorIn(shown));
  }

  // The cell whose two bottom pixel rows are lit all across: the entry cursor's underline.
  static std::optional<TextCell> cursorIn(const Picture& picture) {
    for (int row = 1; row <= kTextRows; ++row) {
      for (int column = 1; column <= kTextColumns; ++column) {
        // Checks one pixel row across the cell. Here y counts from the top of the screen, and a
        // cell in column 3 starts 2 * kCellSize pixels from the left edge.
        const auto lit = [&](int y) {
          const auto start = picture.pixels.begin() + y * kScreenWidth + (column - 1) * kCellSize;
          return std::all_of(start, start + kCellSize, [](std::uint8_t pixel) { return pixel; });
        };
        if (lit((row - 1) * kCellSize + 6) && lit((row - 1) * kCellSize + 7)) {
          return TextCell{row, column};
        }
      }
    }
    return std::nullopt;
  }
  void collectKeys(bool readingEmptyBuffer, std::vector<std::string>& pressed) override {
    // Any other call adds nothing, so a key is handed over only when the game has run dry and
    // wants one.
    if (!readingEmptyBuffer) {
      return;
    }
    // Throwing gets out of the entry loop. Returning without a key would leave it asking for one
    // that never comes.
    if (keys.empty()) {
      throw ProgramExit{0};
    }
    pressed.push_back(keys.front());
    keys.pop_front();
  }
  void waitUntil(double deadlineSeconds) override {
    // A wait without a deadline moves the clock on by one second, since infinity would spoil later
    // time sums. Otherwise the clock jumps to the deadline but never runs backwards.
    clockSeconds = deadlineSeconds == std::numeric_limits<double>::infinity()
                       ? clockSeconds + 1
                       : std::max(clockSeconds, deadlineSeconds);
  }
  void startTone(double, double) override {}
};

// Fills a row with blanks up to the full width, as textRow() gives it. Text longer than a row
// would be cut, so it suits single rows.
std::string padded(std::string text) {
  text.resize(kTextColumns, ' ');
  return text;
}

class LineEntryTest : public testing::Test {
 protected:
  // Queues every character of `text` as a key, then any further keys.
  void type(const std::string& text, std::initializer_list<std::string> more = {}) {
    for (const char character : text) {
      // Builds a string of one copy of the character, because each queue entry is a whole key.
      backend_.keys.emplace_back(1, character);
    }
    backend_.keys.insert(backend_.keys.end(), more);
  }
  void typeLine(const std::string& text) { type(text, {keys::kEnter}); }

  // Where the next printed character lands.
  TextCell nextPrintCell() {
    // Finds the cell by printing a star and searching for it, so it changes the screen. Call it
    // after the row checks, and with no other star showing, since the first one from the top is
    // taken.
    services_.printText("*", LineEnd::No);
    for (int row = 1; row <= kTextRows; ++row) {
      const auto column = row_(row).find('*');
      if (column != std::string::npos) {
        return TextCell{row, static_cast<int>(column) + 1};
      }
    }
    // Cells count from 1, so this equals no expected cell and the comparison fails.
    return TextCell{0, 0};
  }

  std::string row_(int row) const { return services_.display().textRow(row); }

  // Looks at the pixels as well as the stored character, so a glyph or cursor underline left
  // behind in a cell that reads as a blank is still noticed.
  bool cellIsBlank(TextCell cell) const {
    for (int y = 0; y < kCellSize; ++y) {
      for (int x = 0; x < kCellSize; ++x) {
        if (services_.display().pixel((cell.column - 1) * kCellSize + x,
                                      (cell.row - 1) * kCellSize + y) != 0) {
          return false;
        }
      }
    }
    return services_.display().characterAt(cell) == ' ';
  }

  // Must stay ahead of services_, which is built with a reference to it and is destroyed first.
  FakeBackend backend_;
  Services services_{backend_};
};

TEST_F(LineEntryTest, PrintsPromptAtCursorAndEchoes) {
  services_.moveCursor(3, 5);
  typeLine("coffee");
  EXPECT_EQ(services_.inputLine("Category:  "), "coffee");
  EXPECT_EQ(row_(3), padded("    Category:  coffee"));
  EXPECT_EQ(nextPrintCell(), (TextCell{4, 1}));
  EXPECT_TRUE(backend_.keys.empty());
}

TEST_F(LineEntryTest, ShowsTheCursorWhereTheNextCharacterGoes) {
  services_.moveCursor(2, 39);
  typeLine("ab");
  services_.inputLine(">");
  // The prompt fills column 39, so the cursor waits at column 40. After "a" it wraps to row 3,
  // after "b" it stands at column 2, and after Enter it is gone.
  const std::vector<std::optional<TextCell>> expected = {TextCell{2, 40}, TextCell{3, 1},
                                                         TextCell{3, 2}, std::nullopt};
  EXPECT_EQ(backend_.shownCursors, expected);
}

TEST_F(LineEntryTest, TabIsKeptInTheEntry) {
  type("a", {keys::kTab, "b", keys::kEnter});
  EXPECT_EQ(services_.inputLine("> "), "a\tb");
}

TEST_F(LineEntryTest, EntryIsTrimmed) {
  // The blanks and the tab before "ab c" and the blanks after it go, while the blank inside stays.
  typeLine("  \tab c  ");
  EXPECT_EQ(services_.inputLine(">"), "ab c");
}

TEST_F(LineEntryTest, BackspaceTakesBackTheLastCharacter) {
  type("abc", {keys::kBackspace, keys::kEnter});
  EXPECT_EQ(services_.inputLine("> "), "ab");
  EXPECT_EQ(row_(1), padded("> ab"));
  // The prompt takes columns 1 and 2, so the erased "c" stood in column 5.
  EXPECT_TRUE(cellIsBlank({1, 5}));
}

TEST_F(LineEntryTest, BackspaceThenTypingReplaces) {
  type("abc", {keys::kBackspace, keys::kBackspace, "x", keys::kEnter});
  EXPECT_EQ(services_.inputLine("> "), "ax");
  EXPECT_EQ(row_(1), padded("> ax"));
}

TEST_F(LineEntryTest, BackspaceOnEmptyEntryLeavesThePrompt) {
  // The backspace finds nothing typed. Had it reached into the prompt, the row would not read ">
  // a".
  type("", {keys::kBackspace, "a", keys::kEnter});
  EXPECT_EQ(services_.inputLine("> "), "a");
  EXPECT_EQ(row_(1), padded("> a"));
}

TEST_F(LineEntryTest, EscapeClearsTheLine) {
  type("abc", {keys::kEscape, "x", keys::kEnter});
  EXPECT_EQ(services_.inputLine("> "), "x");
  EXPECT_EQ(row_(1), padded("> x"));
  // "x" reuses column 3, so column 4 shows whether the old "b" was wiped too.
  EXPECT_TRUE(cellIsBlank({1, 4}));
}

TEST_F(LineEntryTest, ExtendedKeysAreIgnored) {
  type("a", {keys::kUp, keys::kLeft, "b", keys::kEnter});
  EXPECT_EQ(services_.inputLine("> "), "ab");
  EXPECT_EQ(row_(1), padded("> ab"));
}

TEST_F(LineEntryTest, KeepsAtMost255Characters) {
  // The 255 letters fill the entry, so "b" and "c" are neither kept nor echoed, but Enter still
  // works.
  type(std::string(255, 'a') + "bc", {keys::kEnter});
  EXPECT_EQ(services_.inputLine("> "), std::string(255, 'a'));
  // Prompt and 255 characters: six full rows and 17 on the seventh.
  EXPECT_EQ(row_(6), std::string(kTextColumns, 'a'));
  EXPECT_EQ(row_(7), padded(std::string(17, 'a')));
  EXPECT_EQ(nextPrintCell(), (TextCell{8, 1}));
}

TEST_F(LineEntryTest, TypingResumesAfterBackspaceAtTheLimit) {
  // The 256th "a" is dropped, the backspace brings the entry from 255 down to 254, and "z" fills
  // the freed place.
  type(std::string(256, 'a'), {keys::kBackspace, "z", keys::kEnter});
  EXPECT_EQ(services_.inputLine(""), std::string(254, 'a') + "z");
}

TEST_F(LineEntryTest, EnterAfterAFullRowTakesOneRow) {
  services_.moveCursor(5, 1);
  typeLine("ab");
  // 38 dashes and "ab" make exactly 40 columns, so the echo has already wrapped to row 6 when
  // Enter comes. Enter must not skip a further row.
  EXPECT_EQ(services_.inputLine(std::string(38, '-')), "ab");
  EXPECT_EQ(row_(5), std::string(38, '-') + "ab");
  EXPECT_EQ(nextPrintCell(), (TextCell{6, 1}));
}

TEST_F(LineEntryTest, BackspaceGoesBackAcrossTheRowEnd) {
  services_.moveCursor(2, 38);
  // "a" lands in column 40 of row 2 and "b" in column 1 of row 3. The second backspace has to
  // climb back to row 2 for "x" to replace "a".
  type("ab", {keys::kBackspace, keys::kBackspace, "x", keys::kEnter});
  EXPECT_EQ(services_.inputLine("? "), "x");
  EXPECT_EQ(row_(2), std::string(37, ' ') + "? x");
  EXPECT_EQ(row_(3), padded(""));
  EXPECT_EQ(nextPrintCell(), (TextCell{3, 1}));
}

TEST_F(LineEntryTest, BackspaceFindsCharactersThatScrolledUp) {
  services_.moveCursor(24, 38);
  // Echoing past the end of row 24 scrolls the screen, so the prompt and "a" move up to row 23.
  // The backspaces must follow them there rather than use the row where typing began.
  type("ab", {keys::kBackspace, keys::kBackspace, "x", keys::kEnter});
  EXPECT_EQ(services_.inputLine("? "), "x");
  EXPECT_EQ(row_(23), std::string(37, ' ') + "? x");
  EXPECT_EQ(row_(24), padded(""));
  EXPECT_EQ(nextPrintCell(), (TextCell{24, 1}));
}

TEST_F(LineEntryTest, RefusedTextSaysRedoFromStartAndAsksAgain) {
  services_.moveCursor(4, 1);
  // A bare comma makes the entry refused. In quotes the same text is accepted, and the quotes are
  // left out of the result though they were echoed.
  typeLine("a,b");
  typeLine("\"a,b\"");
  EXPECT_EQ(services_.inputLine("Word: "), "a,b");
  EXPECT_EQ(row_(4), padded("Word: a,b"));
  EXPECT_EQ(row_(5), padded("Redo from start"));
  EXPECT_EQ(row_(6), padded("Word: \"a,b\""));
  EXPECT_EQ(nextPrintCell(), (TextCell{7, 1}));
}

TEST_F(LineEntryTest, NumberEntryRefusesNonNumbers) {
  typeLine("x");
  typeLine("5a");
  typeLine(" 7 ");
  EXPECT_EQ(services_.inputNumber("Guesses:  "), 7.0F);
  EXPECT_EQ(row_(1), padded("Guesses:  x"));
  EXPECT_EQ(row_(2), padded("Redo from start"));
  EXPECT_EQ(row_(3), padded("Guesses:  5a"));
  EXPECT_EQ(row_(4), padded("Redo from start"));
  // The echo keeps the blanks around the 7: two from the prompt, then one typed on either side.
  EXPECT_EQ(row_(5), padded("Guesses:   7 "));
  EXPECT_EQ(nextPrintCell(), (TextCell{6, 1}));
}

TEST_F(LineEntryTest, EmptyNumberEntryIsZero) {
  typeLine("");
  // Enter alone counts as zero and is not asked again, so row 2 stays empty.
  EXPECT_EQ(services_.inputNumber("N: "), 0.0F);
  EXPECT_EQ(row_(1), padded("N: "));
  EXPECT_EQ(row_(2), padded(""));
}

TEST_F(LineEntryTest, RunningOutOfKeysEndsTheRun) {
  // No Enter is queued, so the third read finds no key and throws.
  type("ab");
  EXPECT_THROW(services_.inputLine("> "), ProgramExit);
}

}  // namespace
}  // namespace grelvin
