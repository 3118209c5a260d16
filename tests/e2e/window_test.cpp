// The game's window on an X server of the test's own (Xvfb, with no window manager): the picture
// fits the window whatever became of a full-screen request, the window fits a tiny desktop, an
// 8-bit display gets a plain message, closed standard descriptors stay out of the display's way,
// and a window destroyed from outside ends the game as a close does. Without Xvfb and xdotool
// the tests are skipped.

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/conformance.h"
#include "support/run_program.h"
#include "support/x_server.h"

namespace grelvin {
namespace {

constexpr double kStartSeconds = 10.0;
// How soon the program must be gone after it was told to end.
constexpr double kPromptExitSeconds = 1.0;
// Time for the window to settle after a key or a resize.
constexpr double kSettleSeconds = 0.5;

using Environment = std::map<std::string, std::optional<std::string>>;

// A windowed game on the X server. In a sanitizer build the leak check is off: SDL unloads the
// display libraries it loaded, and what their globals still held shows up as leaks.
Environment onDisplay(const XServer& server, const char* audioDriver = "dummy") {
  const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
  return {{"DISPLAY", server.name()},
          {"SDL_VIDEODRIVER", "x11"},
          {"SDL_AUDIODRIVER", audioDriver},
          {"WAYLAND_DISPLAY", std::nullopt},
          {"ASAN_OPTIONS",
           std::string(sanitizerOptions != nullptr ? sanitizerOptions : "") + ":detect_leaks=0"}};
}

bool haveTools() {
  return onPath("Xvfb") && onPath("xdotool");
}

// The game's window once it shows, by the game's process.
std::optional<unsigned long> gameWindow(const RunningProgram& game,
                                        const Environment& environment) {
  const ProgramResult search = runProgram(
      {{"xdotool", "search", "--sync", "--onlyvisible", "--pid", std::to_string(game.pid())},
       environment,
       kStartSeconds});
  if (search.exitStatus != 0) {
    return std::nullopt;
  }
  return std::stoul(search.standardOutput);
}

void sendKey(const Environment& environment, unsigned long window, const std::string& key) {
  const ProgramResult typed = runProgram(
      {{"xdotool", "windowfocus", "--sync", std::to_string(window), "key", key}, environment, 30});
  ASSERT_EQ(typed.exitStatus, 0) << typed.standardError;
}

std::string describe(const std::optional<XClient::Geometry>& area) {
  if (!area) {
    return "nothing";
  }
  std::ostringstream text;
  text << area->width << "x" << area->height << "+" << area->x << "+" << area->y;
  return text.str();
}

// Without a window manager nothing resizes the window when the game asks for full screen (SDL
// takes the request as done all the same), and the game must still draw its picture into the
// window as it really is: uncut, letterboxed.
class FullscreenToggle : public testing::TestWithParam<const char*> {};

TEST_P(FullscreenToggle, KeepsThePictureInsideTheWindowAsItReallyIs) {
  if (!haveTools()) {
    GTEST_SKIP() << "needs Xvfb and xdotool";
  }
  XServer server;
  ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
  XClient client(server.name());
  ASSERT_TRUE(client.connected());
  const Environment environment = onDisplay(server);
  RunningProgram game({{GRELVIN_BINARY}, environment, 60});
  const std::optional<unsigned long> window = gameWindow(game, environment);
  ASSERT_TRUE(window) << game.errorSoFar();
  game.runFor(kSettleSeconds);

  const std::optional<XClient::Image> before = client.image(*window);
  ASSERT_TRUE(before);
  const std::optional<XClient::Geometry> picture = litArea(*before);
  ASSERT_TRUE(picture) << "the window is black";
  for (int toggle = 1; toggle <= 2; ++toggle) {
    sendKey(environment, *window, GetParam());
    game.runFor(kSettleSeconds);
    const std::optional<XClient::Image> after = client.image(*window);
    ASSERT_TRUE(after);
    const std::optional<XClient::Geometry> shown = litArea(*after);
    EXPECT_EQ(describe(shown), describe(picture))
        << "after " << toggle << " presses, in a window of " << after->width << "x"
        << after->height;
  }
  game.sendSignal(SIGTERM);
  EXPECT_EQ(game.finish().exitStatus, 0);
}

INSTANTIATE_TEST_SUITE_P(Window, FullscreenToggle, testing::Values("F11", "alt+Return"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return info.param == std::string("F11") ? "F11" : "AltEnter";
                         });

TEST(Window, NeverLargerThanATinyDesktop) {
  if (!haveTools()) {
    GTEST_SKIP() << "needs Xvfb and xdotool";
  }
  XServer server("320x200x24");
  ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
  XClient client(server.name());
  ASSERT_TRUE(client.connected());
  const Environment environment = onDisplay(server);
  RunningProgram game({{GRELVIN_BINARY}, environment, 60});
  const std::optional<unsigned long> window = gameWindow(game, environment);
  ASSERT_TRUE(window) << game.errorSoFar();
  game.runFor(kSettleSeconds);

  const std::optional<XClient::Geometry> where = client.geometry(*window);
  ASSERT_TRUE(where);
  EXPECT_GE(where->x, 0);
  EXPECT_GE(where->y, 0);
  EXPECT_LE(where->x + where->width, 320);
  EXPECT_LE(where->y + where->height, 200);
  // The largest window of the 4:3 shape: 267x200.
  EXPECT_EQ(where->height, 200);
  const std::optional<XClient::Image> shown = client.image(*window);
  ASSERT_TRUE(shown);
  EXPECT_TRUE(litArea(*shown)) << "the window is black";
  game.sendSignal(SIGTERM);
  EXPECT_EQ(game.finish().exitStatus, 0);
}

TEST(Window, EightBitDisplayGetsAPlainMessage) {
  if (!haveTools()) {
    GTEST_SKIP() << "needs Xvfb and xdotool";
  }
  XServer server("640x480x8");
  ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
  const ProgramResult result = runProgram({{GRELVIN_BINARY}, onDisplay(server), 60});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.standardError.find('\n'), result.standardError.size() - 1)
      << "more than one line: " << result.standardError;
  EXPECT_TRUE(result.standardError.starts_with("grelvin: cannot open a display"))
      << result.standardError;
  EXPECT_NE(result.standardError.find("no usable renderer for this display"), std::string::npos)
      << result.standardError;
  EXPECT_NE(result.standardError.find("software renderer"), std::string::npos)
      << result.standardError;
}

// Started with standard input and standard error closed, on a machine without sound: the X
// connection must not land on descriptor 2, where the no-sound notice would be written into it.
TEST(Window, ClosedStandardDescriptorsStayOutOfTheDisplaysWay) {
  if (!haveTools()) {
    GTEST_SKIP() << "needs Xvfb and xdotool";
  }
  XServer server;
  ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
  XClient client(server.name());
  ASSERT_TRUE(client.connected());
  const Environment environment = onDisplay(server, "no-such-audio-driver");
  RunningProgram game({{"/bin/sh", "-c", "exec \"$0\" <&- 2>&-", GRELVIN_BINARY}, environment, 60});
  ASSERT_TRUE(game.waitUntilHandling(SIGTERM, kStartSeconds));
  const std::optional<unsigned long> window = gameWindow(game, environment);
  ASSERT_TRUE(window);
  game.runFor(kSettleSeconds);
  const std::optional<XClient::Image> shown = client.image(*window);
  ASSERT_TRUE(shown);
  EXPECT_TRUE(litArea(*shown)) << "the window is black";

  const double sentAt = game.secondsSinceStart();
  game.sendSignal(SIGTERM);
  const ProgramResult result = game.finish();
  EXPECT_EQ(result.endingSignal, 0);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_LT(result.elapsedSeconds - sentAt, kPromptExitSeconds);
}

// Another client destroys the window (as xdotool windowclose does): the game ends as when the
// window is closed.
TEST(Window, DestroyedFromOutsideEndsTheGameWithStatus0) {
  if (!haveTools()) {
    GTEST_SKIP() << "needs Xvfb and xdotool";
  }
  XServer server;
  ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
  const Environment environment = onDisplay(server);
  RunningProgram game({{GRELVIN_BINARY}, environment, 60});
  ASSERT_TRUE(game.waitUntilHandling(SIGTERM, kStartSeconds));
  const std::optional<unsigned long> window = gameWindow(game, environment);
  ASSERT_TRUE(window) << game.errorSoFar();
  game.runFor(kSettleSeconds);

  const double destroyedAt = game.secondsSinceStart();
  const ProgramResult destroyed =
      runProgram({{"xdotool", "windowclose", std::to_string(*window)}, environment, 30});
  ASSERT_EQ(destroyed.exitStatus, 0) << destroyed.standardError;
  const ProgramResult result = game.finish();
  EXPECT_EQ(result.endingSignal, 0);
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "");
  EXPECT_LT(result.elapsedSeconds - destroyedAt, kPromptExitSeconds);
}

// The backend conformance cases in the real window: xdotool presses the keys one at a time, and
// after each the window, read from the X server, must come to show the headless picture.
class WindowConformance : public testing::TestWithParam<ConformanceCase> {};

// How long the window may take to show the picture of a key: the longest timed wait on the way
// (a message after a guess) and some time for the window.
constexpr double kShowsTheKeySeconds = 10.0;
constexpr double kLookAgainSeconds = 0.05;

// "" once the window shows the reference; else what differed at the last look.
std::string differenceOnceShown(XClient& client, unsigned long window, RunningProgram& game,
                                const ConformanceReference& reference) {
  std::string difference;
  for (double looked = 0; looked < kShowsTheKeySeconds; looked += kLookAgainSeconds) {
    const std::optional<XClient::Image> image = client.image(window);
    difference = image ? pictureDifference(image->colours(), reference) : "no picture";
    if (difference.empty() || !game.running()) {
      break;
    }
    game.runFor(kLookAgainSeconds);
  }
  return difference;
}

TEST_P(WindowConformance, ShowsTheHeadlessPictureAfterEveryKey) {
  if (!haveTools()) {
    GTEST_SKIP() << "needs Xvfb and xdotool";
  }
  XServer server;
  ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
  XClient client(server.name());
  ASSERT_TRUE(client.connected());
  const Environment environment = onDisplay(server);
  RunningProgram game(
      {{GRELVIN_BINARY, "--scale", "1", "--square-pixels", "--mute"}, environment, 300});
  const std::optional<unsigned long> window = gameWindow(game, environment);
  ASSERT_TRUE(window) << game.errorSoFar();

  std::string typed;
  EXPECT_EQ(differenceOnceShown(client, *window, game, conformanceReference(typed)), "")
      << "at the start";
  for (const std::string& key : scriptKeys(GetParam().keys)) {
    sendKey(environment, *window, xdotoolKeyName(key));
    typed += key;
    const std::string difference =
        differenceOnceShown(client, *window, game, conformanceReference(typed));
    ASSERT_EQ(difference, "") << "after " << typed;
  }
  game.sendSignal(SIGTERM);
  EXPECT_EQ(game.finish().exitStatus, 0);
}

INSTANTIATE_TEST_SUITE_P(Kit, WindowConformance,
                         testing::ValuesIn(readConformanceCases(GRELVIN_SOURCE_DIR)),
                         [](const testing::TestParamInfo<ConformanceCase>& info) {
                           return info.param.name;
                         });

TEST(Window, VerboseSaysHowThePictureIsDrawn) {
  const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
  RunningProgram game(
      {{GRELVIN_BINARY, "--verbose", "--mute"},
       {{"SDL_VIDEODRIVER", "offscreen"},
        {"ASAN_OPTIONS",
         std::string(sanitizerOptions != nullptr ? sanitizerOptions : "") + ":detect_leaks=0"}},
       60});
  EXPECT_TRUE(game.waitForError("grelvin: drawing with ", kStartSeconds)) << game.errorSoFar();
  game.sendSignal(SIGTERM);
  const ProgramResult result = game.finish();
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_NE(result.standardError.find("window's surface"), std::string::npos)
      << result.standardError;
}

}  // namespace
}  // namespace grelvin
