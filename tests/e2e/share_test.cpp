// Challenge codes and today's puzzle through the real binary: a code made by --make-challenge
// plays from the title screen, a damaged one leaves the game as usual, and --daily plays the
// date's puzzle and prints its result line.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "daily_result_file.h"
#include "platform/calendar.h"
#include "puzzles/challenge_code.h"
#include "puzzles/daily_puzzle.h"
#include "puzzles/puzzle_list_file.h"
#include "support/run_program.h"
#include "support/scoped_environment.h"
#include "support/test_folder.h"
#include "support/text_checks.h"

namespace grelvin {
namespace {

// Runs the game with given options and keys, then checks its last screen row by row together with
// its output and exit status. A run shows only the screen its keys lead to, so the title, the
// round and the menu are each reached by a separate run with a longer script. Challenge texts are
// written out, while the daily ones are computed with the puzzle functions and so follow changes
// to the puzzle list. The last test calls the function that keeps the day's result directly,
// without starting the game.
struct GameRun {
  ProgramResult result;
  std::vector<std::string> rows;  // rows 1 to 25 at [1] to [25]

  // Takes the screen's own numbering, from 1. A number beyond the rows that were read throws,
  // which fails the test instead of reading outside the vector.
  const std::string& row(int number) const { return rows.at(static_cast<std::size_t>(number)); }
};

class Sharing : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = makeTestFolder("grelvin-share-e2e"); }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  GameRun play(std::vector<std::string> options, const std::string& keys) {
    const std::string dump = (folder_ / "screen.txt").string();
    // A test may play several times into the same dump, so the old one goes first; otherwise a run
    // that wrote nothing would be judged by the screen of the run before it.
    std::filesystem::remove(dump);
    ProgramLaunch program;
    program.arguments = {GRELVIN_BINARY, "--headless", "--keys", keys, "--text-dump", dump};
    program.arguments.insert(program.arguments.end(), options.begin(), options.end());
    program.timeoutSeconds = 20;
    GameRun run;
    run.result = runProgram(program);
    EXPECT_FALSE(run.result.timedOut);
    run.rows = readTextDumpRows(dump);
    return run;
  }

  std::filesystem::path folder_;
};

// Each element becomes one argument, so "Hot Drinks" needs no quoting, and a test can pass too few
// on purpose.
ProgramResult makeChallenge(const std::vector<std::string>& puzzle) {
  ProgramLaunch program;
  program.arguments = {GRELVIN_BINARY, "--make-challenge"};
  program.arguments.insert(program.arguments.end(), puzzle.begin(), puzzle.end());
  return runProgram(program);
}

TEST_F(Sharing, AMadeCodePlaysFromTheTitleScreenThenTheMenuFollows) {
  const ProgramResult made = makeChallenge({"coffee", "Hot Drinks", "7"});
  ASSERT_EQ(made.exitStatus, 0) << made.standardError;
  const std::string code = made.standardOutput.substr(0, made.standardOutput.find('\n'));
  // With no page address set, the code and how to play it.
  EXPECT_EQ(made.standardOutput, code + "\nPlay it with: grelvin --challenge " + code +
                                     "\nor on any Grel Vin page: #challenge=" + code + "\n");

  const std::vector<std::string> challenge = {"--challenge", code};
  const GameRun title = play(challenge, "");
  EXPECT_EQ(title.row(2), "      \xE2\x96\x88 Welcome To Grel Vin \xE2\x96\x88");
  const GameRun round = play(challenge, "x");
  EXPECT_EQ(round.row(13), "There are 6 letters in the puzzle.");
  EXPECT_EQ(round.row(14), "The Category is: Hot Drinks");
  EXPECT_EQ(round.row(15), "You have 7 guesses left.");

  // Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on "x" + string + "...".
  std::string keys = "x";
  keys += guessEachLetterOnce("coffee");
  keys += "y{Enter}";
  const GameRun again = play(challenge, keys);
  EXPECT_EQ(again.result.exitStatus, 0);
  EXPECT_EQ(again.result.standardOutput, "") << "a challenge prints no result line";
  EXPECT_EQ(again.row(12), "      1Plyr Game");
}

TEST_F(Sharing, ARefusedCodeIsSaidAndTheGameStartsAtTheMenu) {
  const std::string code = makeChallengeCode({"coffee", "Drinks", 7});
  const struct {
    std::string code;
    std::string said;
  } refused[] = {
      {"1ZZZZZZZZZZZZZZZZZZZ", "this code is damaged"},
      {code + "\n", "this code is damaged"},
      // A right check on a puzzle the rules refuse.
      {makeChallengeCode({"abcdefghijkl", "Letters", 7}), "this code is damaged"},
      {makeChallengeCode({"coffee", "Drinks", 12}), "this code is damaged"},
      {std::string("2").append(code, 1), "this code was made by a newer Grel Vin"},
  };
  for (const auto& [refusedCode, said] : refused) {
    const GameRun run = play({"--challenge", refusedCode}, "");
    EXPECT_EQ(run.result.exitStatus, 0);
    EXPECT_EQ(run.result.standardError, "grelvin: " + said + "\n") << refusedCode;
    EXPECT_EQ(run.row(12), "      1Plyr Game");
  }
}

TEST_F(Sharing, APageAddressWithAFragmentOrALineEndIsRefused) {
  for (const char* address : {"http://example.org/#top", "http://example.org/\n"}) {
    ProgramLaunch program;
    program.arguments = {
        GRELVIN_BINARY, "--make-challenge", "coffee", "Drinks", "7", "--page-address", address};
    const ProgramResult result = runProgram(program);
    EXPECT_EQ(result.exitStatus, 2) << address;
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_NE(result.standardError.find("--page-address"), std::string::npos)
        << result.standardError;
  }
}

TEST_F(Sharing, ARefusedPuzzleGivesItsReasonAndStatusTwo) {
  // 11 is one above the highest number of guesses allowed.
  const ProgramResult refused = makeChallenge({"coffee", "Drinks", "11"});
  EXPECT_EQ(refused.exitStatus, 2);
  EXPECT_EQ(refused.standardOutput, "");
  EXPECT_EQ(refused.standardError, "grelvin: the guesses must be a whole number from 5 to 10\n");
  // Leaving out the number of guesses is refused with the same status.
  EXPECT_EQ(makeChallenge({"coffee", "Drinks"}).exitStatus, 2);
}

TEST_F(Sharing, TodaysPuzzleIsTheDatesAndItsResultLineFollowsTheGame) {
  const std::int64_t day = dayNumberOf({2026, 12, 21});
  const DailyPuzzle daily = dailyPuzzle(generalPuzzles(), day);
  const std::vector<std::string> options = {"--daily", "--date", "2026-12-21"};

  const GameRun round = play(options, "x");
  EXPECT_EQ(round.row(14), "The Category is: " + daily.puzzle.category);
  EXPECT_EQ(round.row(15), "You have " + std::to_string(daily.guesses) + " guesses left.");

  // Two misses ("{" and "}" are in no word), then the word.
  const GameRun won =
      play(options, "x{{{Enter}}{Enter}" + guessEachLetterOnce(daily.puzzle.answer));
  EXPECT_EQ(won.result.exitStatus, 0);
  EXPECT_EQ(won.result.standardOutput, "Grel Vin 2026-12-21: won with 2 misses of " +
                                           std::to_string(daily.guesses) + " guesses\n");

  // A flawless game.
  const GameRun flawless = play(options, "x" + guessEachLetterOnce(daily.puzzle.answer));
  EXPECT_EQ(flawless.result.standardOutput, "Grel Vin 2026-12-21: won with 0 misses of " +
                                                std::to_string(daily.guesses) + " guesses\n");

  // The date is the virtual clock's: past midnight it is the next day's puzzle.
  const GameRun tomorrow =
      play({"--daily", "--date", "2026-12-21", "--clock", "86399", "--until", "5"}, "{pause 2}x");
  EXPECT_EQ(tomorrow.row(14),
            "The Category is: " + dailyPuzzle(generalPuzzles(), day + 1).puzzle.category);
}

// Today's puzzle in each language, played to the end: everyone gets the same puzzle of the
// language's list on one date, its letters typed as the keyboard types them, and the result line
// names the language. A key script that names the list and the date plays the same game.
TEST_F(Sharing, TodaysPuzzleInEachLanguageIsPlayedToTheEnd) {
  const std::int64_t day = dayNumberOf({2026, 12, 21});
  for (const PuzzleLanguage& language : kPuzzleLanguages) {
    const std::string code(language.code);
    const LoadedPuzzleList list = loadPuzzleList(code, {GRELVIN_SOURCE_DIR "/data/puzzles"});
    ASSERT_EQ(list.messages, std::vector<std::string>{}) << code;
    const DailyPuzzle daily = dailyPuzzle(list.puzzles, day);
    const std::string keys = "x" + guessEachCellOnce(daily.puzzle.answer) + "n{Enter}";
    const std::string resultLine = "Grel Vin 2026-12-21 in " + std::string(language.name) +
                                   ": won with 0 misses of " + std::to_string(daily.guesses) +
                                   " guesses\n";

    const GameRun fromOptions = play({"--daily", "--date", "2026-12-21", "--puzzles", code}, keys);
    EXPECT_EQ(fromOptions.result.exitStatus, 0) << code << fromOptions.result.standardError;
    EXPECT_EQ(fromOptions.result.standardOutput, resultLine);
    EXPECT_EQ(fromOptions.row(1), "Would you like to play again? (yes/no):") << code;

    const GameRun fromScript = play({}, "{daily 2026-12-21}{puzzles " + code + "}" + keys);
    EXPECT_EQ(fromScript.result.standardOutput, resultLine);
  }
}

TEST_F(Sharing, TheFirstResultOfTheDayIsKept) {
  const std::string path = (folder_ / "state" / "grelvin" / "daily-result.txt").string();
  const std::int64_t day = dayNumberOf({2026, 12, 21});
  const std::string first = "Grel Vin 2026-12-21: lost with 7 misses of 7 guesses";
  EXPECT_EQ(firstResultOfDay(path, day, first), first);
  EXPECT_EQ(firstResultOfDay(path, day, "Grel Vin 2026-12-21: won with 0 misses of 7 guesses"),
            first);
  const std::string next = "Grel Vin 2026-12-22: won with 1 miss of 5 guesses";
  EXPECT_EQ(firstResultOfDay(path, day + 1, next), next);
  // A file that is not one result line is replaced.
  std::ofstream(path) << "Grel Vin 2026-12-23: junk\nmore\n";
  const std::string third = "Grel Vin 2026-12-23: won with 0 misses of 9 guesses";
  EXPECT_EQ(firstResultOfDay(path, day + 2, third), third);
  EXPECT_EQ(firstResultOfDay(path, day + 2, "other"), third);

  // Today's puzzle in a language keeps its first result in a file of its own.
  const ScopedEnvironment stateHome("XDG_STATE_HOME", (folder_ / "state").c_str());
  EXPECT_EQ(dailyResultPath(), path);
  const std::string germanPath = dailyResultPath("de");
  EXPECT_EQ(germanPath, (folder_ / "state" / "grelvin" / "daily-result-de.txt").string());
  const std::string german = "Grel Vin 2026-12-23 in German: won with 1 miss of 9 guesses";
  EXPECT_EQ(firstResultOfDay(germanPath, day + 2, german), german);
  EXPECT_EQ(firstResultOfDay(germanPath, day + 2,
                             "Grel Vin 2026-12-23 in German: lost with 9 misses of 9 guesses"),
            german);
  EXPECT_EQ(firstResultOfDay(path, day + 2, "other"), third);
}

}  // namespace
}  // namespace grelvin
