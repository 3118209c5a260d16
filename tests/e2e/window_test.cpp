// The game's window on an X server of the test's own (Xvfb, with no window manager): the picture
// fits the window whatever became of a full-screen request, the window fits a tiny desktop, an
// 8-bit display gets a plain message, closed standard descriptors stay out of the display's way,
// a window destroyed from outside ends the game as a close does, and today's puzzle in a language
// keeps its result in that language's file. Without Xvfb and xdotool the tests are skipped.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/calendar.h"
#include "puzzles/daily_puzzle.h"
#include "puzzles/puzzle_list_file.h"
#include "support/conformance.h"
#include "support/gif_decoding.h"
#include "support/run_program.h"
#include "support/scripted_run.h"
#include "support/test_folder.h"
#include "support/text_checks.h"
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

// A game played in the window with --save-keys, the keys typed with pauses between them, replays
// headless to the picture the window showed at its end, pixel for pixel.
TEST(Window, SavedKeysReplayHeadlessToTheWindowsLastPicture) {
  if (!haveTools()) {
    GTEST_SKIP() << "needs Xvfb and xdotool";
  }
  const std::filesystem::path folder = makeTestFolder("grelvin-window-session");
  struct RemoveFolder {
    std::filesystem::path folder;
    ~RemoveFolder() { std::filesystem::remove_all(folder); }
  } removeFolder{folder};
  const std::string session = (folder / "session.keys").string();
  XServer server;
  ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
  XClient client(server.name());
  ASSERT_TRUE(client.connected());
  const Environment environment = onDisplay(server);
  RunningProgram game({{GRELVIN_BINARY, "--scale", "1", "--square-pixels", "--save-keys", session},
                       environment,
                       60});
  const std::optional<unsigned long> window = gameWindow(game, environment);
  ASSERT_TRUE(window) << game.errorSoFar();
  game.runFor(kSettleSeconds);
  // The one-player game, its title screen, a guess and a line of two letters.
  for (const char* key : {"Down", "Up", "space", "x", "e", "Return", "a", "b", "BackSpace"}) {
    sendKey(environment, *window, key);
    game.runFor(0.3);
  }
  game.runFor(kSettleSeconds);
  const std::optional<XClient::Image> shown = client.image(*window);
  ASSERT_TRUE(shown);
  ASSERT_EQ(shown->width, 320);
  ASSERT_EQ(shown->height, 200);
  game.sendSignal(SIGTERM);
  const ProgramResult ended = game.finish();
  ASSERT_EQ(ended.exitStatus, 0) << ended.standardError;

  const std::string screenshot = (folder / "replay.png").string();
  const std::string text = (folder / "replay.txt").string();
  const ProgramResult replay = runProgram({{GRELVIN_BINARY, "--headless", "--keys-file", session,
                                            "--screenshot", screenshot, "--text-dump", text},
                                           {},
                                           60});
  ASSERT_EQ(replay.exitStatus, 0) << replay.standardError;
  // The round after the guess, with "a" on the entry line.
  const std::vector<std::string> rows = readTextDumpRows(text);
  EXPECT_TRUE(rows.at(13).starts_with("There are ")) << rows.at(13);
  EXPECT_NE(std::find(rows.begin(), rows.end(), "Letter:  a"), rows.end());
  const IndexedPng replayed = readIndexedPng(screenshot);
  int differing = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const Rgb colour = replayed.palette.at(replayed.pixel(x, y));
      const std::uint32_t expected =
          (std::uint32_t{colour.red} << 16) | (std::uint32_t{colour.green} << 8) | colour.blue;
      differing += shown->pixels[static_cast<std::size_t>(y * 320 + x)] != expected ? 1 : 0;
    }
  }
  EXPECT_EQ(differing, 0);
}

// Today's German puzzle lost in the window: its result line names the language, and its first
// result of the day is kept in the German file, the general list's left alone.
TEST(Window, TodaysPuzzleInALanguageKeepsItsResultInItsOwnFile) {
  if (!haveTools()) {
    GTEST_SKIP() << "needs Xvfb and xdotool";
  }
  const std::filesystem::path folder = makeTestFolder("grelvin-window-daily");
  struct RemoveFolder {
    std::filesystem::path folder;
    ~RemoveFolder() { std::filesystem::remove_all(folder); }
  } removeFolder{folder};
  // Today as the game's clock has it: the local date.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::int64_t today = dayNumberOf({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday});
  const LoadedPuzzleList german = loadPuzzleList("de", {GRELVIN_SOURCE_DIR "/data/puzzles"});
  ASSERT_EQ(german.messages, std::vector<std::string>{});
  const DailyPuzzle daily = dailyPuzzle(german.puzzles, today);
  std::string misses;
  for (const char letter : std::string("abcdefghijklmnopqrstuvwxyz")) {
    if (daily.puzzle.answer.find(letter) == std::string::npos) {
      misses += letter;
    }
  }
  ASSERT_GE(misses.size(), static_cast<std::size_t>(daily.guesses));

  XServer server;
  ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
  Environment environment = onDisplay(server);
  environment["XDG_STATE_HOME"] = (folder / "state").string();
  RunningProgram game({{GRELVIN_BINARY, "--scale", "1", "--mute", "--daily", "--puzzles", "de",
                        "--stats-file", (folder / "statistics").string()},
                       environment,
                       90});
  const std::optional<unsigned long> window = gameWindow(game, environment);
  ASSERT_TRUE(window) << game.errorSoFar();
  game.runFor(kSettleSeconds);
  sendKey(environment, *window, "x");  // past the title screen
  for (int miss = 0; miss < daily.guesses; ++miss) {
    sendKey(environment, *window, std::string(1, misses[static_cast<std::size_t>(miss)]));
    sendKey(environment, *window, "Return");
    game.runFor(0.2);
  }
  ASSERT_TRUE(game.waitForOutput("\n", 60)) << game.errorSoFar();
  const std::string line = "Grel Vin " + isoDate(today) + " in German: lost with " +
                           std::to_string(daily.guesses) + " misses of " +
                           std::to_string(daily.guesses) + " guesses";
  EXPECT_EQ(game.outputSoFar(), line + "\n");
  game.sendSignal(SIGTERM);
  EXPECT_EQ(game.finish().exitStatus, 0);
  const std::filesystem::path kept = folder / "state" / "grelvin";
  std::ifstream file(kept / "daily-result-de.txt");
  std::string keptLine;
  std::getline(file, keptLine);
  EXPECT_EQ(keptLine, line);
  EXPECT_FALSE(std::filesystem::exists(kept / "daily-result.txt"));
}

// The pictures of a recording at 320x200, one a frame.
std::vector<std::vector<Rgb>> picturesOf(const std::string& path) {
  const DecodedGif gif = decodeGifFile(path);
  GifCanvas canvas(gif);
  std::vector<std::vector<Rgb>> pictures;
  for (const GifFrameRecord& frame : gif.frames) {
    canvas.draw(frame);
    std::vector<std::uint8_t> indices;
    std::vector<Rgb> colours;
    std::string message;
    EXPECT_TRUE(canvas.unscaled(gif.width / 320, gif.height / 200, indices, colours, message))
        << message;
    pictures.push_back(std::move(colours));
  }
  return pictures;
}

std::vector<Rgb> pictureOfPng(const std::string& path) {
  const IndexedPng png = readIndexedPng(path);
  std::vector<Rgb> colours;
  for (const std::uint8_t index : png.pixels) {
    colours.push_back(png.palette.at(index));
  }
  return colours;
}

// F12 and Shift+F12 in the window: the PNG is a picture of the headless replay of the same keys,
// and the GIF's pictures are a stretch of the headless recording's, in order. The capture keys
// reach the game as nothing, and the title says while the recording runs.
TEST(Window, CapturesArePicturesOfTheHeadlessReplay) {
  if (!haveTools()) {
    GTEST_SKIP() << "needs Xvfb and xdotool";
  }
  const std::filesystem::path folder = makeTestFolder("grelvin-window-captures");
  struct RemoveFolder {
    std::filesystem::path folder;
    ~RemoveFolder() { std::filesystem::remove_all(folder); }
  } removeFolder{folder};
  const std::filesystem::path captures = folder / "captures" / "made when needed";
  const std::string session = (folder / "session.keys").string();
  XServer server;
  ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
  const Environment environment = onDisplay(server);
  RunningProgram game({{GRELVIN_BINARY, "--save-keys", session, "--capture-dir", captures.string()},
                       environment,
                       60});
  const std::optional<unsigned long> window = gameWindow(game, environment);
  ASSERT_TRUE(window) << game.errorSoFar();
  game.runFor(kSettleSeconds);
  const auto title = [&] {
    const ProgramResult name =
        runProgram({{"xdotool", "getwindowname", std::to_string(*window)}, environment, 30});
    return name.standardOutput;
  };
  std::string afterPicture;
  for (const char* key : {"space", "x", "F12", "shift+F12", "e", "Return", "a", "shift+F12"}) {
    sendKey(environment, *window, key);
    game.runFor(0.3);
    if (std::string_view(key) == "F12") {
      afterPicture = title();
    }
    if (std::string_view(key) == "e") {
      EXPECT_EQ(title(), "Grel Vin - recording\n");
    }
  }
  // A saved capture is said in the title for a few seconds, by its file's name.
  const std::string afterRecording = title();
  game.sendSignal(SIGTERM);
  const ProgramResult ended = game.finish();
  ASSERT_EQ(ended.exitStatus, 0) << ended.standardError;
  EXPECT_EQ(ended.standardError, "");

  std::vector<std::filesystem::path> pngs;
  std::vector<std::filesystem::path> gifs;
  for (const auto& entry : std::filesystem::directory_iterator(captures)) {
    (entry.path().extension() == ".png" ? pngs : gifs).push_back(entry.path());
  }
  ASSERT_EQ(pngs.size(), 1U);
  ASSERT_EQ(gifs.size(), 1U);
  EXPECT_EQ(afterPicture, "Grel Vin - Picture saved: " + pngs[0].filename().string() + "\n");
  EXPECT_EQ(afterRecording, "Grel Vin - Recording saved: " + gifs[0].filename().string() + "\n");

  const std::string recording = (folder / "replay.gif").string();
  const ProgramResult replay = runProgram(
      {{GRELVIN_BINARY, "--headless", "--keys-file", session, "--record", recording}, {}, 60});
  ASSERT_EQ(replay.exitStatus, 0) << replay.standardError;
  const std::vector<std::vector<Rgb>> replayed = picturesOf(recording);
  EXPECT_NE(std::find(replayed.begin(), replayed.end(), pictureOfPng(pngs.front().string())),
            replayed.end())
      << "the PNG is no picture of the replay";
  const std::vector<std::vector<Rgb>> recorded = picturesOf(gifs.front().string());
  ASSERT_GE(recorded.size(), 3U) << "the round, the guess's message, the letter typed";
  // Each picture of the window's recording is one of the replay's, in the same order.
  auto next = replayed.begin();
  for (std::size_t index = 0; index < recorded.size(); ++index) {
    next = std::find(next, replayed.end(), recorded[index]);
    ASSERT_NE(next, replayed.end()) << "picture " << index << " of " << recorded.size()
                                    << " is not in the replay after the one before";
  }
}

// A capture that cannot be saved is said on standard error and in the title; the game plays on.
// A link to a folder that is not there is named with its target.
TEST(Window, FailedCaptureIsSaidAndTheGamePlaysOn) {
  if (!haveTools()) {
    GTEST_SKIP() << "needs Xvfb and xdotool";
  }
  const TestFolder folder("grelvin-window-failed-capture");
  const std::string link = folder.path("captures");
  std::filesystem::create_directory_symlink(folder.path("gone"), link);
  const struct {
    std::string captureFolder;
    std::string said;
  } cases[] = {{"/dev/null/captures", "grelvin: cannot save the picture: "},
               {link, "grelvin: cannot save the picture: the capture folder " + link +
                          " is a link to " + folder.path("gone") + ", which is not there\n"}};
  for (const auto& [captureFolder, said] : cases) {
    XServer server;
    ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
    const Environment environment = onDisplay(server);
    RunningProgram game({{GRELVIN_BINARY, "--capture-dir", captureFolder}, environment, 60});
    const std::optional<unsigned long> window = gameWindow(game, environment);
    ASSERT_TRUE(window) << game.errorSoFar();
    game.runFor(kSettleSeconds);
    sendKey(environment, *window, "F12");
    EXPECT_TRUE(game.waitForError(said, kStartSeconds)) << game.errorSoFar();
    const ProgramResult title =
        runProgram({{"xdotool", "getwindowname", std::to_string(*window)}, environment, 30});
    EXPECT_EQ(title.standardOutput, "Grel Vin - cannot save the picture\n");
    EXPECT_TRUE(game.running());
    game.sendSignal(SIGTERM);
    EXPECT_EQ(game.finish().exitStatus, 0);
  }
}

// A POSIX time zone whose local time is `localSeconds` past midnight now (give or take the
// seconds the test takes), on another date than UTC's: behind UTC late in the day, ahead of it
// early ("GVT+hh:mm:ss" is that far west of UTC).
std::string zoneWhereItIsNow(std::int64_t localSeconds) {
  constexpr std::int64_t kDay = 86400;
  const std::int64_t universal = static_cast<std::int64_t>(std::time(nullptr)) % kDay;
  std::int64_t west = ((universal - localSeconds) % kDay + kDay) % kDay;
  if (localSeconds < kDay / 2) {
    west -= kDay;
  }
  const std::int64_t magnitude = west < 0 ? -west : west;
  char zone[32];
  std::snprintf(zone, sizeof zone, "GVT%c%02lld:%02lld:%02lld", west < 0 ? '-' : '+',
                static_cast<long long>(magnitude / 3600),
                static_cast<long long>(magnitude / 60 % 60),
                static_cast<long long>(magnitude % 60));
  return zone;
}

// The window's today is the local date: a minute before and a minute after local midnight, the
// day a saved session names for --daily is the one `date +%F` gives in that time zone.
TEST(Window, TodayIsTheLocalDateAroundMidnight) {
  if (!haveTools()) {
    GTEST_SKIP() << "needs Xvfb and xdotool";
  }
  const TestFolder folder("grelvin-window-today");
  for (const std::int64_t local : {86400 - 60, 60}) {
    const std::string zone = zoneWhereItIsNow(local);
    XServer server;
    ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
    Environment environment = onDisplay(server);
    environment["TZ"] = zone;
    const std::string session = folder.path("today.keys");
    RunningProgram game({{GRELVIN_BINARY, "--daily", "--save-keys", session}, environment, 60});
    ASSERT_TRUE(gameWindow(game, environment)) << game.errorSoFar();
    game.sendSignal(SIGTERM);
    ASSERT_EQ(game.finish().exitStatus, 0);
    const ProgramResult date = runProgram({{"date", "+%F"}, {{"TZ", zone}}, 30});
    ASSERT_EQ(date.exitStatus, 0);
    const std::string today = date.standardOutput.substr(0, date.standardOutput.find('\n'));
    const ProgramResult universal = runProgram({{"date", "-u", "+%F"}, {}, 30});
    ASSERT_NE(universal.standardOutput, date.standardOutput) << zone << " is on UTC's date";
    std::ifstream saved(session);
    const std::string script((std::istreambuf_iterator<char>(saved)), {});
    EXPECT_NE(script.find("{daily " + today + "}"), std::string::npos) << zone << ": " << script;
  }
}

// A recording whose file can take no more (a full disk; here a file size limit) is said when
// it happens, and stops: the title no longer says it records. The game plays on.
TEST(Window, ARecordingThatCannotBeWrittenIsSaidAndStops) {
  if (!haveTools()) {
    GTEST_SKIP() << "needs Xvfb and xdotool";
  }
  const TestFolder folder("grelvin-window-full-disk");
  XServer server;
  ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
  const Environment environment = onDisplay(server);
  // The pulsing menu's recording passes 16 KiB within a few seconds.
  RunningProgram game(
      {{"prlimit", "--fsize=16384", GRELVIN_BINARY, "--capture-dir", folder.path("captures")},
       environment,
       60});
  const std::optional<unsigned long> window = gameWindow(game, environment);
  ASSERT_TRUE(window) << game.errorSoFar();
  game.runFor(kSettleSeconds);
  sendKey(environment, *window, "shift+F12");
  EXPECT_TRUE(game.waitForError("grelvin: cannot save the recording: ", 30)) << game.errorSoFar();
  EXPECT_NE(game.errorSoFar().find("File too large"), std::string::npos) << game.errorSoFar();
  const ProgramResult title =
      runProgram({{"xdotool", "getwindowname", std::to_string(*window)}, environment, 30});
  EXPECT_EQ(title.standardOutput, "Grel Vin - cannot save the recording\n");
  EXPECT_TRUE(game.running());
  game.sendSignal(SIGTERM);
  const ProgramResult ended = game.finish();
  EXPECT_EQ(ended.exitStatus, 0);
  EXPECT_EQ(std::count(ended.standardError.begin(), ended.standardError.end(), '\n'), 1)
      << "said once: " << ended.standardError;
  EXPECT_TRUE(std::filesystem::is_empty(folder.folder() / "captures")) << "nothing is left";
}

}  // namespace
}  // namespace grelvin
