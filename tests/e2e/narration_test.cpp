// The narration of whole headless runs through the real binary: a fixed two-player game reads
// as the transcript kept beside this test, to a file or to standard output; the picture, the
// text and the timing stay what they are without narration; held messages wait for a key.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/test_folder.h"
#include "support/x_server.h"

namespace grelvin {
namespace {

// A two-player game with a refused entry, an out-of-range length, an unclear confirmation, a
// miss, an empty guess, F2, a win and an unclear answer to the last question.
const std::string kTwoPlayerScript =
    "{Down}{Space}{Space}abc{Enter}4{Enter}5{Enter}r{Enter}o{Enter}c{Enter}k{Enter}y{Enter}"
    "maybe{Enter}yes{Enter}Movie Series{Enter}6{Enter}{Space}e{Enter}{Enter}r{Enter}{F2}"
    "o{Enter}c{Enter}k{Enter}y{Enter}{pause 20}maybe{Enter}{pause 2}n{Enter}";

std::string readWhole(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

class Narration : public testing::Test {
 protected:
  void SetUp() override { folder_ = makeTestFolder("grelvin-narration"); }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  ProgramResult play(std::vector<std::string> options, const std::string& keys) {
    ProgramLaunch launch;
    launch.arguments = {GRELVIN_BINARY, "--headless", "--keys", keys};
    launch.arguments.insert(launch.arguments.end(), options.begin(), options.end());
    ProgramResult result = runProgram(launch);
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    return result;
  }

  std::string file(const std::string& name) const { return (folder_ / name).string(); }

  std::filesystem::path folder_;
};

TEST_F(Narration, OfAFixedGameReadsAsTheKeptTranscriptInAFileAndOnStandardOutput) {
  const std::string kept =
      readWhole(std::filesystem::path(GRELVIN_SOURCE_DIR) / "tests/e2e/narration_transcript.txt");
  ASSERT_FALSE(kept.empty());
  play({"--narration", file("narration.txt")}, kTwoPlayerScript);
  EXPECT_EQ(readWhole(file("narration.txt")), kept);
  EXPECT_EQ(play({"--narration", "-"}, kTwoPlayerScript).standardOutput, kept);
}

// Narration adds words, never a pixel or a tick: the recording, the last picture and the text
// are byte for byte those of the same keys without it.
TEST_F(Narration, ChangesNoPixelAndNoTickOfTheGame) {
  const auto outputsOf = [&](const std::string& run, std::vector<std::string> options) {
    for (const char* output : {"--record", "--screenshot", "--text-dump"}) {
      options.push_back(output);
      options.push_back(file(run + output));
    }
    play(options, "{Space}x" + kTwoPlayerScript.substr(kTwoPlayerScript.find("{Space}e")));
    std::string bytes;
    for (const char* output : {"--record", "--screenshot", "--text-dump"}) {
      bytes += readWhole(file(run + output));
    }
    return bytes;
  };
  const std::string plain = outputsOf("plain", {});
  ASSERT_GT(plain.size(), 1000U);
  EXPECT_EQ(outputsOf("narrated", {"--narration", file("narration.txt")}), plain);
}

// A held message stays until a key comes, and that key goes on to the next entry; without the
// option the message goes after its second and the next turn asks again.
TEST_F(Narration, HeldMessagesWaitForAKeyWhichTheNextEntryReceives) {
  struct Case {
    std::vector<std::string> options;
    std::string keys;
    std::string row21;  // the text dump's row of the round's message, trailing blanks dropped
  };
  const std::vector<Case> cases = {
      {{}, "{Space}xq{Enter}", ""},
      {{"--hold-messages"}, "{Space}xq{Enter}", "Sorry there are no q's"},
      {{"--hold-messages"}, "{Space}xq{Enter}{pause 30}j{Enter}", "Sorry there are no j's"},
  };
  for (const Case& test : cases) {
    std::vector<std::string> options = test.options;
    options.insert(options.end(), {"--text-dump", file("text.txt")});
    play(options, test.keys);
    std::istringstream rows(readWhole(file("text.txt")));
    std::string row;
    for (int number = 1; number <= 21; ++number) {
      std::getline(rows, row);
    }
    row.erase(row.find_last_not_of(' ') + 1);
    EXPECT_EQ(row, test.row21) << test.keys;
  }
}

// Today's puzzle is the one of the date asked for, with narration as without: the result line
// names the date and the same outcome.
TEST_F(Narration, PlaysTodaysPuzzleOfTheDateAskedFor) {
  const std::string keys =
      "{Space}0{Enter}1{Enter}2{Enter}3{Enter}4{Enter}5{Enter}6{Enter}7{Enter}8{Enter}9{Enter}"
      "{pause 20}n{Enter}";
  const auto resultLine = [](const std::string& output) {
    const std::size_t start = output.find("Grel Vin 2026-03-05: ");
    return start == std::string::npos ? std::string("none in:\n" + output)
                                      : output.substr(start, output.find('\n', start) - start);
  };
  const std::string plain =
      resultLine(play({"--daily", "--date", "2026-03-05"}, keys).standardOutput);
  EXPECT_EQ(plain.rfind("Grel Vin 2026-03-05: lost", 0), 0U) << plain;
  for (const std::vector<std::string>& narrated : {std::vector<std::string>{"--narration", "-"},
                                                   std::vector<std::string>{"--hold-messages"}}) {
    std::vector<std::string> options = {"--daily", "--date", "2026-03-05"};
    options.insert(options.end(), narrated.begin(), narrated.end());
    EXPECT_EQ(resultLine(play(options, keys).standardOutput), plain);
  }
}

// A reader of the narration that goes away ends the narration alone: the game plays to its end,
// says so once, writes its screenshot and counts its round.
TEST_F(Narration, ToAReaderThatGoesAwayStopsWhileTheGamePlaysOnAndWritesEverything) {
  // Forty games say more than a pipe holds, so the game is still saying them when the reader
  // goes: it cannot finish into the pipe's buffer before head has gone.
  const std::string game =
      "{Space}0{Enter}1{Enter}2{Enter}3{Enter}4{Enter}5{Enter}6{Enter}7{Enter}8{Enter}9{Enter}"
      "{pause 20}";
  std::string keys = "{Space}";
  for (int played = 1; played < 40; ++played) {
    keys += game + "y{Enter}";
  }
  keys += game + "n{Enter}";
  const std::string command = std::string("'") + GRELVIN_BINARY +
                              "' --headless --narration - --keys '" + keys + "' --screenshot '" +
                              file("shot.png") + "' --stats-file '" + file("statistics") +
                              "' | head -1; exit ${PIPESTATUS[0]}";
  ProgramLaunch launch;
  launch.arguments = {"bash", "-c", command};
  const ProgramResult result = runProgram(launch);
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardOutput, "G R E L V I N\n");
  const std::string gone = "the narration's reader has gone";
  const std::size_t said = result.standardError.find(gone);
  EXPECT_NE(said, std::string::npos) << result.standardError;
  EXPECT_EQ(result.standardError.find(gone, said + 1), std::string::npos) << result.standardError;
  EXPECT_TRUE(std::filesystem::file_size(file("shot.png")) > 0);
  EXPECT_NE(readWhole(file("statistics")).find("built-in\t"), std::string::npos)
      << readWhole(file("statistics"));
}

// On a terminal the handover to the solver clears the screen and its scrollback, so that the
// setter's word cannot be read there; the lines after it are the title screen's.
TEST_F(Narration, OnATerminalClearsTheScreenAndScrollbackAtTheHandover) {
  if (!onPath("script")) {
    GTEST_SKIP() << "needs script (Debian package bsdutils) for a terminal";
  }
  const std::string command = std::string("'") + GRELVIN_BINARY +
                              "' --headless --narration - --keys '" + kTwoPlayerScript + "'";
  ProgramLaunch launch;
  launch.arguments = {"script", "--quiet", "--return", "--command", command, "/dev/null"};
  const ProgramResult result = runProgram(launch);
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  const std::string& terminal = result.standardOutput;
  const std::size_t cleared = terminal.find("\x1b[H\x1b[2J\x1b[3J");
  ASSERT_NE(cleared, std::string::npos) << terminal;
  EXPECT_LT(terminal.find("The puzzle is: rocky"), cleared);
  EXPECT_EQ(terminal.find("Welcome To Grel Vin"), terminal.find_first_not_of("\r\n", cleared + 11));
  EXPECT_EQ(terminal.find("\x1b[", cleared + 11), std::string::npos) << "cleared once";
}

// A narration file that cannot be written costs no game: the run stops before it starts.
TEST_F(Narration, ToAFileThatCannotBeWrittenStopsTheRunBeforeItStarts) {
  ProgramLaunch launch;
  launch.arguments = {GRELVIN_BINARY, "--headless",  "--keys",
                      "{Space}x",     "--narration", file("no such folder/narration.txt")};
  const ProgramResult result = runProgram(launch);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.standardError.find("cannot write the narration"), std::string::npos)
      << result.standardError;
  EXPECT_FALSE(std::filesystem::exists(file("no such folder")));
}

}  // namespace
}  // namespace grelvin
