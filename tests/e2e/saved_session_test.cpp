// Saved key sessions through the real binary: a game played with --save-keys (from a list, a
// challenge, today's puzzle), replayed from the saved script alone (from another folder), shows
// the same pictures at the same times and ends on the same screen; a session that cannot be
// saved is said, with status 1.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/test_folder.h"

namespace grelvin {
namespace {

// Runs the game binary as a child process and judges it by its exit status, its error text and the
// files it leaves. One group plays a session with --save-keys, replays it with --keys-file and
// compares the outputs of both runs byte by byte. The others check which game opens when script
// and command line disagree, what a replay does once the puzzle list was rewritten, and how a
// failed save ends. Files are written and read between the runs, so the order of steps inside a
// test matters.
std::string contentsOf(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  // A file that cannot be opened yields no characters, so a missing output reads as an empty
  // string here.
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct SessionCase {
  const char* name;
  // Given to the first run only; the replay has to get their effect from the saved script.
  std::vector<std::string> options;
  std::string keys;
};

class SavedSession : public ::testing::TestWithParam<SessionCase> {
 protected:
  void SetUp() override { folder_ = makeTestFolder("grelvin-session-e2e"); }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // The game in `folder`, writing its last screen, text and recording under `prefix`.
  ProgramResult play(const std::filesystem::path& folder, const std::string& prefix,
                     std::vector<std::string> options) {
    // The shell takes the folder as $0 and the binary with its options as "$@", so no path needs
    // quoting inside the script. Changing folder first makes relative names such as list.txt
    // resolve there, and exec puts the game in the shell's place, so the status is the game's own.
    std::vector<std::string> arguments{"/bin/sh",
                                       "-c",
                                       "cd \"$0\" && exec \"$@\"",
                                       folder.string(),
                                       GRELVIN_BINARY,
                                       "--headless",
                                       "--screenshot",
                                       prefix + ".png",
                                       "--text-dump",
                                       prefix + ".txt",
                                       "--record",
                                       prefix + ".gif"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return runProgram({arguments, {}, 60});
  }

  std::filesystem::path folder_;
};

TEST_P(SavedSession, ReplaysToTheSamePicturesAtTheSameTimes) {
  const std::filesystem::path played = folder_ / "played";
  const std::filesystem::path elsewhere = folder_ / "elsewhere";
  std::filesystem::create_directories(played);
  std::filesystem::create_directories(elsewhere);
  // The temporary streams close at the end of their statements, so the lists are written before
  // the game starts. They lie in the first folder only: a replay looking for list.txt in its own
  // folder would not find it.
  std::ofstream(played / "list.txt") << "banana Fruit\nkiwifruit Fruit\npapaya Fruit\n";
  std::ofstream(played / "list ending in a blank ") << "cherry Fruit\n";

  std::vector<std::string> options = GetParam().options;
  options.insert(options.end(), {"--keys", GetParam().keys, "--save-keys", "session.keys"});
  const ProgramResult original = play(played, "original", options);
  ASSERT_EQ(original.exitStatus, 0) << original.standardError;

  const std::string session = (played / "session.keys").string();
  // No --puzzles, --clock, --until or --date is repeated here, so what they did in the first run
  // must come from the script.
  const ProgramResult replay = play(elsewhere, "replay", {"--keys-file", session});
  ASSERT_EQ(replay.exitStatus, 0) << replay.standardError;
  for (const char* output : {".png", ".txt", ".gif"}) {
    const std::string made = contentsOf(played / (std::string("original") + output));
    // Without this check two missing files would both read as "" and pass as equal.
    ASSERT_FALSE(made.empty()) << output;
    // Comparing inside EXPECT_TRUE keeps a failure message to the suffix instead of printing the
    // bytes of a picture. A GIF stores the delays of its frames, so equal recordings mean equal
    // times too.
    EXPECT_TRUE(made == contentsOf(elsewhere / (std::string("replay") + output))) << output;
  }
}

// Clock values are seconds since midnight: 45296.789 is 12:34:56.789, and 86399.5 is half a second
// before midnight, so the pauses of 0.4 and 1.2 in the daily case carry the play past the change
// of date.
INSTANTIATE_TEST_SUITE_P(
    Games, SavedSession,
    ::testing::Values(
        SessionCase{"OnePlayerFromAListWonAndDeclined",
                    {"--puzzles", "list.txt", "--clock", "45296.789"},
                    "{pause 0.4}{Space}{pause 1.27}xa{Enter}n{Enter}b{Enter}p{Enter}y{Enter}"
                    "k{Enter}i{Enter}w{Enter}f{Enter}r{Enter}u{Enter}t{Enter}{pause 15}no{Enter}"},
        SessionCase{"TwoPlayersCutShortInTheMiddleOfASequence",
                    {"--until", "31.3"},
                    "{Down}{Space}x6{Enter}coffee{Enter}yes{Enter}Drinks{Enter}7{Enter}x"
                    "z{Enter}q{Enter}{pause 2.5}j{Enter}w{Enter}v{Enter}k{Enter}m{Enter}"},
        // The replay is told the challenge, and today's puzzle with its date (not the default).
        SessionCase{"ChallengeWonAndDeclined",
                    {"--challenge", "19b5554ahsa42z6sq3nv6qdpc9gg86crwytvg"},
                    "{pause 0.4}{Space}{pause 1.2}c{Enter}o{Enter}z{Enter}f{Enter}e{Enter}"
                    "{pause 15}no{Enter}"},
        SessionCase{"DailyCutShortInTheRound",
                    {"--daily", "--date", "2026-12-21", "--clock", "86399.5"},
                    "{pause 0.4}{Space}{pause 1.2}e{Enter}a{Enter}r{Enter}{pause 3}"},
        SessionCase{"AListWhoseNameEndsInABlank",
                    {"--puzzles", "list ending in a blank "},
                    "{pause 0.4}{Space}{pause 1.2}xc{Enter}z{Enter}{pause 3}"},
        // Keys that come together reach the game in one look at the keyboard.
        SessionCase{"TwoKeysInOneLook",
                    {"--puzzles", "list.txt"},
                    "{pause 0.4}{Space}{pause 1.2}xab{Enter}{Enter}{pause 2}zq{Enter}"},
        SessionCase{"MenuKeysCuttingWaitsShort",
                    {},
                    "{pause 0.37}{Down}{pause 0.01}{Up}{Up}{pause 2}{Down}{Down}{Space}"
                    "{pause 0.5}{F12}{Home}x{pause 0.2}{code 1}"}),
    [](const ::testing::TestParamInfo<SessionCase>& info) { return std::string(info.param.name); });

struct OpeningCase {
  const char* name;
  std::vector<std::string> options;
  std::string keys;
  std::string shownLine;
  std::string standardError;
};

class ScriptOpening : public ::testing::TestWithParam<OpeningCase> {};

// The game a script opens with, unless the command line names one (or the date) itself.
TEST_P(ScriptOpening, GivesWayToTheCommandLine) {
  const std::filesystem::path folder = makeTestFolder("grelvin-session-opening");
  const std::string textDump = (folder / "last.txt").string();
  std::vector<std::string> arguments{GRELVIN_BINARY, "--headless", "--text-dump",
                                     textDump,       "--keys",     GetParam().keys};
  arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
  const ProgramResult result = runProgram({arguments, {}, 60});
  // Read before the folder goes; the checks below work on strings, so a failing one leaves no
  // folder behind.
  const std::string shown = contentsOf(textDump);
  std::filesystem::remove_all(folder);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardError, GetParam().standardError);
  EXPECT_NE(shown.find(GetParam().shownLine), std::string::npos) << shown;
}

constexpr const char* kCoffeeCode = "19B5554AHSA42Z6SQ3NV6QDPC9GG86CRWYTVG";

// Where script and command line disagree, the category on the screen tells which one won. The
// script's date gives Vegetables, the code gives Hot Drinks, and both --daily without a date and
// --date 2026-01-01 give Clothes. A damaged code is no failure of the run: the menu appears and
// the status is still 0.
INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptOpening,
    ::testing::Values(
        OpeningCase{"DailyOnItsDate", {}, "{daily 2026-12-21}{Space}x", "Vegetables", ""},
        OpeningCase{"ChallengeOfTheCommandLine",
                    {"--challenge", kCoffeeCode},
                    "{daily 2026-12-21}{Space}x",
                    "Hot Drinks",
                    ""},
        OpeningCase{"DailyOfTheCommandLine",
                    {"--daily"},
                    std::string("{challenge ") + kCoffeeCode + "}{Space}x",
                    "Clothes",
                    ""},
        OpeningCase{"DateOfTheCommandLine",
                    {"--date", "2026-01-01"},
                    "{daily 2026-12-21}{Space}x",
                    "Clothes",
                    ""},
        OpeningCase{"DamagedChallengeStartsAtTheMenu",
                    {},
                    "{challenge 1zz}",
                    "1Plyr Game",
                    "grelvin: this code is damaged\n"}),
    [](const ::testing::TestParamInfo<OpeningCase>& info) { return std::string(info.param.name); });

struct ListChangeCase {
  const char* name;
  std::string listAtReplay;
  bool sessionNamesTheContent;  // false: a session saved before sessions named it
  int replayStatus;
  // @LIST@ stands for the list's path, which is known only once the test has its folder.
  std::string standardError;
};

class ListChangedSinceSaved : public ::testing::TestWithParam<ListChangeCase> {};

// A replay plays the list the session played, or is refused with the reason.
TEST_P(ListChangedSinceSaved, RefusesTheReplayOfAnotherList) {
  const TestFolder folder("grelvin-session-list");
  const std::string list = folder.path("list.txt");
  const std::string session = folder.path("session.keys");
  std::ofstream(list) << "banana Fruit\npapaya Fruit\n";
  const ProgramResult saved = runProgram({{GRELVIN_BINARY, "--headless", "--puzzles", list,
                                           "--keys", "{Space}xa{Enter}", "--save-keys", session},
                                          {},
                                          60});
  ASSERT_EQ(saved.exitStatus, 0) << saved.standardError;
  std::string script = contentsOf(session);
  const std::string content = "{puzzles-content ";
  ASSERT_NE(script.find(content), std::string::npos) << script;
  if (!GetParam().sessionNamesTheContent) {
    // Removes the entry up to and including its line end: with the entry at 40 and the line end at
    // 75, 75 + 1 - 40 = 36 characters go. The check above matters, since erase throws when the
    // entry is not found.
    script.erase(script.find(content),
                 script.find('\n', script.find(content)) + 1 - script.find(content));
    std::ofstream(session) << script;
  }
  // Must follow the first run: written earlier, this list would be the one the session was saved
  // with.
  std::ofstream(list) << GetParam().listAtReplay;
  const ProgramResult replay =
      runProgram({{GRELVIN_BINARY, "--headless", "--keys-file", session}, {}, 60});
  EXPECT_EQ(replay.exitStatus, GetParam().replayStatus);
  std::string expectedError = GetParam().standardError;
  if (const std::size_t mark = expectedError.find("@LIST@"); mark != std::string::npos) {
    // 6 is the length of @LIST@. Texts without the mark, such as the empty ones, are compared as
    // they stand.
    expectedError.replace(mark, 6, list);
  }
  EXPECT_EQ(replay.standardError, expectedError);
}

// The second case has a comment, CRLF line ends, capitals and a tab but the same two puzzles, so
// the puzzles read must count and not the bytes. A changed word is refused with status 2, yet
// passes when the session has no content entry to compare with.
INSTANTIATE_TEST_SUITE_P(
    Lists, ListChangedSinceSaved,
    ::testing::Values(
        ListChangeCase{"TheSameList", "banana Fruit\npapaya Fruit\n", true, 0, ""},
        ListChangeCase{"TheSameListWrittenAnotherWay", "# mine\r\nBANANA\tFruit\r\npapaya Fruit\n",
                       true, 0, ""},
        ListChangeCase{"AnotherList", "banana Fruit\nmango Fruit\n", true, 2,
                       "grelvin: the puzzle list '@LIST@' has changed since the session was "
                       "saved, and the replay would play another game\n"},
        ListChangeCase{"AnOlderSessionPlaysOn", "banana Fruit\nmango Fruit\n", false, 0, ""}),
    [](const ::testing::TestParamInfo<ListChangeCase>& info) {
      return std::string(info.param.name);
    });

TEST(SavedSessionFailure, IsSaidWithStatus1AndTheGameStillEnds) {
  const std::filesystem::path folder = makeTestFolder("grelvin-session-fail");
  // The parent folder is never created, so there is nowhere to write the session file.
  const std::string missing = (folder / "no-such-folder" / "session.keys").string();
  const ProgramResult result = runProgram(
      {{GRELVIN_BINARY, "--headless", "--keys", "{Space}", "--save-keys", missing}, {}, 60});
  std::filesystem::remove_all(folder);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_TRUE(result.standardError.starts_with("grelvin: cannot save the keys: "))
      << result.standardError;
}

}  // namespace
}  // namespace grelvin
