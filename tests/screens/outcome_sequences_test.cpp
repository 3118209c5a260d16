/*
 * Runs the win and lose sequences on a scripted clock and keyboard, then reads the display they
 * leave. A run given a time stops there and so shows the picture in the middle of a wait; a run
 * without one goes to the end, where its clock gives the sum of the waits. runSequence fills the
 * screen first, so a sequence also has to clear what a round left. Expected figures are drawn on
 * another run's display and compared by lit pixels.
 */
#include "screens/outcome_sequences.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/figure.h"
#include "platform/clock.h"
#include "support/pixel_checks.h"
#include "support/scripted_run.h"
#include "support/services_probe.h"
#include "support/text_checks.h"

namespace grelvin {
namespace {

// Waits are counted in clock ticks, so expected times go through the same conversion. Two seconds
// are converted on their own, since rounding need not make them twice one second.
const double kOneSecond = ticksToSeconds(sleepTicks(1));
const double kTwoSeconds = ticksToSeconds(sleepTicks(2));

// Each string fills one position and may hold several characters. Positions past the end of the
// answer keep what resetGameState gave them; the answer must fit in letters.
PuzzleState answered(const std::vector<std::string>& answer) {
  PuzzleState state;
  resetGameState(state);
  for (std::size_t i = 0; i < answer.size(); ++i) {
    state.letters[i] = answer[i];
  }
  return state;
}

// Runs a sequence on the screen the round left, in the four-colour mode.
template <typename Sequence>
void runSequence(ScriptedRun& run, Sequence sequence) {
  run.services.setMode(ScreenMode::Cga4);
  // Gives the sequence something to clear: the win frames want row 1 empty from the first wait on.
  run.services.printText("left over from the round", LineEnd::Yes);
  drawGallowsAndFigure(run.services, 6, 6);
  run.runScreen([&] { sequence(run.services); });
}

// What the win sequence shows while each of its waits runs.
struct WinFrame {
  double atSeconds;
  bool gallows;
  bool standing;  // the figure where it hung, else stepped down
  bool armRaised;
  const char* row2;
  const char* row12;
  const char* row20;
};

// Each time falls inside a different wait: 4.5 lies in the one from 4 to 5, with the arm up. Ten
// waits last one second; the eleventh, from 10 to 12, lasts two.
const std::vector<WinFrame> kWinFrames{
    {0.5 * kOneSecond, true, true, false, "", "", ""},
    {1.5 * kOneSecond, false, true, false, "", "", ""},
    {2.5 * kOneSecond, false, false, false, "", "", ""},
    {3.5 * kOneSecond, false, false, false, "", "", ""},
    {4.5 * kOneSecond, false, false, true, "", "", ""},
    {5.5 * kOneSecond, false, false, false, "", "", ""},
    {6.5 * kOneSecond, false, false, true, "", "", ""},
    {7.5 * kOneSecond, false, false, false, "", "", ""},
    {8.5 * kOneSecond, false, false, false, "The answer was: cabinet", "", ""},
    {9.5 * kOneSecond, false, false, false, "The answer was: cabinet",
     "                     Thankx!", ""},
    {10.5 * kOneSecond, false, false, false, "The answer was: cabinet",
     "                     Thankx!", "           CONGRATULATIONS!!!!"},
};

TEST(WinSequence, StepsDownWavesTwiceThenShowsTheAnswerAndMessages) {
  const PuzzleState state = answered({"c", "a", "b", "i", "n", "e", "t"});
  for (const WinFrame& frame : kWinFrames) {
    SCOPED_TRACE(testing::Message() << "at " << frame.atSeconds << " s");
    ScriptedRun run("", frame.atSeconds);
    runSequence(run, [&](Services& services) { playWinSequence(services, state); });
    const Display& display = run.services.display();
    EXPECT_EQ(display.pixel(145, 100), frame.gallows ? 2 : 0);  // the post
    EXPECT_EQ(display.pixel(175, 88), frame.standing ? 3 : 0);  // the face where it hung
    // Stepping down moves the figure by (-25, 5), which takes the face from (175, 88) to (150,
    // 93).
    EXPECT_EQ(display.pixel(150, 93), frame.standing ? 0 : 3);  // the face stepped down
    // The arm is looked at only after the step down. Both of its positions are checked, so an old
    // arm left beside the new one fails.
    if (!frame.standing) {
      EXPECT_EQ(display.pixel(153, 96), frame.armRaised ? 1 : 0);
      EXPECT_EQ(display.pixel(155, 95), frame.armRaised ? 1 : 0);
      EXPECT_EQ(display.pixel(153, 100), frame.armRaised ? 0 : 1);
      EXPECT_EQ(display.pixel(155, 101), frame.armRaised ? 0 : 1);
    }
    EXPECT_EQ(trimmed(display.textRow(1)), "");
    EXPECT_EQ(trimmed(display.textRow(2)), frame.row2);
    EXPECT_EQ(trimmed(display.textRow(12)), frame.row12);
    EXPECT_EQ(trimmed(display.textRow(20)), frame.row20);
  }
}

TEST(WinSequence, TakesTwelveSecondsOfWaitsAndEndsOnTheSteppedDownFigure) {
  const PuzzleState state = answered({"c", "a", "b", "i", "n", "e", "t"});
  ScriptedRun run("");
  runSequence(run, [&](Services& services) { playWinSequence(services, state); });
  EXPECT_DOUBLE_EQ(run.nowSeconds(), 10 * kOneSecond + kTwoSeconds);

  // The stepped-down figure: the standing one without the gallows moved by (-25, 5), with the
  // left arm one pixel shorter and the right arm lowered.
  ScriptedRun standing("");
  for (const FigurePart part : kFigureParts) {
    if (part != FigurePart::LeftArm) {
      drawFigurePart(standing.services, part, kStandingOffsetX - 25, kStandingOffsetY + 5);
    }
  }
  standing.services.drawLine({150, 98}, {148, 100}, 1);
  const std::set<LitPixel> expected = litPixels(standing.services.display());
  // Text cells are 8 by 8 pixels: y 16 comes just below row 2, y 151 just above row 20, and x 167
  // just before column 22, where "Thankx!" starts. The face at (150, 93) lies in row 12, so blanks
  // that wiped it would fail here.
  const PixelBox besideTheTexts{0, 16, 167, 151};  // under the answer, left of "Thankx!"
  EXPECT_EQ(litPixels(run.services.display(), besideTheTexts), expected);
}

TEST(WinSequence, AnswerLinePrintsEveryPositionWhole) {
  // The last case has five positions but six characters: "ab" has to come out whole, giving
  // "abcdef".
  const struct {
    std::vector<std::string> answer;
    const char* line;
  } cases[] = {
      {{"c", "a", "b", "i", "n", "e", "t"}, "The answer was: cabinet"},
      {{"b", "l", "o", "a", "m", "s", "i", "k", "a", "m"}, "The answer was: bloamsikam"},
      {{"ab", "c", "d", "e", "f"}, "The answer was: abcdef"},
  };
  for (const auto& c : cases) {
    const PuzzleState state = answered(c.answer);
    ScriptedRun run("");
    runSequence(run, [&](Services& services) { playWinSequence(services, state); });
    EXPECT_EQ(trimmed(run.services.display().textRow(2)), c.line);
    EXPECT_EQ(trimmed(run.services.display().textRow(3)), "");
  }
}

TEST(WinSequence, AKeyShortensOneWaitAndSkipsNothing) {
  const PuzzleState state = answered({"z", "e", "l", "d", "a"});
  ScriptedRun calm("");
  runSequence(calm, [&](Services& services) { playWinSequence(services, state); });

  ScriptedRun hurried("{pause 0.25}x");
  runSequence(hurried, [&](Services& services) { playWinSequence(services, state); });
  // The key ends the first wait at 0.25 s; the other nine short waits and the long one run in
  // full. It stays buffered meanwhile, so a key already waiting to be read must not end a later
  // wait.
  EXPECT_DOUBLE_EQ(hurried.nowSeconds(), 0.25 + 9 * kOneSecond + kTwoSeconds);
  EXPECT_EQ(hurried.services.display().pixels(), calm.services.display().pixels());
  EXPECT_EQ(ServicesProbe::bufferedKeys(hurried.services), 1U);  // left for the next read
}

TEST(LoseSequence, HangsTheFigureThenShowsTheMessagesInFiveSeconds) {
  ScriptedRun first("", 0.5 * kOneSecond);
  runSequence(first, [](Services& services) { playLoseSequence(services); });
  ScriptedRun standing("");
  drawStandingFigure(standing.services);
  EXPECT_EQ(litPixels(first.services.display()), litPixels(standing.services.display()));

  ScriptedRun run("");
  runSequence(run, [](Services& services) { playLoseSequence(services); });
  EXPECT_DOUBLE_EQ(run.nowSeconds(), 3 * kOneSecond + kTwoSeconds);
  const Display& display = run.services.display();
  EXPECT_EQ(trimmed(display.textRow(12)), std::string(24, ' ') + "Ugh!");
  EXPECT_EQ(trimmed(display.textRow(20)), std::string(11, ' ') + "SORRY YOU LOST!!");

  // The rope reaches (175, 88); below it the dropped head is all figure colour, no white face.
  for (int y = 75; y <= 88; ++y) {
    EXPECT_EQ(display.pixel(175, y), 2) << "rope at y " << y;
  }
  // Row 12 shares these pixel rows, but "Ugh!" starts in column 25, at x 192, outside the box.
  for (const LitPixel& pixel : litPixels(display, {170, 89, 180, 95})) {
    EXPECT_EQ(pixel.colour, 1) << pixel.x << "," << pixel.y;
  }
  for (const LitPixel& pixel : litPixels(display, {0, 0, kScreenWidth - 1, 87})) {
    EXPECT_EQ(pixel.colour, 2) << pixel.x << "," << pixel.y;  // only the gallows up there
  }
  // The body and limbs are the standing figure's.
  ScriptedRun limbs("");
  for (const FigurePart part : kFigureParts) {
    if (part != FigurePart::Head) {
      drawFigurePart(limbs.services, part, kStandingOffsetX, kStandingOffsetY);
    }
  }
  // Checked one way only: each limb pixel must be in the final picture, which also holds the
  // gallows, the head and the messages.
  for (const LitPixel& pixel : litPixels(limbs.services.display())) {
    EXPECT_EQ(display.pixel(pixel.x, pixel.y), 1) << pixel.x << "," << pixel.y;
  }
}

}  // namespace
}  // namespace grelvin
