// The player's statistics through the real binary: a round counted in the file however the file
// was found (missing, empty, damaged, huge, unreadable), games ending at once losing no count,
// --stats printing them, and headless runs leaving the player's own statistics alone.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/test_folder.h"

namespace grelvin {
namespace {

// A two-player game of "coffee" with 7 guesses, won after one miss.
const std::string kWonGame =
    "{Down}{Space}x6{Enter}c{Enter}o{Enter}f{Enter}f{Enter}e{Enter}e{Enter}yes{Enter}"
    "Drinks{Enter}7{Enter}xz{Enter}f{Enter}c{Enter}o{Enter}e{Enter}";
// After the name come 14 tab-separated counts: played, won, streak, best, then ten for wins by
// misses 0 to 9. One win after one miss gives 1 1 1 1, then 0 for no misses and 1 for one miss.
const std::string kWonGameLine = "two-player\t1\t1\t1\t1\t0\t1\t0\t0\t0\t0\t0\t0\t0\t0\n";
const std::string kHeader = "grelvin statistics 1\n";

// Reads bytes as they are, NULs included. A file that cannot be opened comes back as "", so a
// comparison with non-empty contents fails instead of throwing.
std::string contentsOf(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The arguments of the game run as an ordinary user (when the test runs as root, as nobody).
std::vector<std::string> asOrdinaryUser(std::vector<std::string> arguments) {
  // Root passes over permission bits, so a file made unreadable would still be read. setpriv goes
  // before the program's path and runs it with the lowered ids.
  if (::geteuid() == 0) {
    arguments.insert(arguments.begin(),
                     {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  }
  return arguments;
}

// Each test gets a fresh folder and a path in it, with no file there yet: a test writes what the
// game is to find, plays, then compares the bytes left behind.
class StatisticsFileRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = makeTestFolder("grelvin-statistics-e2e");
    // An ordinary user's game writes here too.
    std::filesystem::permissions(folder_, std::filesystem::perms::all);
    file_ = (folder_ / "statistics").string();
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Takes file_ as it is at the call, so a test may point it elsewhere first. The path is always
  // passed with --stats-file, which is what makes a headless run count its round.
  ProgramResult playWonGame() {
    return runProgram(
        {asOrdinaryUser({GRELVIN_BINARY, "--headless", "--stats-file", file_, "--keys", kWonGame}),
         {},
         60});
  }

  // Finds the copies by the prefix of their names, in whatever order the folder lists them.
  std::vector<std::filesystem::path> asideFiles() const {
    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      if (entry.path().filename().string().starts_with("statistics.damaged-")) {
        aside.push_back(entry.path());
      }
    }
    return aside;
  }

  std::filesystem::path folder_;
  std::string file_;
};

// The name becomes the end of the test's name, so it may hold only letters, digits and
// underscores.
struct FoundFile {
  const char* name;
  std::string contents;
  bool damaged;
};

class StatisticsFound : public StatisticsFileRuns,
                        public ::testing::WithParamInterface<FoundFile> {};

TEST_P(StatisticsFound, CountsTheRoundKeepingADamagedFileAside) {
  // The stream is a temporary: it is flushed and closed at the end of this statement, before the
  // game starts.
  std::ofstream(file_, std::ios::binary) << GetParam().contents;
  const ProgramResult result = playWonGame();
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(contentsOf(file_), kHeader + kWonGameLine);
  const std::vector<std::filesystem::path> aside = asideFiles();
  if (GetParam().damaged) {
    ASSERT_EQ(aside.size(), 1U);
    // Compared inside EXPECT_TRUE, so a mismatch does not print the contents, which run to over a
    // million bytes in the largest case.
    EXPECT_TRUE(contentsOf(aside.front()) == GetParam().contents);
    EXPECT_NE(result.standardError.find("were damaged: kept as "), std::string::npos)
        << result.standardError;
    // The first newline must be the last character, which means exactly one line. Empty text would
    // pass too, since npos equals 0 - 1 in std::size_t; the check before this one rules that out.
    EXPECT_EQ(result.standardError.find('\n'), result.standardError.size() - 1)
        << "said more than once: " << result.standardError;
  } else {
    EXPECT_TRUE(aside.empty());
    EXPECT_EQ(result.standardError, "");
  }
}

// An empty file counts as a fresh start, not as damage. Garbage gives its length, 10, because a
// plain literal would end at the first NUL and lose the last two bytes. Huge is 1048577 newlines,
// one byte over 1 MiB.
INSTANTIATE_TEST_SUITE_P(
    Files, StatisticsFound,
    ::testing::Values(FoundFile{"Empty", "", false},
                      FoundFile{"Damaged", "grelvin statistics 1\nbuilt-in\t1\n", true},
                      FoundFile{"Garbage", std::string("\x89PNG\r\n\x1a\n\0\0", 10), true},
                      FoundFile{"Huge", std::string((std::size_t{1} << 20) + 1, '\n'), true}),
    [](const ::testing::TestParamInfo<FoundFile>& info) { return std::string(info.param.name); });

// The first game leaves a good file, which the second damaged one then overwrites. Both copies
// must survive, so their names have to differ even when the games run within the same second.
TEST_F(StatisticsFileRuns, TwoDamagedFilesInOneSecondAreBothKept) {
  const std::vector<std::string> damaged{"grelvin statistics 1\nfirst\n",
                                         "grelvin statistics 1\nsecond\n"};
  for (const std::string& contents : damaged) {
    std::ofstream(file_, std::ios::binary) << contents;
    ASSERT_EQ(playWonGame().exitStatus, 0);
  }
  std::vector<std::string> kept;
  for (const std::filesystem::path& aside : asideFiles()) {
    kept.push_back(contentsOf(aside));
  }
  // Folder order is unspecified. The expected list is already in sorted order, "first" before
  // "second".
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, damaged);
}

TEST_F(StatisticsFileRuns, AFileOfANewerFormatIsLeftAloneAndSaidSo) {
  // The row would be damaged in format 1, as "many" is no count. The header's number must
  // therefore decide before any row is judged.
  const std::string newer = "grelvin statistics 2\nbuilt-in\tmany\n";
  std::ofstream(file_, std::ios::binary) << newer;
  const ProgramResult result = playWonGame();
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_NE(result.standardError.find("were written by a newer Grel Vin"), std::string::npos)
      << result.standardError;
  EXPECT_EQ(contentsOf(file_), newer);
  EXPECT_TRUE(asideFiles().empty());
  // The same file that a game merely reports, still ending with status 0, makes --stats fail with
  // status 1, since it has nothing to show.
  const ProgramResult shown =
      runProgram({{GRELVIN_BINARY, "--stats", "--stats-file", file_}, {}, 60});
  EXPECT_EQ(shown.exitStatus, 1);
  EXPECT_EQ(shown.standardError,
            "grelvin: the statistics " + file_ + " were written by a newer Grel Vin\n");
}

TEST_F(StatisticsFileRuns, CountsAtTheirLargestStayThere) {
  // 2^64 - 1, the largest value of an unsigned 64-bit count; one more would wrap to 0.
  const std::string largest = "18446744073709551615";
  const std::string atLargest = "two-player\t" + largest + "\t" + largest + "\t" + largest + "\t" +
                                largest + "\t" + largest + "\t0\t0\t0\t0\t0\t0\t0\t0\t0\n";
  std::ofstream(file_, std::ios::binary) << kHeader + atLargest;
  for (int game = 0; game < 2; ++game) {
    const ProgramResult result = playWonGame();
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardError, "");
  }
  // The whole row stays as it was: even the count of wins with one miss, which has room, is
  // expected to remain 0.
  EXPECT_EQ(contentsOf(file_), kHeader + atLargest);
  EXPECT_TRUE(asideFiles().empty());
}

TEST_F(StatisticsFileRuns, StatsWithNoPlaceSaysWhereItLooked) {
  const ProgramResult result =
      runProgram({{GRELVIN_BINARY, "--stats"},
                  {{"HOME", std::nullopt}, {"XDG_STATE_HOME", std::nullopt}},
                  60});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_EQ(result.standardError,
            "grelvin: no place for the statistics: neither XDG_STATE_HOME nor HOME is set\n");
}

TEST_F(StatisticsFileRuns, StatsShowsNamesWithoutTheirControlCharacters) {
  // The literal is split after \x9b because a hex escape takes in every hex digit that follows,
  // and the 2 would become part of it.
  std::ofstream(file_, std::ios::binary) << kHeader +
                                                "list \x1b]0;owned\x07\x9b"
                                                "2J\t1\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n";
  const ProgramResult shown =
      runProgram({{GRELVIN_BINARY, "--stats", "--stats-file", file_}, {}, 60});
  EXPECT_EQ(shown.exitStatus, 0);
  // Control characters are shown by code point. The byte 0x9B alone is not valid UTF-8, so it is
  // shown as a byte.
  EXPECT_NE(shown.standardOutput.find("list <U+001B>]0;owned<U+0007><0x9B>2J"), std::string::npos)
      << shown.standardOutput;
  for (const char control : {'\x1b', '\x07'}) {
    EXPECT_EQ(shown.standardOutput.find(control), std::string::npos);
  }
}

TEST_F(StatisticsFileRuns, AFifoOrADeviceIsLeftAsItIs) {
  const std::string fifo = (folder_ / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  for (const std::string& notAFile : {fifo, std::string("/dev/null")}) {
    // Only file_ is moved. TearDown removes folder_, so /dev/null is never deleted.
    file_ = notAFile;
    const ProgramResult result = playWonGame();
    EXPECT_EQ(result.exitStatus, 0);
    // Not read as statistics, nor written over (the lock beside /dev/null cannot be made).
    EXPECT_NE(result.standardError.find("the statistics " + notAFile), std::string::npos)
        << result.standardError;
  }
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  // The FIFO and its lock.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 2);
}

// Two rounds whose statistics cannot be saved (a folder the player may not write to, the file
// and its lock there): said once.
TEST_F(StatisticsFileRuns, AFailedSaveIsSaidOnceAcrossRounds) {
  std::ofstream(file_) << kHeader;
  std::ofstream(file_ + ".lock");
  std::filesystem::permissions(file_ + ".lock", std::filesystem::perms::all);
  std::filesystem::permissions(
      folder_, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                   std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                   std::filesystem::perms::others_exec);
  const ProgramResult result =
      runProgram({asOrdinaryUser({GRELVIN_BINARY, "--headless", "--stats-file", file_, "--keys",
                                  kWonGame + "y{Enter}" + kWonGame}),
                  {},
                  60});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_TRUE(result.standardError.starts_with("grelvin: cannot save the statistics: "))
      << result.standardError;
  // Two rounds are played in one process, so a message for each failed save would give two
  // newlines.
  EXPECT_EQ(std::count(result.standardError.begin(), result.standardError.end(), '\n'), 1)
      << result.standardError;
  EXPECT_EQ(contentsOf(file_), kHeader);
}

TEST_F(StatisticsFileRuns, MissingFileAndFolderAreMade) {
  file_ = (folder_ / "state" / "grelvin" / "statistics").string();
  std::filesystem::create_directories(folder_ / "state");
  // The folder belongs to the test's user, while the game may run as another, who needs the right
  // to create "grelvin" inside it.
  std::filesystem::permissions(folder_ / "state", std::filesystem::perms::all);
  const ProgramResult result = playWonGame();
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(contentsOf(file_), kHeader + kWonGameLine);
}

TEST_F(StatisticsFileRuns, UnreadableFileIsLeftAloneAndSaidOnce) {
  const std::string before = kHeader + "built-in\t1\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n";
  std::ofstream(file_) << before;
  std::filesystem::permissions(file_, std::filesystem::perms::none);
  const ProgramResult result = playWonGame();
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_TRUE(result.standardError.starts_with("grelvin: cannot read the statistics "))
      << result.standardError;
  EXPECT_NE(result.standardError.find("this game is not counted"), std::string::npos);
  // Reading rights must come back before the comparison, or contentsOf would return "" for a test
  // not run as root.
  std::filesystem::permissions(file_, std::filesystem::perms::owner_read);
  EXPECT_EQ(contentsOf(file_), before);
  EXPECT_TRUE(asideFiles().empty());
}

TEST_F(StatisticsFileRuns, GamesEndingAtOnceLoseNoCount) {
  constexpr int kGames = 8;
  std::vector<std::unique_ptr<RunningProgram>> games;
  // All eight are started before any is waited for, so their saves can overlap. If two read the
  // same counts and each added one, a round would vanish and the total would stay below 8.
  for (int game = 0; game < kGames; ++game) {
    games.push_back(std::make_unique<RunningProgram>(ProgramLaunch{
        {GRELVIN_BINARY, "--headless", "--stats-file", file_, "--keys", kWonGame}, {}, 60}));
  }
  for (const std::unique_ptr<RunningProgram>& game : games) {
    const ProgramResult result = game->finish();
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  }
  // The rounds are identical, so the row is the same whichever game saves first; the streak
  // reaches 8 too.
  EXPECT_EQ(contentsOf(file_), kHeader + "two-player\t8\t8\t8\t8\t0\t8\t0\t0\t0\t0\t0\t0\t0\t0\n");
}

TEST_F(StatisticsFileRuns, StatsPrintsThePlayersFileAndHeadlessRunsLeaveItAlone) {
  // Both variables point into the test's folder, so the default place lies there whichever one is
  // used.
  const std::map<std::string, std::optional<std::string>> player{
      {"XDG_STATE_HOME", folder_.string()}, {"HOME", folder_.string()}};
  const ProgramResult headless =
      runProgram({{GRELVIN_BINARY, "--headless", "--keys", kWonGame}, player, 60});
  EXPECT_EQ(headless.exitStatus, 0);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "grelvin"));

  // A known place with no file yet is no error: status 0 and a plain sentence, unlike the status 1
  // when there is no place at all.
  const ProgramResult nothingYet = runProgram({{GRELVIN_BINARY, "--stats"}, player, 60});
  EXPECT_EQ(nothingYet.exitStatus, 0);
  EXPECT_EQ(nothingYet.standardOutput, "No games played yet.\n");

  // Names the default file outright, so the headless game counts into the very file that --stats
  // then finds through the environment.
  file_ = (folder_ / "grelvin" / "statistics").string();
  ASSERT_EQ(playWonGame().exitStatus, 0);
  const ProgramResult shown = runProgram({{GRELVIN_BINARY, "--stats"}, player, 60});
  EXPECT_EQ(shown.exitStatus, 0);
  EXPECT_EQ(shown.standardOutput,
            "source       played      won   streak     best  wins by misses 0-9\n"
            "two-player        1        1        1        1  0 1 0 0 0 0 0 0 0 0\n");
}

}  // namespace
}  // namespace grelvin
