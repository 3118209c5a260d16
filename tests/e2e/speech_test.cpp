// Speech in the window: a two-player game played in the window on an X server of the test's own
// speaks its lines through a speech-dispatcher daemon of the test's own, whose output module
// writes what it is given to speak into a file. The spoken lines must be the narration's lines,
// in order, to the end of the game (a new turn may cut short what was still waiting to be
// spoken). Without Xvfb and xdotool, or where the daemon cannot start, the test is skipped with
// the reason.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/run_program.h"
#include "support/speech_recorder.h"
#include "support/test_folder.h"
#include "support/x_server.h"

namespace grelvin {
namespace {

constexpr double kStepSeconds = 20.0;

using Environment = std::map<std::string, std::optional<std::string>>;

// Words as the speech module receives them (it cuts lines at full stops, and may drop marks):
// letters and digits, lower case.
std::string comparable(const std::string& line) {
  std::string kept;
  for (const char character : line) {
    if (std::isalnum(static_cast<unsigned char>(character)) != 0) {
      kept += static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    } else if (!kept.empty() && kept.back() != ' ') {
      kept += ' ';
    }
  }
  while (!kept.empty() && kept.back() == ' ') {
    kept.pop_back();
  }
  return kept;
}

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> found;
  std::istringstream stream(comparable(text));
  std::string word;
  while (stream >> word) {
    found.push_back(word);
  }
  return found;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

class Speech : public testing::Test {
 protected:
  void SetUp() override { folder_ = makeTestFolder("grelvin-speech"); }
  void TearDown() override {
    speech_.reset();  // before its folder goes
    std::filesystem::remove_all(folder_);
  }

  std::filesystem::path folder_;
  std::optional<SpeechRecorder> speech_;
};

TEST_F(Speech, TheLinesOfAWindowGameArriveAtSpeechDispatcherInOrder) {
  if (!onPath("Xvfb") || !onPath("xdotool")) {
    GTEST_SKIP() << "needs Xvfb and xdotool";
  }
  if (!onPath("speech-dispatcher")) {
    GTEST_SKIP() << "needs speech-dispatcher (Debian package speech-dispatcher)";
  }
  speech_.emplace(folder_);
  if (const std::string why = speech_->start(); !why.empty()) {
    GTEST_SKIP() << why;
  }
  XServer server;
  ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
  const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
  const Environment environment = {
      {"DISPLAY", server.name()},
      {"SDL_VIDEODRIVER", "x11"},
      {"SDL_AUDIODRIVER", "dummy"},
      {"WAYLAND_DISPLAY", std::nullopt},
      {"SPEECHD_ADDRESS", speech_->address()},
      {"ASAN_OPTIONS",
       std::string(sanitizerOptions != nullptr ? sanitizerOptions : "") + ":detect_leaks=0"}};
  RunningProgram game({{GRELVIN_BINARY, "--speak", "--narration", "-"}, environment, 120});
  const ProgramResult search = runProgram(
      {{"xdotool", "search", "--sync", "--onlyvisible", "--pid", std::to_string(game.pid())},
       environment,
       10});
  ASSERT_EQ(search.exitStatus, 0) << game.errorSoFar();
  const std::string window = search.standardOutput.substr(0, search.standardOutput.find('\n'));

  // Each step waits for the line the player hears, then presses the keys that answer it.
  const std::vector<std::pair<std::string, std::vector<std::string>>> steps = {
      {"Selected: 1Plyr Game", {"Down"}},
      {"Selected: 2Plyr Game", {"space"}},
      {"Press Any Key To Continue..", {"space"}},
      {"Amount of Letters In Word (5 - 10):", {"5", "Return"}},
      {"Input 1st letter:", {"r", "Return"}},
      {"Input 2nd letter:", {"o", "Return"}},
      {"Input 3rd letter:", {"c", "Return"}},
      {"Input 4th letter:", {"k", "Return"}},
      {"Input 5th letter:", {"y", "Return"}},
      {"Is this correct? (yes/no):", {"y", "Return"}},
      {"Input Category:", {"m", "o", "v", "i", "e", "Return"}},
      {"Input Amount of Guesses (5-10):", {"5", "Return"}},
      {"Press Any Key To Start The Game...", {"space"}},
  };
  const auto waitForLine = [&](const std::string& line, std::size_t count) {
    for (double waited = 0; waited < kStepSeconds; waited += 0.05) {
      if (occurrences(game.outputSoFar(), line + "\n") >= count || !game.running()) {
        break;
      }
      game.runFor(0.05);
    }
    ASSERT_GE(occurrences(game.outputSoFar(), line + "\n"), count)
        << "no '" << line << "' in:\n"
        << game.outputSoFar() << game.errorSoFar();
  };
  const auto press = [&](const std::vector<std::string>& keys) {
    std::vector<std::string> command = {"xdotool", "windowfocus", "--sync", window, "key"};
    command.insert(command.end(), keys.begin(), keys.end());
    ASSERT_EQ(runProgram({command, environment, 30}).exitStatus, 0);
  };
  for (const auto& [line, keys] : steps) {
    ASSERT_NO_FATAL_FAILURE(waitForLine(line, 1));
    ASSERT_NO_FATAL_FAILURE(press(keys));
  }
  std::size_t turn = 0;
  for (const char* letter : {"r", "o", "c", "k", "y"}) {
    ASSERT_NO_FATAL_FAILURE(waitForLine("Letter:", ++turn));
    ASSERT_NO_FATAL_FAILURE(press({letter, "Return"}));
  }
  ASSERT_NO_FATAL_FAILURE(waitForLine("Would you like to play again? (yes/no):", 1));
  // The player answers once the question has been heard.
  speech_->spokenOnce(
      [](const std::string& said) {
        return comparable(said).find("play again yes no") != std::string::npos;
      },
      kStepSeconds);
  ASSERT_NO_FATAL_FAILURE(press({"n", "Return"}));
  const ProgramResult played = game.finish();
  ASSERT_EQ(played.exitStatus, 0) << played.standardError;
  EXPECT_EQ(played.standardError.find("speech is off"), std::string::npos) << played.standardError;

  const std::vector<std::string> narrated = words(played.standardOutput);
  const std::vector<std::string> heard = words(speech_->spokenOnce(
      [](const std::string& said) {
        const std::vector<std::string> spoken = words(said);
        return !spoken.empty() && spoken.back() == "n";
      },
      kStepSeconds));
  // What was heard is the narration in its order, the ending complete.
  auto next = narrated.begin();
  for (const std::string& word : heard) {
    next = std::find(next, narrated.end(), word);
    ASSERT_NE(next, narrated.end()) << "heard out of order or never narrated: " << word;
    ++next;
  }
  const std::vector<std::string> ending =
      words(played.standardOutput.substr(played.standardOutput.find("The answer was: rocky")));
  ASSERT_GE(heard.size(), ending.size());
  EXPECT_EQ(std::vector<std::string>(heard.end() - static_cast<long>(ending.size()), heard.end()),
            ending);
  EXPECT_GT(heard.size(), ending.size() + 50) << "little was heard before the ending";
}

}  // namespace
}  // namespace grelvin
