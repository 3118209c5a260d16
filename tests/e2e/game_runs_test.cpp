// Whole games through the real binary in its headless mode: each game is replayed with the same
// keys and stopped at several points (--until on the virtual clock, or where the keys run out),
// and the screenshot and text dump are checked there.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/puzzle_state.h"
#include "platform/clock.h"
#include "puzzles/catalogue.h"
#include "support/run_program.h"
#include "support/scripted_run.h"
#include "support/test_folder.h"
#include "support/text_checks.h"

namespace grelvin {
namespace {

// Every message of the round and every step of the endings waits 18 ticks a second.
constexpr double kOneSecondWait = 18 / kTicksPerSecond;
// The win sequence waits 1 s ten times and 2 s once: 216 ticks; the lose sequence 90 ticks.
constexpr double kWinSequenceSeconds = 216 / kTicksPerSecond;
constexpr double kLoseSequenceSeconds = 90 / kTicksPerSecond;
// Space at the menu is read at once; its click's inaudible tone waits 0.1 tick for the audible
// one, then the one-player title screen reads its key.
constexpr double kOnePlayerRoundStart = 0.1 / kTicksPerSecond;
// Down, a pass of the menu, then Space, whose click waits for the first click's 1.1 ticks.
constexpr double kTwoPlayerRoundStart = 1.2 / kTicksPerSecond;

// What one run of the program left behind, read fully into memory, so a Screen stays valid after
// the next run overwrites the files it came from. The exit status starts at -1, so a Screen that
// was never filled cannot pass for a run that ended with 0.
struct Screen {
  int exitStatus = -1;
  std::vector<std::string> rows;  // rows 1 to 25 at [1] to [25], trailing blanks dropped
  IndexedPng picture;

  // A missing row throws from at(), which GoogleTest reports as a failure of that test, instead of
  // reading past the end.
  const std::string& row(int number) const { return rows.at(static_cast<std::size_t>(number)); }
  int pixel(int x, int y) const { return picture.pixel(x, y); }
};

class HeadlessGame : public ::testing::Test {
 protected:
  void SetUp() override { directory_ = makeTestFolder("grelvin-e2e"); }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  // Each call starts a new process at the menu, so a later point of a game is reached by giving
  // all its keys again from the start. Without untilSeconds the run ends where the keys run out,
  // at the prompt that would read the next one.
  Screen play(const std::string& keys, std::optional<double> untilSeconds = std::nullopt,
              const std::vector<std::string>& moreArguments = {}) {
    const std::string picture = (directory_ / "screen.png").string();
    const std::string dump = (directory_ / "screen.txt").string();
    ProgramLaunch launch;
    launch.arguments = {GRELVIN_BINARY, "--headless", "--keys",      keys,
                        "--screenshot", picture,      "--text-dump", dump};
    if (untilSeconds) {
      launch.arguments.push_back("--until");
      launch.arguments.push_back(std::to_string(*untilSeconds));
    }
    launch.arguments.insert(launch.arguments.end(), moreArguments.begin(), moreArguments.end());
    launch.timeoutSeconds = 20;
    const ProgramResult result = runProgram(launch);
    // These checks must be EXPECT: the fatal ASSERT macros return without a value and do not
    // compile in a function that returns a Screen.
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.standardError, "");

    Screen screen;
    screen.exitStatus = result.exitStatus;
    std::size_t rowsRead = 0;
    screen.rows = readTextDumpRows(dump, &rowsRead);
    EXPECT_EQ(rowsRead, 25U) << "the dump holds 25 rows";
    screen.picture = readIndexedPng(picture);
    return screen;
  }

  std::filesystem::path directory_;
};

// The built-in puzzle whose category a round shows.
std::string answerForCategory(const std::string& categoryRow) {
  // Compares the whole row, so the category must match exactly. The first match is returned, so
  // the answer is right only as long as no two built-in puzzles share a category.
  for (int number = 1; number <= kBuiltinPuzzleCount; ++number) {
    PuzzleState state;
    resetGameState(state);
    loadBuiltinPuzzle(state, number);
    if (categoryRow == "The Category is: " + state.category) {
      std::string answer;
      for (const std::string& letter : state.letters) {
        answer += letter;
      }
      return answer;
    }
  }
  // A failure recorded here does not end the test, so the caller has to check for the empty answer
  // before it builds keys from it.
  ADD_FAILURE() << "no built-in puzzle for " << categoryRow;
  return {};
}

std::string repeated(const std::string& keys, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) {
    all += keys;
  }
  return all;
}

// Cuts the nine characters of "You have " and lets stoi stop at the first character that is no
// digit: "7 guesses left." gives 7, and a two-digit allowance such as 10 is read whole. A row with
// other text throws or gives a wrong number, so this is for the round's screen only.
int allowanceShown(const Screen& screen) {
  // "You have 7 guesses left."
  return std::stoi(screen.row(15).substr(std::string("You have ").size()));
}

void expectGallowsAlone(const Screen& screen) {
  EXPECT_EQ(screen.pixel(20, 70), 2);  // base
  EXPECT_EQ(screen.pixel(45, 25), 2);  // post and beam
  EXPECT_EQ(screen.pixel(75, 35), 2);  // end of the rope
  // Looks for colour 1 only, since the gallows in colour 2 fill part of the same area. ASSERT
  // leaves this helper at the first hit, so a drawn figure gives one message and not one for each
  // of its pixels; the calling test still goes on.
  for (int y = 25; y <= 70; ++y) {
    for (int x = 20; x <= 82; ++x) {
      ASSERT_NE(screen.pixel(x, y), 1) << "figure pixel at " << x << "," << y;
    }
  }
}

TEST_F(HeadlessGame, WritesAnIndexedScreenshotAndATextDumpOfTheMenu) {
  const Screen menu = play("");
  EXPECT_EQ(menu.exitStatus, 0);
  EXPECT_EQ(menu.picture.width, 320);
  EXPECT_EQ(menu.picture.height, 200);
  EXPECT_EQ(menu.picture.bitDepth, 8);
  // Colour type 3 is PNG's palette image: pixels are indexes into the palette, which is why the
  // tests compare them with small colour numbers.
  EXPECT_EQ(menu.picture.colourType, 3);
  EXPECT_EQ(menu.picture.palette.size(), 256U);
  EXPECT_EQ(menu.row(2), "            G R E L V I N");
  EXPECT_EQ(menu.row(12), "      1Plyr Game");
  EXPECT_EQ(menu.row(23), "Use Space Bar to select..");
  EXPECT_EQ(menu.pixel(46, 84), 5) << "the first box shows in the title's colour";
}

// --high-contrast changes the colours of the menu and the credits, never a pixel; the round's
// four colours stay as they are.
TEST_F(HeadlessGame, HighContrastChangesColoursOnlyOfTheMenuAndTheCredits) {
  const Palette& high = paletteFor(ScreenMode::Vga256, ColourScheme::HighContrast);
  // The four roads end at the menu, the first and second page of the credits, and the first turn
  // of a round.
  for (const std::string keys : {"", "{Down}{Down}{Space}", "{Down}{Down}{Space}x", "{Space}x"}) {
    SCOPED_TRACE(keys);
    const Screen standard = play(keys);
    const Screen highContrast = play(keys, std::nullopt, {"--high-contrast"});
    EXPECT_EQ(highContrast.picture.pixels, standard.picture.pixels);
    EXPECT_EQ(highContrast.rows, standard.rows);
    // The palette's size tells the screens apart: 256 entries for the menu and the credits, 4 for
    // the round.
    if (standard.picture.palette.size() == 256U) {
      EXPECT_EQ(highContrast.picture.palette,
                std::vector<Rgb>(high.colours.begin(), high.colours.begin() + high.size));
      // Without this check, a scheme with the same colours as the standard one would pass even if
      // the option had no effect.
      EXPECT_NE(highContrast.picture.palette, standard.picture.palette);
    } else {
      EXPECT_EQ(highContrast.picture.palette, standard.picture.palette);
    }
  }
}

TEST_F(HeadlessGame, OnePlayerGameWonFromStartToEnd) {
  // The first run only shows the category, from which the answer is looked up. The later runs
  // guess that answer, so the test needs the same opening keys to bring the same puzzle each time.
  const Screen firstTurn = play("{Space}x");
  EXPECT_EQ(firstTurn.picture.palette.size(), 4U);
  expectGallowsAlone(firstTurn);
  const std::string answer = answerForCategory(firstTurn.row(14));
  ASSERT_FALSE(answer.empty());
  EXPECT_EQ(firstTurn.row(13),
            "There are " + std::to_string(answer.size()) + " letters in the puzzle.");
  EXPECT_EQ(firstTurn.row(4), "");
  EXPECT_EQ(firstTurn.row(20), "Letter:");

  const std::string guesses = guessEachLetterOnce(answer);
  // Each guess is one letter and {Enter}, eight characters, so 32 characters are 4 guesses. A
  // letter that occurs twice in the answer is guessed, and waited for, once.
  const int hits = static_cast<int>(guesses.size() / std::string("x{Enter}").size());

  const std::string firstLetter(1, answer[0]);
  // Half a second into the round the message for the first hit is still up; its wait lasts 18
  // ticks.
  const Screen firstHit = play("{Space}x" + firstLetter + "{Enter}", kOnePlayerRoundStart + 0.5);
  EXPECT_EQ(firstHit.row(20), "Letter:  " + firstLetter);
  EXPECT_EQ(firstHit.row(21).substr(0, 9), "There is ");
  EXPECT_EQ(firstHit.row(21).substr(firstHit.row(21).size() - 3), firstLetter + "'s");

  // Every hit holds its message for 18 ticks before the win sequence starts: with 4 different
  // letters the end comes at 0.1 + 4 * 18 + 216 = 288.1 ticks. Stopping half a second earlier
  // falls into the last wait, with the final picture complete.
  const double winEnds = kOnePlayerRoundStart + hits * kOneSecondWait + kWinSequenceSeconds;
  const Screen ending = play("{Space}x" + guesses, winEnds - 0.5);
  EXPECT_EQ(ending.row(2), "The answer was: " + answer);
  EXPECT_EQ(ending.row(12), std::string(21, ' ') + "Thankx!");
  EXPECT_EQ(ending.row(20), std::string(11, ' ') + "CONGRATULATIONS!!!!");
  EXPECT_EQ(ending.pixel(153, 93), 1) << "the stepped-down head";
  EXPECT_EQ(ending.pixel(150, 93), 3) << "its face";
  EXPECT_EQ(ending.pixel(153, 100), 1) << "the lowered right arm";
  EXPECT_EQ(ending.pixel(145, 75), 0) << "no gallows";

  const Screen stopped = play("{Space}x" + guesses + "n{Enter}");
  EXPECT_EQ(stopped.exitStatus, 0);
  EXPECT_EQ(stopped.row(1), "Would you like to play again? (yes/no):");
  // The question takes 39 of 40 columns and two blanks precede an answer, as in "Letter:  f", so
  // the second blank and the answer fall on the next row.
  EXPECT_EQ(stopped.row(2), " n");
}

TEST_F(HeadlessGame, OnePlayerGameLostThenPlayedAgain) {
  const int allowance = allowanceShown(play("{Space}x"));
  ASSERT_GE(allowance, 5);
  ASSERT_LE(allowance, 10);
  // The same wrong guess costs a guess each time, so one key repeated as often as the allowance
  // loses the game.
  const std::string misses = repeated("1{Enter}", allowance);

  // Stops inside the second miss's message. The first miss is already counted and drawn, the
  // second is not yet, hence allowance - 1 and a head without legs.
  const Screen secondTurn =
      play("{Space}x1{Enter}1{Enter}", kOnePlayerRoundStart + kOneSecondWait + 0.5);
  EXPECT_EQ(secondTurn.row(15), "You have " + std::to_string(allowance - 1) + " guesses left.");
  EXPECT_EQ(secondTurn.row(21), "Sorry there are no 1's");
  EXPECT_EQ(secondTurn.pixel(78, 38), 1) << "the head after one miss";
  EXPECT_EQ(secondTurn.pixel(75, 38), 3) << "its face";
  EXPECT_EQ(secondTurn.pixel(75, 50), 0) << "no legs yet";

  // With an allowance of 7 the end comes at 0.1 + 7 * 18 + 90 = 216.1 ticks.
  const double loseEnds = kOnePlayerRoundStart + allowance * kOneSecondWait + kLoseSequenceSeconds;
  const Screen hanged = play("{Space}x" + misses, loseEnds - 0.5);
  EXPECT_EQ(hanged.row(12), std::string(24, ' ') + "Ugh!");
  EXPECT_EQ(hanged.row(20), std::string(11, ' ') + "SORRY YOU LOST!!");
  EXPECT_EQ(hanged.pixel(175, 88), 2) << "the longer rope";
  EXPECT_EQ(hanged.pixel(178, 91), 1) << "the dropped head";
  for (int y = 85; y <= 96; ++y) {
    for (int x = 170; x <= 180; ++x) {
      ASSERT_NE(hanged.pixel(x, y), 3) << "a white face pixel at " << x << "," << y;
    }
  }

  const Screen menuAgain = play("{Space}x" + misses + "y{Enter}");
  EXPECT_EQ(menuAgain.exitStatus, 0);
  EXPECT_EQ(menuAgain.picture.palette.size(), 256U);
  EXPECT_EQ(menuAgain.row(12), "      1Plyr Game");

  const Screen stopped = play("{Space}x" + misses + "no{Enter}");
  EXPECT_EQ(stopped.exitStatus, 0);
  EXPECT_EQ(stopped.row(2), " no");
}

TEST_F(HeadlessGame, TwoPlayerCoffeeRoad) {
  const std::string entry =
      "{Down}{Space}x6{Enter}c{Enter}o{Enter}f{Enter}f{Enter}e{Enter}e{Enter}";
  const Screen confirmation = play(entry);
  EXPECT_EQ(confirmation.row(1), "Type in 1 letter then hit enter...");
  EXPECT_EQ(confirmation.row(2), "Input 1st letter:  c");
  EXPECT_EQ(confirmation.row(7), "Input 6th letter:  e");
  EXPECT_EQ(confirmation.row(8), "The puzzle is: coffee");
  EXPECT_EQ(confirmation.row(9), "Is this correct? (yes/no):");

  const std::string setter = entry + "yes{Enter}Drinks{Enter}7{Enter}";
  const Screen title = play(setter);
  EXPECT_EQ(title.row(2), "      \xE2\x96\x88 Welcome To Grel Vin \xE2\x96\x88");
  EXPECT_EQ(title.row(23), "Press Any Key To Start The Game...");

  const std::string solverStarts = setter + "x";
  const Screen firstTurn = play(solverStarts);
  EXPECT_EQ(firstTurn.row(13), "There are 6 letters in the puzzle.");
  EXPECT_EQ(firstTurn.row(14), "The Category is: Drinks");
  EXPECT_EQ(firstTurn.row(15), "You have 7 guesses left.");
  expectGallowsAlone(firstTurn);

  // The setter's prompts add no virtual time, so the round starts 1.2 ticks in, however many keys
  // the entry takes.
  const Screen hitF = play(solverStarts + "f{Enter}", kTwoPlayerRoundStart + 0.5);
  EXPECT_EQ(hitF.row(21), "There is 2 f's");

  const Screen afterMiss = play(solverStarts + "f{Enter}z{Enter}");
  // The f's are the third and fourth letters: the blanks before them include the places of c and
  // o, while those of the two e's are dropped as trailing blanks.
  EXPECT_EQ(afterMiss.row(4), std::string(16, ' ') + "ff");
  EXPECT_EQ(afterMiss.row(15), "You have 6 guesses left.");
  EXPECT_EQ(afterMiss.pixel(78, 38), 1) << "the head";
  EXPECT_EQ(afterMiss.pixel(75, 45), 0) << "no body yet with allowance 7";

  const std::string solved = solverStarts + "f{Enter}z{Enter}c{Enter}o{Enter}e{Enter}";
  // Five waits for four different letters, because the miss with z holds its message as long as a
  // hit: 1.2 + 5 * 18 + 216 = 307.2 ticks.
  const double winEnds = kTwoPlayerRoundStart + 5 * kOneSecondWait + kWinSequenceSeconds;
  const Screen ending = play(solved, winEnds - 0.5);
  EXPECT_EQ(ending.row(2), "The answer was: coffee");
  EXPECT_EQ(ending.row(20), std::string(11, ' ') + "CONGRATULATIONS!!!!");

  EXPECT_EQ(play(solved + "n{Enter}").exitStatus, 0);
}

TEST_F(HeadlessGame, CreditsOpenedAndLeftTwiceBringTheMenuBackAtItemOne) {
  const Screen credits = play("{Down}{Down}{Space}");
  EXPECT_EQ(credits.row(1), "Creds:");
  EXPECT_EQ(credits.row(23), "Press Any Key To Continue...");
  const Screen future = play("{Down}{Down}{Space}x");
  EXPECT_EQ(future.row(2), "Still To Come...");

  // The second trip counts its two Downs from item 1, so it reaches the credits only if the first
  // return had reset the selection.
  const Screen menu = play("{Down}{Down}{Space}xx{Down}{Down}{Space}xx");
  EXPECT_EQ(menu.row(12), "      1Plyr Game");
  EXPECT_EQ(menu.pixel(46, 84), 5) << "item 1 is selected again";
  EXPECT_EQ(menu.pixel(46, 115), 0);
}

}  // namespace
}  // namespace grelvin
