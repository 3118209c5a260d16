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
