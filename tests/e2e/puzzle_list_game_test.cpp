// The one-player game from a puzzle list through the real binary: a whole headless game with a
// one-line list, a shipped list by name, and bad lists refused with status 2 before any window
// opens.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "install_paths.h"
#include "platform/clock.h"
#include "support/run_program.h"
#include "support/test_folder.h"
#include "support/text_checks.h"

namespace grelvin {
namespace {

// Every message of the round waits 18 ticks; the win sequence 216 ticks in all.
constexpr double kOneSecondWait = 18 / kTicksPerSecond;
constexpr double kWinSequenceSeconds = 216 / kTicksPerSecond;
// Space at the menu, its click's inaudible tone waiting 0.1 tick, then the title screen's key.
constexpr double kRoundStart = 0.1 / kTicksPerSecond;
const std::string kOnePlayer = "{Space}x";

struct GameRun {
  ProgramResult result;
  std::vector<std::string> rows;  // rows 1 to 25 at [1] to [25], trailing blanks dropped

  const std::string& row(int number) const { return rows.at(static_cast<std::size_t>(number)); }
};

class PuzzleListGame : public ::testing::Test {
 protected:
  void SetUp() override { directory_ = makeTestFolder("grelvin-lists-e2e"); }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  std::string writeList(const std::string& contents) {
    const std::string path = (directory_ / "list.txt").string();
    std::ofstream(path, std::ios::binary) << contents;
    return path;
  }

  // A headless run with the list; the text dump of where it stopped.
  GameRun play(const std::string& list, const std::string& keys,
               std::optional<double> untilSeconds = std::nullopt) {
    const std::string dump = (directory_ / "screen.txt").string();
    std::filesystem::remove(dump);
    ProgramLaunch program;
    program.arguments = {GRELVIN_BINARY, "--headless", "--puzzles",   list,
                         "--keys",       keys,         "--text-dump", dump};
    if (untilSeconds) {
      program.arguments.push_back("--until");
      program.arguments.push_back(std::to_string(*untilSeconds));
    }
    program.timeoutSeconds = 20;
    GameRun run;
    run.result = runProgram(program);
    EXPECT_FALSE(run.result.timedOut);
    run.rows = readTextDumpRows(dump);
    return run;
  }

  std::filesystem::path directory_;
};

TEST_F(PuzzleListGame, AOneLineListIsPlayedWithItsCategoryLengthAndCounts) {
  const std::string list = writeList("# one puzzle\nbanana \t Fruit Salad\n");

  const GameRun firstTurn = play(list, kOnePlayer);
  EXPECT_EQ(firstTurn.result.exitStatus, 0);
  EXPECT_EQ(firstTurn.result.standardError, "");
  EXPECT_EQ(firstTurn.row(13), "There are 6 letters in the puzzle.");
  EXPECT_EQ(firstTurn.row(14), "The Category is: Fruit Salad");
  EXPECT_EQ(firstTurn.row(4), "");
  const int allowance = std::stoi(firstTurn.row(15).substr(std::string("You have ").size()));
  EXPECT_GE(allowance, 5);
  EXPECT_LE(allowance, 10);

  // One guess shows every place of a letter, and the message counts them all.
  const std::string a = "a{Enter}";
  const std::string n = "n{Enter}";
  EXPECT_EQ(play(list, kOnePlayer + a, kRoundStart + 0.5).row(21), "There is 3 a's");
  EXPECT_EQ(play(list, kOnePlayer + a).row(4), std::string(15, ' ') + "a a a");
  EXPECT_EQ(play(list, kOnePlayer + a + n, kRoundStart + kOneSecondWait + 0.5).row(21),
            "There is 2 n's");
  EXPECT_EQ(play(list, kOnePlayer + a + n).row(4), std::string(15, ' ') + "anana");

  const std::string win = kOnePlayer + a + n + "b{Enter}";
  const GameRun ending =
      play(list, win, kRoundStart + 3 * kOneSecondWait + kWinSequenceSeconds - 0.5);
  EXPECT_EQ(ending.row(2), "The answer was: banana");
  EXPECT_EQ(ending.row(20), std::string(11, ' ') + "CONGRATULATIONS!!!!");

  const GameRun stopped = play(list, win + "n{Enter}");
  EXPECT_EQ(stopped.result.exitStatus, 0);
  EXPECT_EQ(stopped.row(1), "Would you like to play again? (yes/no):");
}

TEST_F(PuzzleListGame, LettersOfCodePage437AreShownAndGuessed) {
  const std::string list = writeList("cr\xC3\xA8me Dessert\n");
  const GameRun hit = play(list, kOnePlayer + "\xC3\xA8{Enter}", kRoundStart + 0.5);
  EXPECT_EQ(hit.row(13), "There are 5 letters in the puzzle.");
  EXPECT_EQ(hit.row(21), "There is 1 \xC3\xA8's");
}

// The longest category a list may hold fills its line to the last column and leaves the next
// line alone; a capitalised word is played in lower case.
TEST_F(PuzzleListGame, TheLongestCategoryFitsItsLineAndCapitalsArePlayedSmall) {
  const std::string category = "Twenty-three characters";
  ASSERT_EQ(category.size(), 23U);
  const GameRun run =
      play(writeList("London " + category + "\n"), kOnePlayer + "l{Enter}", kRoundStart + 0.5);
  EXPECT_EQ(run.result.exitStatus, 0) << run.result.standardError;
  EXPECT_EQ(run.row(14), "The Category is: " + category);
  EXPECT_EQ(run.row(15).rfind("You have ", 0), 0U) << run.row(15);
  EXPECT_EQ(run.row(21), "There is 1 l's");
}

// Under --verbose the game says which list it read; a name finds the shipped list before a file
// of that name in the current folder.
TEST_F(PuzzleListGame, VerboseSaysWhichListWasRead) {
  writeList("apple Fruit\n");
  std::filesystem::copy_file(directory_ / "list.txt", directory_ / "children");
  const auto run = [&](const std::string& list) {
    return runProgram({{"sh", "-c", "cd \"$0\" && exec \"$@\"", directory_.string(), GRELVIN_BINARY,
                        "--headless", "--verbose", "--puzzles", list, "--until", "0"},
                       {},
                       20});
  };
  const ProgramResult shipped = run("children");
  EXPECT_EQ(shipped.exitStatus, 0);
  EXPECT_EQ(shipped.standardError,
            "grelvin: the one-player puzzles come from the shipped list '" +
                (std::filesystem::path(GRELVIN_BINARY).parent_path() / "grelvin-source-puzzles" /
                 "children.txt")
                    .string() +
                "'; the file 'children' here is not read: give it as ./children\n");
  const ProgramResult here = run("./children");
  EXPECT_EQ(here.exitStatus, 0);
  EXPECT_EQ(here.standardError, "grelvin: the one-player puzzles come from './children'\n");
}

TEST_F(PuzzleListGame, AShippedListIsFoundByName) {
  const GameRun firstTurn = play("children", kOnePlayer);
  EXPECT_EQ(firstTurn.result.exitStatus, 0);
  EXPECT_EQ(firstTurn.result.standardError, "");
  EXPECT_EQ(firstTurn.row(13), "There are 5 letters in the puzzle.");
  EXPECT_EQ(firstTurn.row(14).rfind("The Category is: ", 0), 0U) << firstTurn.row(14);
}

// An installed game finds its lists from its own folder, as the install lays them out, and a copy
// of the game outside a build folder does not find the source tree's.
TEST_F(PuzzleListGame, AnInstalledGameFindsItsListsFromItsOwnFolder) {
  const std::filesystem::path programFolder = directory_ / "installed" / "games";
  const std::filesystem::path listFolder = programFolder / kPuzzleFolderFromProgram;
  std::filesystem::create_directories(programFolder);
  std::filesystem::create_directories(listFolder);
  std::ofstream(listFolder / "children.txt") << "abcdefgh Installed\n";
  const std::filesystem::path installed = programFolder / "grelvin";
  std::filesystem::copy_file(GRELVIN_BINARY, installed);

  ProgramLaunch program;
  program.arguments = {
      installed.string(), "--headless", "--puzzles",   "children",
      "--keys",           kOnePlayer,   "--text-dump", (directory_ / "screen.txt").string()};
  const ProgramResult found = runProgram(program);
  EXPECT_EQ(found.exitStatus, 0) << found.standardError;
  const std::vector<std::string> rows = readTextDumpRows((directory_ / "screen.txt").string());
  ASSERT_GT(rows.size(), 14U);
  EXPECT_EQ(rows[13], "There are 8 letters in the puzzle.");
  EXPECT_EQ(rows[14], "The Category is: Installed");

  std::filesystem::remove_all(listFolder);
  const ProgramResult notFound = runProgram(program);
  EXPECT_EQ(notFound.exitStatus, 2);
  EXPECT_NE(notFound.standardError.find("no shipped list has that name"), std::string::npos)
      << notFound.standardError;
}

// A bad list, in the headless mode and in the window mode: status 2, the messages, and nothing
// run. The window mode gets a video driver that does not exist, so that a window opened before
// the list was checked would end the program with status 1 instead.
struct BadList {
  const char* name;
  std::optional<std::string> contents;  // nullopt: no file at all
  std::vector<std::string> messages;    // after "grelvin: FILE", one a line
};

void PrintTo(const BadList& list, std::ostream* out) {
  *out << list.name;
}

const BadList kBadLists[] = {
    {"Faults",
     "apple Fruit\ncat Animals\nlemon\n",
     {":2: the word has 3 characters; a word has 5 to 10",
      ":3: the word has no category after it"}},
    {"NoPuzzle", "# nothing yet\n", {": the file holds no puzzle"}},
    {"Missing", std::nullopt, {"': No such file or directory"}},
};

class RefusedPuzzleList : public PuzzleListGame, public ::testing::WithParamInterface<BadList> {};

TEST_P(RefusedPuzzleList, EndsWithStatusTwoAndTheMessagesBeforeAnythingRuns) {
  const BadList& bad = GetParam();
  const std::string path =
      bad.contents ? writeList(*bad.contents) : (directory_ / "missing.txt").string();
  std::string expected;
  for (const std::string& message : bad.messages) {
    expected += bad.contents ? "grelvin: " + path + message + "\n"
                             : "grelvin: cannot read the puzzle list '" + path + message + "\n";
  }
  const std::string dump = (directory_ / "screen.txt").string();
  for (const bool headless : {true, false}) {
    SCOPED_TRACE(headless ? "headless" : "window");
    ProgramLaunch program;
    program.arguments = {GRELVIN_BINARY, "--puzzles", path};
    if (headless) {
      program.arguments.insert(program.arguments.end(), {"--headless", "--text-dump", dump});
    }
    program.environment["SDL_VIDEODRIVER"] = "no-such-driver";
    program.timeoutSeconds = 20;
    const ProgramResult result = runProgram(program);
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.standardError, expected);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_FALSE(std::filesystem::exists(dump)) << "the game ran";
  }
}

INSTANTIATE_TEST_SUITE_P(Lists, RefusedPuzzleList, ::testing::ValuesIn(kBadLists),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace grelvin
