/*
 * Runs the main menu on scripted keys and a simulated clock, stops it at a chosen moment and reads
 * the pixels, text rows and tones it left behind. A true result from runScreen means the screen
 * was still running when the run ended, a false one that it returned by itself, so each test
 * asserts the one it needs before looking further. MenuMemory carries the pulse direction from one
 * visit to the next. The last tests measure text contrast in the high-contrast scheme and the
 * overdrawing inside the gradient frame.
 */
#include "screens/main_menu.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "screens/credits.h"
#include "support/pixel_checks.h"
#include "support/scripted_run.h"

namespace grelvin {
namespace {

// Screen pixels, with both corners inside the box: the loops below run up to and including x2 and
// y2.
struct PixelBox {
  int x1;
  int y1;
  int x2;
  int y2;
};

// The selection box of each item on the screen.
constexpr PixelBox kSelectionBoxes[] = {
    {46, 84, 128, 98}, {46, 100, 128, 113}, {46, 115, 128, 129}};

// The colours found on the outline of a pixel box.
std::set<int> outlineColours(const Display& display, const PixelBox& box) {
  // A set with one colour proves that the whole outline has it; a gap or a stray pixel adds a
  // second entry. The corners are read twice, which a set absorbs.
  std::set<int> colours;
  for (int x = box.x1; x <= box.x2; ++x) {
    colours.insert(display.pixel(x, box.y1));
    colours.insert(display.pixel(x, box.y2));
  }
  for (int y = box.y1; y <= box.y2; ++y) {
    colours.insert(display.pixel(box.x1, y));
    colours.insert(display.pixel(box.x2, y));
  }
  return colours;
}

// The colours other than black inside a rectangle of pixels.
std::set<int> inkColours(const Display& display, const PixelBox& area) {
  // An area that is all black gives an empty set.
  std::set<int> colours;
  for (int y = area.y1; y <= area.y2; ++y) {
    for (int x = area.x1; x <= area.x2; ++x) {
      if (display.pixel(x, y) != 0) {
        colours.insert(display.pixel(x, y));
      }
    }
  }
  return colours;
}

// The pixels of a run of text cells on one row.
PixelBox cells(int row, int firstColumn, int lastColumn) {
  // Rows and columns count from 1 and pixels from 0. Row 1, columns 1 to 2, gives x from 0 to 2 *
  // kCellSize - 1 and y from 0 to kCellSize - 1.
  return {(firstColumn - 1) * kCellSize, (row - 1) * kCellSize, lastColumn * kCellSize - 1,
          row * kCellSize - 1};
}

// Stops the menu halfway through the pause of the given pass (1 is the first).
double midPass(int pass) {
  // Pass n pauses from (n - 1) to n pass lengths, so pass 3 is caught at 2.5. This holds only
  // while no key cuts a pause short and no click adds its tone.
  return (pass - 0.5) * kMenuPassSeconds;
}

std::vector<double> toneFrequencies(const HeadlessBackend& backend) {
  std::vector<double> frequencies;
  for (const HeadlessBackend::ToneRecord& tone : backend.tones()) {
    frequencies.push_back(tone.frequencyHertz);
  }
  return frequencies;
}

// The box is drawn in colour 5 on the first pass only; the greys of the pulse begin with the
// second, which is why the run stops inside the first.
TEST(MainMenu, DrawsFrameTitleAndItemsWithTheFirstBoxInTextColour) {
  ScriptedRun run("", midPass(1));
  MenuMemory memory;
  ASSERT_TRUE(run.runScreen([&] { showMainMenu(run.services, memory); }));
  const Display& display = run.services.display();

  EXPECT_EQ(display.mode(), ScreenMode::Vga256);
  EXPECT_EQ(outlineColours(display, kSelectionBoxes[0]), std::set<int>{5});
  // One pixel in from the corner at 46, 84: the box is an outline and not filled.
  EXPECT_EQ(display.pixel(47, 85), 0);
  EXPECT_EQ(outlineColours(display, {78, 4, 217, 18}), std::set<int>{7});
  EXPECT_EQ(outlineColours(display, {80, 6, 215, 16}), std::set<int>{9});

  // The frame: ten pixel columns on each side, six pixel rows above and below, all grey.
  for (int x = 0; x < kScreenWidth; ++x) {
    // The row at y 100 lies below the first box, which ends at 98, and the second box is not drawn
    // while unselected, so only the two side bars may show here.
    const bool inFrame = (x >= 32 && x <= 41) || (x >= 278 && x <= 287);
    const int colour = display.pixel(x, 100);
    EXPECT_EQ(colour >= 16 && colour <= 31, inFrame) << "x " << x;
    EXPECT_TRUE(inFrame || colour == 0) << "x " << x;
  }
  for (int y = 30; y < 170; ++y) {
    // Column 200 is right of the selection boxes, which end at 128, and the range starts below the
    // title's outline, which ends at 18, so only the top and bottom bars may show.
    const bool inFrame = (y >= 76 && y <= 81) || (y >= 134 && y <= 139);
    const int colour = display.pixel(200, y);
    EXPECT_EQ(colour >= 16 && colour <= 31, inFrame) << "y " << y;
    EXPECT_TRUE(inFrame || colour == 0) << "y " << y;
  }

  struct TextFact {
    int row;
    int column;
    std::string text;
    int colour;
  };
  const TextFact texts[] = {{2, 13, "G R E L V I N", 5},
                            {12, 7, "1Plyr Game", 2},
                            {14, 7, "2Plyr Game", 4},
                            {16, 7, "Creds&Info", 5},
                            {23, 1, "Use Space Bar to select..", 7}};
  for (const TextFact& fact : texts) {
    // The expected row is padded on both sides, so the comparison also proves that nothing else is
    // printed on it. Column 7 means six blanks first.
    std::string row(static_cast<std::size_t>(fact.column - 1), ' ');
    row += fact.text;
    row.resize(kTextColumns, ' ');
    EXPECT_EQ(display.textRow(fact.row), row);
    // "1Plyr Game" from column 7 ends at 7 + 10 - 1 = 16. Keeping to these cells leaves out the
    // greys of the frame, which crosses the same pixel rows.
    const int lastColumn = fact.column + static_cast<int>(fact.text.size()) - 1;
    EXPECT_EQ(inkColours(display, cells(fact.row, fact.column, lastColumn)),
              std::set<int>{fact.colour})
        << fact.text;
  }
  for (const int row : {1, 3, 11, 13, 15, 17, 22, 24, 25}) {
    EXPECT_EQ(display.textRow(row), std::string(kTextColumns, ' ')) << "row " << row;
  }
}

// The direction is what the memory holds on entry, passes is how many steps of the pulse have been
// drawn, and the colour is what the box then shows.
struct PulseCase {
  PulseDirection directionAtEntry;
  int passes;
  int boxColour;
};

void PrintTo(const PulseCase& pulse, std::ostream* out) {
  *out << (pulse.directionAtEntry == PulseDirection::Brightening ? "brightening" : "darkening")
       << ", " << pulse.passes << " passes, colour " << pulse.boxColour;
}

class MenuPulse : public ::testing::TestWithParam<PulseCase> {};

TEST_P(MenuPulse, StepsOneGreyAPass) {
  const PulseCase& pulse = GetParam();
  // The first pass draws the box before the pulse steps, so n steps are on the screen during pass
  // n + 1.
  ScriptedRun run("", midPass(pulse.passes + 1));
  MenuMemory memory{pulse.directionAtEntry};
  ASSERT_TRUE(run.runScreen([&] { showMainMenu(run.services, memory); }));
  EXPECT_EQ(outlineColours(run.services.display(), kSelectionBoxes[0]),
            std::set<int>{pulse.boxColour});
  // The pulse is silent; only keys make the menu click.
  EXPECT_TRUE(run.backend.tones().empty());
}

// Brightening shows 16 + n up to 31 at step 15, then 46 - n down to 16 at step 30, and repeats
// every 30 steps: step 45 is 31 again. The rows sit on both sides of each turn, where a step too
// many or too few would show.
INSTANTIATE_TEST_SUITE_P(
    Passes, MenuPulse,
    ::testing::Values(PulseCase{PulseDirection::Brightening, 1, 17},
                      PulseCase{PulseDirection::Brightening, 2, 18},
                      PulseCase{PulseDirection::Brightening, 14, 30},
                      PulseCase{PulseDirection::Brightening, 15, 31},
                      PulseCase{PulseDirection::Brightening, 16, 30},
                      PulseCase{PulseDirection::Brightening, 29, 17},
                      PulseCase{PulseDirection::Brightening, 30, 16},
                      PulseCase{PulseDirection::Brightening, 31, 17},
                      PulseCase{PulseDirection::Brightening, 45, 31},
                      // Left while darkening: one step below the ramp, then back up.
                      PulseCase{PulseDirection::Darkening, 1, 15},
                      PulseCase{PulseDirection::Darkening, 2, 16},
                      PulseCase{PulseDirection::Darkening, 3, 17}),
    [](const ::testing::TestParamInfo<PulseCase>& info) {
      const PulseCase& pulse = info.param;
      return (pulse.directionAtEntry == PulseDirection::Brightening ? "Brightening" : "Darkening") +
             std::to_string(pulse.passes) + "Passes";
    });

// Space during a darkening pass leaves the direction for the next visit, which starts at 15.
TEST(MainMenu, PulseDirectionCarriesToTheNextVisit) {
  // Space has to fall after the fifteenth step and before the thirtieth, while the box darkens. A
  // change to the pass length can move 0.55 seconds out of that stretch.
  ScriptedRun run("{pause 0.55}{Space}", 2.0);
  MenuMemory memory;
  // Stays empty if the menu never returns, so that cannot pass for a choice of the first item.
  std::optional<MenuItem> chosen;
  ASSERT_FALSE(run.runScreen([&] { chosen = showMainMenu(run.services, memory); }));
  EXPECT_EQ(chosen, MenuItem::OnePlayerGame);
  EXPECT_EQ(memory.pulseDirection, PulseDirection::Darkening);

  // One step after entry: the visit starts from 16 and still darkens, which gives 15.
  ScriptedRun second("", midPass(2));
  ASSERT_TRUE(second.runScreen([&] { showMainMenu(second.services, memory); }));
  EXPECT_EQ(outlineColours(second.services.display(), kSelectionBoxes[0]), std::set<int>{15});
}

struct KeysCase {
  const char* name;
  std::string script;
  MenuItem chosen;
  // Counts the click of Space itself, so the lowest value is 1.
  int clicks;
  // The colour of the box of the chosen item: Space returns before the pass draws it.
  int boxColour;
};

void PrintTo(const KeysCase& keys, std::ostream* out) {
  *out << keys.script;
}

class MenuKeys : public ::testing::TestWithParam<KeysCase> {};

TEST_P(MenuKeys, MoveTheSelectionAndClick) {
  const KeysCase& keys = GetParam();
  ScriptedRun run(keys.script);
  MenuMemory memory;
  std::optional<MenuItem> chosen;
  ASSERT_FALSE(run.runScreen([&] { chosen = showMainMenu(run.services, memory); }));
  EXPECT_EQ(chosen, keys.chosen);

  std::vector<double> clicks;
  for (int click = 0; click < keys.clicks; ++click) {
    // Each click is this pair of tones, in this order, so n clicks leave 2n entries.
    clicks.insert(clicks.end(), {250, 32766});
  }
  EXPECT_EQ(toneFrequencies(run.backend), clicks);

  // The items count from 1 and the boxes from 0.
  const int chosenIndex = static_cast<int>(keys.chosen) - 1;
  for (int item = 0; item < 3; ++item) {
    EXPECT_EQ(outlineColours(run.services.display(), kSelectionBoxes[item]),
              std::set<int>{item == chosenIndex ? keys.boxColour : 0})
        << "item " << item + 1;
  }
}

// Each key before Space takes one pass, whether it does anything or not, so the box shows 16 plus
// their number: six ignored keys give 22, and one Down with four ignored keys gives 21. With none
// it is still 5. Up on the first item and Down on the last do not move the selection but do click.
INSTANTIATE_TEST_SUITE_P(
    Scripts, MenuKeys,
    ::testing::Values(
        KeysCase{"SpaceAtOnce", "{Space}", MenuItem::OnePlayerGame, 1, 5},
        KeysCase{"DownOnce", "{Down}{Space}", MenuItem::TwoPlayerGame, 2, 17},
        KeysCase{"DownTwice", "{Down}{Down}{Space}", MenuItem::Credits, 3, 18},
        KeysCase{"UpOnTheFirstItem", "{Up}{Space}", MenuItem::OnePlayerGame, 2, 17},
        KeysCase{"DownOnTheLastItem", "{Down}{Down}{Down}{Space}", MenuItem::Credits, 4, 19},
        KeysCase{"DownTwiceThenUp", "{Down}{Down}{Up}{Space}", MenuItem::TwoPlayerGame, 4, 19},
        // Keys that do nothing: no click, no move.
        KeysCase{"OtherKeysOnTheFirstItem", "{Enter}{Esc}q1{Left}{Right}{Space}",
                 MenuItem::OnePlayerGame, 1, 22},
        KeysCase{"OtherKeysOnTheSecondItem", "{Down}{Enter}{Esc}q{Left}{Space}",
                 MenuItem::TwoPlayerGame, 2, 21}),
    [](const ::testing::TestParamInfo<KeysCase>& info) { return std::string(info.param.name); });

// A key pressed during a pass's delay ends the delay: the next pass erases, moves and clicks at
// the moment of the key, not at the end of the delay.
TEST(MainMenu, KeyDuringThePassDelayIsHandledAtOnce) {
  const double keySeconds = 1.5 * kMenuPassSeconds;  // in the middle of the second delay
  // The run ends a millisecond after the key. If the delay ran its full length, the click would
  // start only at two pass lengths and no tone would be recorded yet.
  ScriptedRun run("{pause " + std::to_string(keySeconds) + "}{Down}", keySeconds + 0.001);
  MenuMemory memory;
  ASSERT_TRUE(run.runScreen([&] { showMainMenu(run.services, memory); }));
  ASSERT_FALSE(run.backend.tones().empty());
  EXPECT_NEAR(run.backend.tones()[0].startSeconds, keySeconds, 1e-6);
  EXPECT_EQ(outlineColours(run.services.display(), kSelectionBoxes[0]), std::set<int>{0});
}

// Up on the first item erases the box at once and draws it again in the same place at the end
// of the pass; the click's second tone waits for the first.
TEST(MainMenu, UpOnTheFirstItemErasesAndRedrawsInPlace) {
  // The first tone lasts a tenth of a tick and holds the pass up; the pass's own delay follows.
  // The second tone's full tick is not part of passEnd.
  const double clickSeconds = ticksToSeconds(0.1);
  const double passEnd = clickSeconds + kMenuPassSeconds;

  ScriptedRun erased("{Up}", passEnd / 2);
  MenuMemory memory;
  ASSERT_TRUE(erased.runScreen([&] { showMainMenu(erased.services, memory); }));
  for (const PixelBox& box : kSelectionBoxes) {
    EXPECT_EQ(outlineColours(erased.services.display(), box), std::set<int>{0});
  }
  // Fatal, since both tones are indexed below.
  ASSERT_EQ(erased.backend.tones().size(), 2u);
  EXPECT_EQ(erased.backend.tones()[0].frequencyHertz, 250);
  EXPECT_DOUBLE_EQ(erased.backend.tones()[0].startSeconds, 0);
  EXPECT_DOUBLE_EQ(erased.backend.tones()[0].durationSeconds, clickSeconds);
  EXPECT_EQ(erased.backend.tones()[1].frequencyHertz, 32766);
  EXPECT_DOUBLE_EQ(erased.backend.tones()[1].startSeconds, clickSeconds);
  EXPECT_DOUBLE_EQ(erased.backend.tones()[1].durationSeconds, ticksToSeconds(1));

  // Half a pass after the redraw. The memory is the one from the first run, which ended before the
  // pulse could turn, so the box takes its first brightening step, to 17.
  ScriptedRun redrawn("{Up}", passEnd + kMenuPassSeconds / 2);
  ASSERT_TRUE(redrawn.runScreen([&] { showMainMenu(redrawn.services, memory); }));
  EXPECT_EQ(outlineColours(redrawn.services.display(), kSelectionBoxes[0]), std::set<int>{17});
  EXPECT_EQ(outlineColours(redrawn.services.display(), kSelectionBoxes[1]), std::set<int>{0});
}

// After the credits the menu is drawn anew with the first item selected.
TEST(MainMenu, DrawnAnewAfterTheCredits) {
  // Two Downs and Space choose the credits, a and b end their two screens, and the second menu
  // then runs until the clock stops it at 5 seconds.
  ScriptedRun run("{Down}{Down}{Space}ab", 5.0);
  MenuMemory memory;
  ASSERT_TRUE(run.runScreen([&] {
    // A failed ASSERT leaves only the lambda. runScreen then sees a screen that returned, and the
    // outer ASSERT_TRUE fails as well.
    ASSERT_EQ(showMainMenu(run.services, memory), MenuItem::Credits);
    showCredits(run.services);
    showMainMenu(run.services, memory);
  }));
  const Display& display = run.services.display();
  EXPECT_EQ(display.textRow(1), std::string(kTextColumns, ' '));
  EXPECT_EQ(display.textRow(12).substr(6, 10), "1Plyr Game");
  // The grey depends on where the clock stops the pulse, so the test asks only that the first box
  // is drawn. The third box, selected on leaving, must be gone.
  EXPECT_NE(outlineColours(display, kSelectionBoxes[0]), std::set<int>{0});
  EXPECT_EQ(outlineColours(display, kSelectionBoxes[2]), std::set<int>{0});
}

// The keys lead to the screen to be measured and stop there, so that it is still on the display
// when the run ends.
struct HighContrastScreenCase {
  const char* name;
  const char* keys;
};

class HighContrastScreen : public testing::TestWithParam<HighContrastScreenCase> {};

// Every pixel of every character drawn on the screen, in the colours the screen shows.
TEST_P(HighContrastScreen, EveryTextReadsAtFourAndAHalfToOneAgainstBlack) {
  ScriptedRun run(GetParam().keys);
  run.services.display().setColourScheme(ColourScheme::HighContrast);
  MenuMemory memory;
  run.runScreen([&] {
    if (showMainMenu(run.services, memory) == MenuItem::Credits) {
      showCredits(run.services);
    }
  });
  const Display& display = run.services.display();
  int textPixels = 0;
  for (int row = 1; row <= kTextRows; ++row) {
    for (int column = 1; column <= kTextColumns; ++column) {
      // Blank cells are skipped because parts of the frame and the boxes lie in them, and the
      // limit is for text alone.
      if (display.characterAt({row, column}) == ' ') {
        continue;
      }
      for (int y = (row - 1) * kCellSize; y < row * kCellSize; ++y) {
        for (int x = (column - 1) * kCellSize; x < column * kCellSize; ++x) {
          if (const int colour = display.pixel(x, y); colour != 0) {
            ++textPixels;
            // The pixel is only an index; the scheme's effect is in the palette, so the contrast
            // is taken from the colour found there.
            ASSERT_GE(contrastAgainstBlack(display.palette().colours[colour]), 4.5)
                << "row " << row << " column " << column << " colour " << colour;
          }
        }
      }
    }
  }
  // Without this, a screen with no text at all would pass.
  EXPECT_GT(textPixels, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, HighContrastScreen,
                         testing::Values(HighContrastScreenCase{"Menu", ""},
                                         HighContrastScreenCase{"Credits", "{Down}{Down}{Space}"},
                                         HighContrastScreenCase{"StillToCome",
                                                                "{Down}{Down}{Space}x"}),
                         [](const testing::TestParamInfo<HighContrastScreenCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(GradientFrame, LaterRunsOverwriteEarlierOnes) {
  ScriptedRun run("");
  ASSERT_FALSE(run.runScreen([&] {
    // In this window x 100 lands on pixel column 32 and y 380 on pixel row 76, the outer edges of
    // the frame read below.
    run.services.setWorldWindow(0, 0, 1000, 1000);
    drawGradientFrame(run.services, 100, 380, 900, 700);
  }));
  const Display& display = run.services.display();
  // The outer pixel lines end in the second run's colours, the inner ones in the third run's last.
  EXPECT_EQ(display.pixel(32, 106), 18);
  // Column 41 and row 81 are the innermost lines of the left bar, ten pixels wide, and of the top
  // bar, six pixels high.
  EXPECT_EQ(display.pixel(41, 106), 16);
  EXPECT_EQ(display.pixel(200, 76), 21);
  EXPECT_EQ(display.pixel(200, 81), 16);
}

}  // namespace
}  // namespace grelvin
