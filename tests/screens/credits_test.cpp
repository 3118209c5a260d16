#include "screens/credits.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <string_view>

#include "screens/main_menu.h"
#include "screens/maker_texts.h"
#include "support/scripted_run.h"
#include "support/services_probe.h"

namespace grelvin {
namespace {

// A row as printed, padded to the 40 columns of the grid.
std::string fullRow(std::string_view text) {
  std::string row(text);
  row.resize(kTextColumns, ' ');
  return row;
}

// Rows 1 to 25 of a screen; rows not listed are empty.
using Screen = std::array<std::string_view, kTextRows>;

const Screen kCreditsScreen = {
    "Creds:",
    creditsMakerLine,
    "",
    creditsEmailLine,
    creditsMessengerLine,
    "",
    "Special Thankx to:",
    creditsThanksLine,
    "",
    "",
    "Info:",
    "The 2 plyr game allows one person to",
    "create the puzzle and the other to",
    "solve it.  The 1 plyr game has the",
    "computer select a randomly picked",
    "puzzle for you to solve and it picks",
    "a random amount of guesses for you.",
    "Please keep everything in lower case.",
    "",
    "",
    "",
    "",
    "Press Any Key To Continue...",
};

const Screen kFutureScreen = {
    "",
    "Still To Come...",
    "",
    "This is basically a trial run... If ya",
    "like the game e~mail me with any",
    "suggestions or just to say ya like it",
    "or don't like it. In the future I'll add",
    "more puzzles in the 1plyr mode and",
    "improve the graphics a bit, but this was",
    "my first time doin graphics and it was ",
    "all just circle line stuff..",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "Press Any Key To Continue...",
};

void expectScreen(const Display& display, const Screen& screen) {
  for (int row = 1; row <= kTextRows; ++row) {
    EXPECT_EQ(display.textRow(row), fullRow(screen[static_cast<std::size_t>(row - 1)]))
        << "row " << row;
  }
}

// Every ink pixel of the text grid.
std::set<int> inkColours(const Display& display) {
  std::set<int> colours;
  for (const std::uint8_t pixel : display.pixels()) {
    if (pixel != 0) {
      colours.insert(pixel);
    }
  }
  return colours;
}

TEST(Credits, FirstScreenWaitsForAKey) {
  ScriptedRun run("");
  ASSERT_TRUE(run.runScreen([&] { showCredits(run.services); }));
  EXPECT_EQ(run.services.display().mode(), ScreenMode::Vga256);
  expectScreen(run.services.display(), kCreditsScreen);
  EXPECT_EQ(inkColours(run.services.display()), std::set<int>{7});
}

// The two 40-character rows fill their rows; the next line follows on the very next row.
TEST(Credits, SecondScreenAfterAKey) {
  ScriptedRun run("x");
  ASSERT_TRUE(run.runScreen([&] { showCredits(run.services); }));
  expectScreen(run.services.display(), kFutureScreen);
  EXPECT_EQ(inkColours(run.services.display()), std::set<int>{7});
}

TEST(Credits, ArrowKeysEndBothWaits) {
  ScriptedRun run("{Up}{Down}");
  EXPECT_FALSE(run.runScreen([&] { showCredits(run.services); }));
  EXPECT_EQ(run.backend.keysLeft(), 0u);
}

// A key typed during the menu's click is waiting when the first screen is complete: it ends that
// screen at once, and the second screen waits.
TEST(Credits, KeyAlreadyWaitingEndsTheFirstScreenAtOnce) {
  ScriptedRun run("{Down}{Down}{Space}{pause 0.001}x");
  MenuMemory memory;
  ASSERT_TRUE(run.runScreen([&] {
    ASSERT_EQ(showMainMenu(run.services, memory), MenuItem::Credits);
    ASSERT_EQ(ServicesProbe::bufferedKeys(run.services), 1u);
    showCredits(run.services);
  }));
  expectScreen(run.services.display(), kFutureScreen);
}

}  // namespace
}  // namespace grelvin
