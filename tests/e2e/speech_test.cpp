// Speech in the window, heard through Debian's own voice: speech-dispatcher with its espeak-ng
// module, playing into a PulseAudio null sink in real time, both with their configuration in the
// test's folder. Keys go to the window as a player presses them, each once the voice has gone
// quiet; the daemon's log tells which lines it was given, which it spoke to their end and which
// it stopped. A speech service that accepts the connection and never answers costs the game
// nothing. Without the programs, or where the daemon cannot start, the tests are skipped with
// the reason.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/run_program.h"
#include "support/test_folder.h"
#include "support/x_server.h"

namespace grelvin {
namespace {

// The longest a line the game says may wait to be queued and spoken, at the voice's rate.
constexpr double kQuietSeconds = 60.0;
constexpr double kLookAgainSeconds = 0.05;
constexpr double kStartSeconds = 20.0;
// From a close to the game's end.
constexpr double kCloseSeconds = 3.0;

using Environment = std::map<std::string, std::optional<std::string>>;

std::string sanitizerOptions() {
  const char* options = std::getenv("ASAN_OPTIONS");
  return std::string(options != nullptr ? options : "") + ":detect_leaks=0";
}

// What the daemon's log says so far: the lines queued, in order, and how many were begun,
// ended and stopped.
struct DaemonLog {
  std::vector<std::string> queued;
  int begun = 0;
  int ended = 0;
  int stopped = 0;
  std::size_t readBytes = 0;
  std::string partLine;

  void readMore(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    file.seekg(static_cast<std::streamoff>(readBytes));
    std::ostringstream bytes;
    bytes << file.rdbuf();
    const std::string more = bytes.str();
    readBytes += more.size();
    partLine += more;
    for (std::size_t end = partLine.find('\n'); end != std::string::npos;
         end = partLine.find('\n')) {
      const std::string line = partLine.substr(0, end);
      partLine.erase(0, end + 1);
      const std::string queueing = "Queueing message |";
      if (const std::size_t at = line.find(queueing); at != std::string::npos) {
        const std::size_t start = at + queueing.size();
        queued.push_back(line.substr(start, line.rfind('|') - start));
      } else if (line.ends_with("speechd:     got begin")) {
        ++begun;
      } else if (line.ends_with("speechd:     got end")) {
        ++ended;
      } else if (line.ends_with("speechd:     got stop")) {
        ++stopped;
      }
    }
  }
  bool quiet() const { return ended + stopped == static_cast<int>(queued.size()); }
};

class Speech : public testing::Test {
 protected:
  void SetUp() override { folder_ = makeTestFolder("grelvin-speech"); }
  void TearDown() override {
    daemon_.reset();  // before their folder goes
    pulse_.reset();
    std::filesystem::remove_all(folder_);
  }

  // "" when the voice is ready to speak, else why not.
  std::string startVoice() {
    for (const char* program : {"Xvfb", "xdotool", "speech-dispatcher", "pulseaudio"}) {
      if (!onPath(program)) {
        return std::string("needs ") + program;
      }
    }
    const std::filesystem::path module = "/etc/speech-dispatcher/modules/espeak-ng.conf";
    if (!std::filesystem::exists(module)) {
      return "needs speech-dispatcher's espeak-ng module (speech-dispatcher-espeak-ng)";
    }
    const std::filesystem::path pulse = folder_ / "pulse";
    std::filesystem::create_directories(pulse);
    // The tests' programs get no configuration folder by default; PulseAudio needs one.
    const Environment audio = {{"HOME", folder_.string()},
                               {"XDG_CONFIG_HOME", (folder_ / "config").string()},
                               {"XDG_RUNTIME_DIR", pulse.string()},
                               {"PULSE_SERVER", "unix:" + (pulse / "native").string()}};
    pulse_.emplace(ProgramLaunch{
        {"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "-L",
         "module-native-protocol-unix socket=" + (pulse / "native").string() + " auth-anonymous=1",
         "-L", "module-null-sink"},
        audio,
        900});
    if (!waitFor(*pulse_, pulse / "native")) {
      return "PulseAudio did not start: " + pulse_->errorSoFar();
    }
    const std::filesystem::path configuration = folder_ / "configuration";
    std::filesystem::create_directories(configuration / "modules");
    std::filesystem::create_directories(folder_ / "log");
    std::filesystem::copy_file(module, configuration / "modules" / "espeak-ng.conf");
    // A brisk rate, as listeners used to the voice set it, so that the session takes two minutes.
    std::ofstream(configuration / "speechd.conf")
        << "LogLevel 5\n"
        << "LogDir \"" << (folder_ / "log").string() << "\"\n"
        << "AddModule \"espeak-ng\" \"sd_espeak-ng\" \"espeak-ng.conf\"\n"
        << "DefaultModule espeak-ng\n"
        << "DefaultLanguage \"en\"\n"
        << "DefaultRate 60\n"
        << "AudioOutputMethod \"pulse\"\n";
    daemon_.emplace(ProgramLaunch{{"speech-dispatcher", "--run-single", "--timeout", "0",
                                   "--config-dir", configuration.string(), "--communication-method",
                                   "unix_socket", "--socket-path", socket().string()},
                                  audio,
                                  900});
    if (!waitFor(*daemon_, socket())) {
      return "speech-dispatcher did not start: " + daemon_->errorSoFar();
    }
    return {};
  }

  static bool waitFor(RunningProgram& program, const std::filesystem::path& socketPath) {
    for (double waited = 0; waited < kStartSeconds && program.running(); waited += 0.05) {
      if (std::filesystem::exists(socketPath)) {
        return true;
      }
      program.runFor(0.05);
    }
    return std::filesystem::exists(socketPath);
  }

  std::filesystem::path socket() const { return folder_ / "speechd.sock"; }
  std::filesystem::path logFile() const { return folder_ / "log" / "speech-dispatcher.log"; }

  Environment gameEnvironment(const XServer& server, const std::filesystem::path& service) const {
    return {{"DISPLAY", server.name()},
            {"SDL_VIDEODRIVER", "x11"},
            {"SDL_AUDIODRIVER", "dummy"},
            {"WAYLAND_DISPLAY", std::nullopt},
            {"SPEECHD_ADDRESS", "unix_socket:" + service.string()},
            {"ASAN_OPTIONS", sanitizerOptions()}};
  }

  std::filesystem::path folder_;
  std::optional<RunningProgram> pulse_;
  std::optional<RunningProgram> daemon_;
};

std::string windowOf(RunningProgram& game, const Environment& environment) {
  const ProgramResult search = runProgram(
      {{"xdotool", "search", "--sync", "--onlyvisible", "--pid", std::to_string(game.pid())},
       environment,
       20});
  return search.standardOutput.substr(0, search.standardOutput.find('\n'));
}

void press(const std::string& window, const std::vector<std::string>& keys,
           const Environment& environment) {
  std::vector<std::string> command = {"xdotool", "windowfocus", "--sync", window, "key"};
  command.insert(command.end(), keys.begin(), keys.end());
  ASSERT_EQ(runProgram({command, environment, 30}).exitStatus, 0);
}

// A whole session heard: a one-player round lost on digits with F2 in it, then a two-player
// game with its entry, won. Every line the daemon was given is spoken to its end; none is
// stopped, by another line or by anything else.
TEST_F(Speech, EveryLineOfAOneAndATwoPlayerGameIsHeardToItsEnd) {
  if (const std::string why = startVoice(); !why.empty()) {
    GTEST_SKIP() << why;
  }
  XServer server;
  ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
  const Environment environment = gameEnvironment(server, socket());
  RunningProgram game(
      {{GRELVIN_BINARY, "--speak", "--stats-file", (folder_ / "statistics").string()},
       environment,
       900});
  const std::string window = windowOf(game, environment);
  ASSERT_FALSE(window.empty()) << game.errorSoFar();

  DaemonLog log;
  // Waits until the voice has said `line` (as the last line it was given, the count-th time)
  // and gone quiet.
  const auto heard = [&](const std::string& line, std::size_t count = 1) {
    for (double waited = 0; waited < kQuietSeconds; waited += kLookAgainSeconds) {
      log.readMore(logFile());
      if (log.quiet() && !log.queued.empty() && log.queued.back() == line &&
          static_cast<std::size_t>(std::count(log.queued.begin(), log.queued.end(), line)) >=
              count) {
        return;
      }
      game.runFor(kLookAgainSeconds);
    }
    FAIL() << "the voice did not say '" << line
           << "' and go quiet; last given: " << (log.queued.empty() ? "nothing" : log.queued.back())
           << "\n"
           << game.errorSoFar();
  };
  const auto step = [&](const std::string& line, const std::vector<std::string>& keys) {
    heard(line);
    if (!testing::Test::HasFatalFailure()) {
      press(window, keys, environment);
    }
  };
  const std::string kPlayAgain = "Would you like to play again? (yes or no):";

  ASSERT_NO_FATAL_FAILURE(step("Selected: 1 player Game", {"space"}));
  ASSERT_NO_FATAL_FAILURE(step("Press Any Key To Start The Game...", {"space"}));
  std::size_t turn = 0;
  for (const char* digit : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}) {
    ASSERT_NO_FATAL_FAILURE(heard("Letter:", ++turn));
    ASSERT_NO_FATAL_FAILURE(press(window, {digit, "Return"}, environment));
    if (turn == 2) {
      ASSERT_NO_FATAL_FAILURE(heard("Letter:", ++turn));
      ASSERT_NO_FATAL_FAILURE(press(window, {"F2"}, environment));
    }
    for (double waited = 0; waited < kQuietSeconds; waited += kLookAgainSeconds) {
      log.readMore(logFile());
      if (log.quiet() && !log.queued.empty() &&
          (log.queued.back() == "Letter:" || log.queued.back() == kPlayAgain)) {
        break;
      }
      game.runFor(kLookAgainSeconds);
    }
    if (log.queued.back() == kPlayAgain) {
      break;
    }
  }
  ASSERT_NO_FATAL_FAILURE(step(kPlayAgain, {"y", "Return"}));
  ASSERT_NO_FATAL_FAILURE(step("Selected: 1 player Game", {"Down"}));
  ASSERT_NO_FATAL_FAILURE(step("Selected: 2 player Game", {"space"}));
  ASSERT_NO_FATAL_FAILURE(step("Press Any Key To Continue..", {"space"}));
  ASSERT_NO_FATAL_FAILURE(step("Amount of Letters In Word (5 to 10):", {"5", "Return"}));
  const std::vector<std::string> ordinals = {"1st", "2nd", "3rd", "4th", "5th"};
  const std::string word = "rocky";
  for (std::size_t letter = 0; letter < word.size(); ++letter) {
    ASSERT_NO_FATAL_FAILURE(
        step("Input " + ordinals[letter] + " letter:", {std::string(1, word[letter]), "Return"}));
  }
  ASSERT_NO_FATAL_FAILURE(step("Is this correct? (yes or no):", {"y", "Return"}));
  ASSERT_NO_FATAL_FAILURE(step("Input Category:", {"m", "o", "v", "i", "e", "Return"}));
  ASSERT_NO_FATAL_FAILURE(step("Input Amount of Guesses (5 to 10):", {"5", "Return"}));
  ASSERT_NO_FATAL_FAILURE(step("Press Any Key To Start The Game...", {"space"}));
  for (const char letter : word) {
    ASSERT_NO_FATAL_FAILURE(step("Letter:", {std::string(1, letter), "Return"}));
  }
  ASSERT_NO_FATAL_FAILURE(step(kPlayAgain, {"n", "Return"}));
  const ProgramResult played = game.finish();
  EXPECT_EQ(played.exitStatus, 0) << played.standardError;
  EXPECT_EQ(played.standardError.find("speech is off"), std::string::npos) << played.standardError;
  // The player's last key ends the game: what was given by then is spoken to its end.
  for (double waited = 0; waited < kQuietSeconds && !log.quiet(); waited += kLookAgainSeconds) {
    daemon_->runFor(kLookAgainSeconds);
    log.readMore(logFile());
  }

  std::ostringstream given;
  for (const std::string& line : log.queued) {
    given << line << '\n';
  }
  EXPECT_EQ(log.stopped, 0) << given.str();
  EXPECT_EQ(log.begun, static_cast<int>(log.queued.size())) << given.str();
  EXPECT_EQ(log.ended, static_cast<int>(log.queued.size())) << given.str();
  const std::string text = given.str();
  for (const char* line :
       {"Sorry there are no 0's", "Tried so far: 0, 1.", "The puzzle is: rocky",
        "Is this correct? (yes or no):", "There is 1 r's",
        "Grel Vin stands whole under the gallows.", "The rope lengthens and Grel Vin's head sinks.",
        "SORRY YOU LOST!!", "The answer was: rocky", "CONGRATULATIONS!!!!"}) {
    EXPECT_NE(text.find(std::string(line) + "\n"), std::string::npos) << line << " in\n" << text;
  }
  // A turn says what changed: after a miss the guesses left and the figure, not the count of
  // letters or the category, which stay.
  const std::size_t miss = text.find("Sorry there are no 1's\n");
  ASSERT_NE(miss, std::string::npos) << text;
  const std::string turnAfterMiss = text.substr(miss, text.find("Letter:\n", miss) - miss);
  EXPECT_NE(turnAfterMiss.find("guesses left."), std::string::npos) << turnAfterMiss;
  EXPECT_NE(turnAfterMiss.find("Figure: "), std::string::npos) << turnAfterMiss;
  EXPECT_EQ(turnAfterMiss.find("letters in the puzzle."), std::string::npos) << turnAfterMiss;
}

// A service that takes the connection and never answers: the game plays on to the round on the
// player's keys, says once that speech is off, and ends on a close within seconds.
TEST_F(Speech, AServiceThatNeverAnswersCostsTheGameNothing) {
  for (const char* program : {"Xvfb", "xdotool"}) {
    if (!onPath(program)) {
      GTEST_SKIP() << "needs " << program;
    }
  }
  const std::filesystem::path service = folder_ / "silent.sock";
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, service.c_str(), sizeof(address.sun_path) - 1);
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  std::vector<int> accepted;
  std::thread taker([&] {
    for (int taken = ::accept(listener, nullptr, nullptr); taken >= 0;
         taken = ::accept(listener, nullptr, nullptr)) {
      accepted.push_back(taken);
    }
  });
  struct Closer {
    int listener;
    std::thread& taker;
    std::vector<int>& accepted;
    ~Closer() {
      ::shutdown(listener, SHUT_RDWR);
      taker.join();
      ::close(listener);
      for (const int taken : accepted) {
        ::close(taken);
      }
    }
  } closer{listener, taker, accepted};

  XServer server;
  ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
  const Environment environment = gameEnvironment(server, service);
  RunningProgram game({{GRELVIN_BINARY, "--speak", "--narration", "-", "--stats-file",
                        (folder_ / "statistics").string()},
                       environment,
                       120});
  const std::string window = windowOf(game, environment);
  ASSERT_FALSE(window.empty()) << game.errorSoFar();
  ASSERT_TRUE(game.waitForOutput("Selected: 1Plyr Game\n", kStartSeconds)) << game.errorSoFar();
  ASSERT_NO_FATAL_FAILURE(press(window, {"space"}, environment));
  ASSERT_TRUE(game.waitForOutput("Press Any Key To Start The Game...\n", kStartSeconds));
  ASSERT_NO_FATAL_FAILURE(press(window, {"space"}, environment));
  ASSERT_TRUE(game.waitForOutput("Letter:\n", kStartSeconds)) << game.outputSoFar();
  ASSERT_TRUE(game.waitForError("speech is off", kStartSeconds)) << game.errorSoFar();

  const double closedAt = game.secondsSinceStart();
  ASSERT_EQ(runProgram({{"xdotool", "windowclose", window}, environment, 30}).exitStatus, 0);
  const ProgramResult result = game.finish();
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_LT(result.elapsedSeconds - closedAt, kCloseSeconds);
  const std::size_t said = result.standardError.find("speech is off");
  EXPECT_EQ(result.standardError.find("speech is off", said + 1), std::string::npos)
      << result.standardError;
}

// The process ids of the speech-dispatcher programs that listen on the socket.
std::vector<pid_t> servicesOn(const std::filesystem::path& service) {
  std::vector<pid_t> found;
  for (const std::filesystem::directory_entry& entry :
       std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    std::ifstream file(entry.path() / "cmdline", std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    const std::string command = bytes.str();
    if (command.find("speech-dispatcher") != std::string::npos &&
        command.find(service.string()) != std::string::npos) {
      found.push_back(static_cast<pid_t>(std::stoi(name)));
    }
  }
  return found;
}

// Where no service listens, the game starts one for its speech, and stops it when it ends.
TEST_F(Speech, AServiceTheGameStartedEndsWithTheGame) {
  for (const char* program : {"Xvfb", "xdotool", "speech-dispatcher"}) {
    if (!onPath(program)) {
      GTEST_SKIP() << "needs " << program;
    }
  }
  const std::filesystem::path service = folder_ / "started.sock";
  std::filesystem::create_directories(folder_ / "run");
  XServer server;
  ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
  Environment environment = gameEnvironment(server, service);
  environment["HOME"] = folder_.string();
  environment["XDG_RUNTIME_DIR"] = (folder_ / "run").string();
  RunningProgram game({{GRELVIN_BINARY, "--speak", "--narration", "-", "--stats-file",
                        (folder_ / "statistics").string()},
                       environment,
                       120});
  const std::string window = windowOf(game, environment);
  ASSERT_FALSE(window.empty()) << game.errorSoFar();
  ASSERT_TRUE(game.waitForOutput("Selected: 1Plyr Game\n", kStartSeconds)) << game.errorSoFar();
  for (double waited = 0; waited < kStartSeconds && servicesOn(service).empty();
       waited += kLookAgainSeconds) {
    game.runFor(kLookAgainSeconds);
  }
  ASSERT_FALSE(servicesOn(service).empty()) << "no service started: " << game.errorSoFar();

  const double closedAt = game.secondsSinceStart();
  ASSERT_EQ(runProgram({{"xdotool", "windowclose", window}, environment, 30}).exitStatus, 0);
  const ProgramResult result = game.finish();
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_LT(result.elapsedSeconds - closedAt, kCloseSeconds);
  EXPECT_TRUE(servicesOn(service).empty()) << "the service the game started runs on";
}

}  // namespace
}  // namespace grelvin
