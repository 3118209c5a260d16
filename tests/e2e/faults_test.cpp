// Faults around the game program: no sound device, no display, the window closed on every
// screen, SIGTERM and SIGINT, a malformed key script or option. Each ends in a known way: a
// silent game with one warning, one clear line and status 1, status 0 at once, status 2 with a
// message naming the fault.
//
// The windowed runs use SDL's offscreen video driver where no keys are needed, and an X server
// of their own (Xvfb, with keys sent by xdotool) to reach the other screens; without those
// programs the tests that need them are skipped.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/conformance.h"
#include "support/run_program.h"
#include "support/test_folder.h"
#include "support/x_server.h"

namespace grelvin {
namespace {

// How soon the program must be gone after the window was closed or a signal came.
constexpr double kPromptExitSeconds = 1.0;
// Time for the game to reach its first screen, and for a screen to settle after the keys.
constexpr double kStartSeconds = 10.0;
constexpr double kSettleSeconds = 0.5;

std::vector<std::string> lines(std::string_view text) {
  std::vector<std::string> result;
  std::istringstream stream{std::string(text)};
  for (std::string line; std::getline(stream, line);) {
    result.push_back(line);
  }
  return result;
}

using Environment = std::map<std::string, std::optional<std::string>>;

// The environment of a windowed game. In a sanitizer build the leak check is off: SDL unloads
// the graphics libraries it loaded (EGL, Mesa, Xlib) at the end, and what their globals still
// held then shows up as leaks from unknown modules. The game's own code is checked for leaks
// in the headless soak (scripts/soak.sh).
Environment windowed(Environment environment) {
  const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
  environment["ASAN_OPTIONS"] =
      std::string(sanitizerOptions != nullptr ? sanitizerOptions : "") + ":detect_leaks=0";
  return environment;
}

// A windowed game that needs no screen: SDL's offscreen video driver.
Environment offscreen(std::optional<std::string> audioDriver = "dummy") {
  return windowed({{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", audioDriver}});
}

// Waits until the game can take the signal as a quit event, sends it, and returns the end.
ProgramResult signalledAfterStart(RunningProgram& game, int signalNumber,
                                  double* secondsToExit = nullptr) {
  EXPECT_TRUE(game.waitUntilHandling(signalNumber, kStartSeconds)) << game.errorSoFar();
  game.runFor(kSettleSeconds);  // the menu pulses, its silent timing tones included
  EXPECT_TRUE(game.running()) << game.errorSoFar();
  const double sentAt = game.secondsSinceStart();
  game.sendSignal(signalNumber);
  ProgramResult result = game.finish();
  if (secondsToExit != nullptr) {
    *secondsToExit = result.elapsedSeconds - sentAt;
  }
  return result;
}

// --- No sound device, no display --------------------------------------------------------------

TEST(Faults, WithoutASoundDeviceTheGameRunsSilentAndSaysSoOnce) {
  RunningProgram game({{GRELVIN_BINARY}, offscreen("no-such-audio-driver"), 30});
  EXPECT_TRUE(game.waitForError("\n", kStartSeconds));
  double secondsToExit = 0;
  const ProgramResult result = signalledAfterStart(game, SIGTERM, &secondsToExit);
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_LT(secondsToExit, kPromptExitSeconds);
  const std::vector<std::string> warning = lines(result.standardError);
  ASSERT_EQ(warning.size(), 1u) << result.standardError;
  EXPECT_TRUE(warning[0].starts_with("grelvin: no audio device")) << warning[0];
  EXPECT_NE(warning[0].find("without sound"), std::string::npos) << warning[0];
}

TEST(Faults, MutedTheGameSaysNothingAboutSound) {
  RunningProgram game({{GRELVIN_BINARY, "--mute"}, offscreen("no-such-audio-driver"), 30});
  const ProgramResult result = signalledAfterStart(game, SIGTERM);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardError, "");
}

struct NoDisplayCase {
  const char* name;
  Environment environment;
};

void PrintTo(const NoDisplayCase& noDisplay, std::ostream* out) {
  *out << noDisplay.name;
}

class NoDisplay : public testing::TestWithParam<NoDisplayCase> {};

TEST_P(NoDisplay, OneClearLinePointingToHeadlessAndStatus1) {
  const ProgramResult result = runProgram({{GRELVIN_BINARY}, windowed(GetParam().environment), 30});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.standardOutput, "");
  const std::vector<std::string> message = lines(result.standardError);
  ASSERT_EQ(message.size(), 1u) << result.standardError;
  EXPECT_TRUE(message[0].starts_with("grelvin: cannot open a display")) << message[0];
  EXPECT_NE(message[0].find("--headless"), std::string::npos) << message[0];
}

INSTANTIATE_TEST_SUITE_P(
    Faults, NoDisplay,
    testing::Values(NoDisplayCase{"UnknownVideoDriver", {{"SDL_VIDEODRIVER", "no-such-driver"}}},
                    NoDisplayCase{"X11WithoutDisplay",
                                  {{"SDL_VIDEODRIVER", "x11"},
                                   {"DISPLAY", std::nullopt},
                                   {"WAYLAND_DISPLAY", std::nullopt}}},
                    NoDisplayCase{"X11ServerNotThere",
                                  {{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", ":9999"}}}),
    [](const testing::TestParamInfo<NoDisplayCase>& info) { return info.param.name; });

// --- Signals ------------------------------------------------------------------------------------

class Signals : public testing::TestWithParam<int> {};

TEST_P(Signals, EndTheGameAtOnceWithStatus0) {
  RunningProgram game({{GRELVIN_BINARY}, offscreen(), 30});
  double secondsToExit = 0;
  const ProgramResult result = signalledAfterStart(game, GetParam(), &secondsToExit);
  EXPECT_EQ(result.endingSignal, 0);
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_LT(secondsToExit, kPromptExitSeconds);
  EXPECT_EQ(result.standardError, "");
}

INSTANTIATE_TEST_SUITE_P(Faults, Signals, testing::Values(SIGTERM, SIGINT),
                         [](const testing::TestParamInfo<int>& info) {
                           return info.param == SIGTERM ? "Sigterm" : "Sigint";
                         });

// --- Bad options and key scripts --------------------------------------------------------------

struct BadUsageCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string named;  // what the message must name
};

void PrintTo(const BadUsageCase& usage, std::ostream* out) {
  *out << usage.name;
}

class BadUsage : public testing::TestWithParam<BadUsageCase> {};

TEST_P(BadUsage, Status2AndAMessageNamingTheFault) {
  std::vector<std::string> arguments{GRELVIN_BINARY};
  arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  const ProgramResult result = runProgram({arguments, {{"SDL_VIDEODRIVER", "offscreen"}}, 30});
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_TRUE(result.standardError.starts_with("grelvin: ")) << result.standardError;
  EXPECT_NE(result.standardError.find(GetParam().named), std::string::npos) << result.standardError;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BadUsage,
    testing::Values(
        BadUsageCase{"UnknownOption", {"--fast"}, "--fast"},
        BadUsageCase{"ScaleNotANumber", {"--scale", "big"}, "--scale"},
        BadUsageCase{"ScaleOutOfRange", {"--scale", "0"}, "--scale"},
        BadUsageCase{"KeysWithoutHeadless", {"--keys", "x"}, "--headless"},
        BadUsageCase{"FullscreenHeadless", {"--headless", "--fullscreen"}, "--fullscreen"},
        BadUsageCase{"NegativeUntil", {"--headless", "--until", "-1"}, "--until"},
        BadUsageCase{"UnknownKeyName",
                     {"--headless", "--keys", "ab{Entr}"},
                     "unknown key name '{Entr}' at position 3"},
        BadUsageCase{"UnclosedBrace", {"--headless", "--keys", "{Enter"}, "unclosed '{'"},
        BadUsageCase{"BadPause", {"--headless", "--keys", "{pause soon}x"}, "bad pause 'soon'"},
        BadUsageCase{"NoCodePage437Form", {"--headless", "--keys", "a€"}, "U+20AC"},
        BadUsageCase{"MissingKeysFile",
                     {"--headless", "--keys-file", "/nonexistent/grelvin-keys.txt"},
                     "/nonexistent/grelvin-keys.txt"}),
    [](const testing::TestParamInfo<BadUsageCase>& info) { return info.param.name; });

TEST(Faults, MalformedUtf8InAKeysFileIsNamed) {
  const std::string path = testing::TempDir() + "grelvin-bad-utf8-" + std::to_string(getpid());
  std::ofstream(path, std::ios::binary) << "ab\xC3(";
  const ProgramResult result =
      runProgram({{GRELVIN_BINARY, "--headless", "--keys-file", path}, {}, 30});
  std::filesystem::remove(path);
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.standardError, "grelvin: bad key script: invalid UTF-8 at position 3\n");
}

// --- The window closed on every screen --------------------------------------------------------

enum class Ending { CloseWindow, Sigterm, Sigint };

struct ScreenCase {
  const char* name;
  std::string keys;      // the road to the screen, as a headless key script
  std::string shows;     // a text on that screen, to check the road in a headless run
  double settleSeconds;  // how long after the last key the game is ended
  Ending ending;
};

void PrintTo(const ScreenCase& screen, std::ostream* out) {
  *out << screen.name;
}

// The headless game shows the screen the keys lead to, at that time after the last key. The
// keys come 100 virtual seconds apart, each read when it comes, as a player would type them.
std::string headlessScreenAfter(const ScreenCase& screen) {
  std::string spacedKeys;
  double lastKeySeconds = 0;
  for (std::size_t at = 0; at < screen.keys.size();) {
    const std::size_t length =
        screen.keys[at] == '{' ? screen.keys.find('}', at) - at + 1 : std::size_t{1};
    spacedKeys += "{pause 100}" + screen.keys.substr(at, length);
    lastKeySeconds += 100;
    at += length;
  }
  const std::string dump =
      testing::TempDir() + "grelvin-screen-" + std::to_string(getpid()) + ".txt";
  const ProgramResult result =
      runProgram({{GRELVIN_BINARY, "--headless", "--keys", spacedKeys, "--until",
                   std::to_string(lastKeySeconds + screen.settleSeconds), "--text-dump", dump},
                  {},
                  30});
  std::ifstream file(dump, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::filesystem::remove(dump);
  EXPECT_EQ(result.exitStatus, 0);
  return text;
}

class EveryScreen : public testing::TestWithParam<ScreenCase> {};

// The game runs in a window on an X server of its own; xdotool types the road to the screen,
// then the window gets the close request or the process a signal.
TEST_P(EveryScreen, EndsTheGameAtOnceWithStatus0) {
  const ScreenCase& screen = GetParam();
  EXPECT_NE(headlessScreenAfter(screen).find(screen.shows), std::string::npos)
      << "the keys do not lead to the screen";
  if (!onPath("Xvfb") || !onPath("xdotool")) {
    GTEST_SKIP() << "needs Xvfb and xdotool";
  }
  XServer xServer;
  ASSERT_FALSE(xServer.name().empty()) << "Xvfb did not start";
  XClient client(xServer.name());
  ASSERT_TRUE(client.connected()) << "no connection to Xvfb";
  const Environment environment = windowed({{"DISPLAY", xServer.name()},
                                            {"SDL_VIDEODRIVER", "x11"},
                                            {"SDL_AUDIODRIVER", "dummy"},
                                            {"WAYLAND_DISPLAY", std::nullopt}});

  RunningProgram game({{GRELVIN_BINARY}, environment, 120});
  ASSERT_TRUE(game.waitUntilHandling(SIGTERM, kStartSeconds)) << game.errorSoFar();
  const ProgramResult search = runProgram(
      {{"xdotool", "search", "--sync", "--onlyvisible", "--pid", std::to_string(game.pid())},
       environment,
       kStartSeconds});
  ASSERT_EQ(search.exitStatus, 0) << search.standardError;
  const std::string windowId = lines(search.standardOutput).at(0);

  std::vector<std::string> typing{"xdotool", "windowfocus", "--sync", windowId};
  if (!screen.keys.empty()) {
    typing.insert(typing.end(), {"key", "--delay", "60"});
    for (const std::string& key : scriptKeys(screen.keys)) {
      typing.push_back(xdotoolKeyName(key));
    }
  }
  const ProgramResult typed = runProgram({typing, environment, 60});
  ASSERT_EQ(typed.exitStatus, 0) << typed.standardError;
  game.runFor(screen.settleSeconds);
  ASSERT_TRUE(game.running()) << "the game ended before it was closed";

  const double endedAt = game.secondsSinceStart();
  switch (screen.ending) {
    case Ending::CloseWindow:
      ASSERT_TRUE(client.requestClose(std::stoul(windowId)));
      break;
    case Ending::Sigterm:
      game.sendSignal(SIGTERM);
      break;
    case Ending::Sigint:
      game.sendSignal(SIGINT);
      break;
  }
  const ProgramResult result = game.finish();
  EXPECT_EQ(result.endingSignal, 0);
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_LT(result.elapsedSeconds - endedAt, kPromptExitSeconds);
}

const std::string kTwoPlayer = "{Down}{Space}";
const std::string kCoffee = "6{Enter}c{Enter}o{Enter}f{Enter}f{Enter}e{Enter}e{Enter}";
const std::string kToAllowance = kTwoPlayer + "x" + kCoffee + "yes{Enter}drinks{Enter}";
const std::string kToRound = kToAllowance + "7{Enter}x";
const std::string kToWin = kToRound + "f{Enter}c{Enter}o{Enter}e{Enter}";
const std::string kToLoss = kToAllowance + "5{Enter}x" + "z{Enter}z{Enter}z{Enter}z{Enter}z{Enter}";

// The endings play for a while: the text comes some seconds in, the play-again prompt after.
constexpr double kIntoAnimationSeconds = 2.5;
constexpr double kWinTextSeconds = 9.5;
constexpr double kAfterWinSeconds = 14;
constexpr double kLossTextSeconds = 4.5;

INSTANTIATE_TEST_SUITE_P(
    Faults, EveryScreen,
    testing::Values(
        ScreenCase{"MenuClosed", "", "1Plyr Game", kSettleSeconds, Ending::CloseWindow},
        ScreenCase{"CreditsClosed", "{Down}{Down}{Space}", "Creds:", kSettleSeconds,
                   Ending::CloseWindow},
        ScreenCase{"DirectionsClosed", kTwoPlayer, "Directions:", kSettleSeconds,
                   Ending::CloseWindow},
        ScreenCase{"LengthPromptClosed", kTwoPlayer + "x", "Amount of Letters", kSettleSeconds,
                   Ending::CloseWindow},
        ScreenCase{"LetterPromptClosed", kTwoPlayer + "x6{Enter}",
                   "Input 1st letter:", kSettleSeconds, Ending::CloseWindow},
        ScreenCase{"ConfirmationClosed", kTwoPlayer + "x" + kCoffee, "Is this correct?",
                   kSettleSeconds, Ending::CloseWindow},
        ScreenCase{"CategoryClosed", kTwoPlayer + "x" + kCoffee + "yes{Enter}",
                   "Input Category:", kSettleSeconds, Ending::CloseWindow},
        ScreenCase{"AllowanceClosed", kToAllowance, "Input Amount of Guesses", kSettleSeconds,
                   Ending::CloseWindow},
        ScreenCase{"TwoPlayerTitleClosed", kToAllowance + "7{Enter}", "Press Any Key To Start",
                   kSettleSeconds, Ending::CloseWindow},
        ScreenCase{"RoundClosed", kToRound, "Letter:", kSettleSeconds, Ending::CloseWindow},
        ScreenCase{"GuessMessageClosed", kToRound + "f{Enter}", "There is 2 f's", 0.3,
                   Ending::CloseWindow},
        ScreenCase{"WinAnimationClosed", kToWin, "", kIntoAnimationSeconds, Ending::CloseWindow},
        ScreenCase{"WinTextClosed", kToWin, "The answer was: coffee", kWinTextSeconds,
                   Ending::CloseWindow},
        ScreenCase{"PlayAgainClosed", kToWin, "Would you like to play again?", kAfterWinSeconds,
                   Ending::CloseWindow},
        ScreenCase{"LossClosed", kToLoss, "SORRY YOU LOST!!", kLossTextSeconds,
                   Ending::CloseWindow},
        ScreenCase{"OnePlayerTitleClosed", "{Space}", "Press Any Key To Start", kSettleSeconds,
                   Ending::CloseWindow},
        ScreenCase{"OnePlayerRoundClosed", "{Space}x", "Letter:", kSettleSeconds,
                   Ending::CloseWindow},
        ScreenCase{"RoundSigterm", kToRound, "Letter:", kSettleSeconds, Ending::Sigterm},
        ScreenCase{"RoundSigint", kToRound, "Letter:", kSettleSeconds, Ending::Sigint},
        ScreenCase{"GuessMessageSigterm", kToRound + "f{Enter}", "There is 2 f's", 0.3,
                   Ending::Sigterm},
        ScreenCase{"WinAnimationSigterm", kToWin, "", kIntoAnimationSeconds, Ending::Sigterm},
        ScreenCase{"WinAnimationSigint", kToWin, "", kIntoAnimationSeconds, Ending::Sigint}),
    [](const testing::TestParamInfo<ScreenCase>& info) { return info.param.name; });

// A display that is there but out of reach because the game may open too few files is not
// reported as a missing display.
// --- Files the window would write over --------------------------------------------------------

// Stands for the test's own folder in the arguments of a case.
constexpr std::string_view kFolderMark = "@DIR@";

struct SharedFileCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string named;  // what the message must say
};

void PrintTo(const SharedFileCase& shared, std::ostream* out) {
  *out << shared.name;
}

class WindowSharedFile : public testing::TestWithParam<SharedFileCase> {};

// The window refuses the run before it opens, and the list is left as it was.
TEST_P(WindowSharedFile, IsRefusedBeforeAnythingIsWritten) {
  const TestFolder folder("grelvin-window-shared");
  const auto inFolder = [&folder](std::string text) {
    for (std::size_t at; (at = text.find(kFolderMark)) != std::string::npos;) {
      text.replace(at, kFolderMark.size(), folder.folder().string());
    }
    return text;
  };
  const std::string list = "apple Fruit\n";
  std::ofstream(folder.path("words.txt"), std::ios::binary) << list;
  std::vector<std::string> arguments{GRELVIN_BINARY, "--mute"};
  for (const std::string& argument : GetParam().arguments) {
    arguments.push_back(inFolder(argument));
  }
  Environment environment = offscreen();
  environment["XDG_STATE_HOME"] = folder.folder().string();
  // A run that is not refused would play on: the timeout ends it, and the test fails.
  const ProgramResult result = runProgram({arguments, environment, kStartSeconds});
  EXPECT_EQ(result.exitStatus, 2) << result.standardError;
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_EQ(lines(result.standardError),
            std::vector<std::string>{"grelvin: " + inFolder(GetParam().named)});
  std::ifstream kept(folder.path("words.txt"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), list);
  EXPECT_FALSE(std::filesystem::exists(folder.folder() / "grelvin"));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, WindowSharedFile,
    testing::Values(
        SharedFileCase{"NarrationOverThePuzzles",
                       {"--puzzles", "@DIR@/words.txt", "--narration", "@DIR@/words.txt"},
                       "--puzzles and --narration name the same file '@DIR@/words.txt'"},
        SharedFileCase{"SavedKeysOverThePuzzles",
                       {"--puzzles", "@DIR@/words.txt", "--save-keys", "@DIR@/words.txt"},
                       "--puzzles and --save-keys name the same file '@DIR@/words.txt'"},
        SharedFileCase{"StatisticsOverThePuzzles",
                       {"--puzzles", "@DIR@/./words.txt", "--stats-file", "@DIR@/words.txt"},
                       "--puzzles and --stats-file name the same file '@DIR@/words.txt'"},
        SharedFileCase{"NarrationOverThePlayersStatistics",
                       {"--narration", "@DIR@/grelvin/statistics"},
                       "--narration and the statistics file name the same file "
                       "'@DIR@/grelvin/statistics'"},
        SharedFileCase{"SavedKeysOverTodaysResult",
                       {"--daily", "--save-keys", "@DIR@/grelvin/daily-result.txt"},
                       "--save-keys and today's result file name the same file "
                       "'@DIR@/grelvin/daily-result.txt'"},
        SharedFileCase{"NarrationWhereACaptureMayGo",
                       {"--capture-dir", "@DIR@", "--narration", "@DIR@/grelvin-shot.png"},
                       "--narration names a file in the capture folder that a capture may take: "
                       "'@DIR@/grelvin-shot.png'"}),
    [](const testing::TestParamInfo<SharedFileCase>& info) { return info.param.name; });

// The limits a test sets on the program count its descriptors: it starts with the standard
// three alone, whatever the test program itself was given.
TEST(Faults, ProgramsStartedByTestsHaveOnlyTheStandardStreams) {
  const int inherited = dup(STDERR_FILENO);  // without close-on-exec, as ctest's would be
  ASSERT_GE(inherited, 0);
  const ProgramResult result =
      runProgram({{"sh", "-c", "test -e /proc/$$/fd/$0 && echo inherited || echo alone",
                   std::to_string(inherited)},
                  {},
                  30});
  close(inherited);
  EXPECT_EQ(result.standardOutput, "alone\n");
}

TEST(Faults, TooFewOpenFilesForTheDisplayIsSaid) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' runtime cannot check the program with five open files";
#endif
  if (!onPath("Xvfb")) {
    GTEST_SKIP() << "needs Xvfb";
  }
  XServer xServer;
  ASSERT_FALSE(xServer.name().empty()) << "Xvfb did not start";
  const ProgramResult result =
      runProgram({{"sh", "-c", "ulimit -n 5 && exec \"$0\" --mute", GRELVIN_BINARY},
                  windowed({{"DISPLAY", xServer.name()},
                            {"SDL_VIDEODRIVER", std::nullopt},
                            {"WAYLAND_DISPLAY", std::nullopt}}),
                  30});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.standardError.find("'" + xServer.name() +
                                      "' could not be reached: at most 5 files may be open, by "
                                      "ulimit -n"),
            std::string::npos)
      << result.standardError;
}

}  // namespace
}  // namespace grelvin
