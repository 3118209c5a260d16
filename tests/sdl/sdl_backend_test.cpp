#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/frame.h"
#include "platform/frame_composer.h"
#include "platform/keys.h"
#include "platform/os/os.h"
#include "platform/program_exit.h"
#include "platform/sdl/event_clock.h"
#include "platform/sdl/keyboard.h"
#include "platform/sdl/speaker.h"
#include "support/scoped_environment.h"
#include "support/sdl_window_picture.h"

namespace grelvin {
namespace {

// How the picture reaches the window: drawn into the window's surface, as the game does when
// the processor draws, or through the renderer a player picks with SDL_RENDER_DRIVER.
enum class Presenter { WindowSurface, SoftwareRenderer };

const char* presenterName(Presenter presenter) {
  return presenter == Presenter::WindowSurface ? "WindowSurface" : "SoftwareRenderer";
}

void PrintTo(Presenter presenter, std::ostream* out) {
  *out << presenterName(presenter);
}

// Runs the real backend on SDL's dummy audio driver and its offscreen video driver (no display
// needed), or on the test's own X server, where the test reads the window's picture from the
// server as the player would see it. OpenGL is never loaded: its drivers leave allocations
// behind that a leak checker reports.
SdlOptions squareScaleOne(Presenter presenter = Presenter::WindowSurface, bool onXServer = false) {
  if (onXServer) {
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("DISPLAY", testDisplay().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
  } else {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (presenter == Presenter::SoftwareRenderer) {
    setenv("SDL_RENDER_DRIVER", "software", 1);
  } else {
    unsetenv("SDL_RENDER_DRIVER");
  }
  SdlOptions options;
  options.scale = 1;
  options.squarePixels = true;
  return options;
}

// A backend whose window is on the test's X server.
SdlOptions onXServer(Presenter presenter) {
  return squareScaleOne(presenter, true);
}

class SdlBackendTest : public ::testing::Test {
 protected:
  std::vector<std::string> collect() {
    std::vector<std::string> pressed;
    backend.collectKeys(/*readingEmptyBuffer=*/true, pressed);
    return pressed;
  }

  SdlBackend backend{squareScaleOne()};
};

// Each test makes its own backend: SDL runs one at a time.
class SdlPresenterTest : public ::testing::TestWithParam<Presenter> {};

INSTANTIATE_TEST_SUITE_P(Presenters, SdlPresenterTest,
                         ::testing::Values(Presenter::WindowSurface, Presenter::SoftwareRenderer),
                         [](const ::testing::TestParamInfo<Presenter>& info) {
                           return std::string(presenterName(info.param));
                         });

// The colours a frame of the display shows, pixel by pixel.
std::vector<Rgb> shownColours(const Display& display) {
  std::vector<Rgb> colours;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      colours.push_back(display.palette().colours[display.pixel(x, y)]);
    }
  }
  return colours;
}

// A display full of colours, and the menu's selection box in a colour of its own.
Display busyDisplay(int boxColour) {
  Display display;
  for (int x = 0; x < kScreenWidth; ++x) {
    display.drawLine({static_cast<double>(x), 0}, {static_cast<double>(x), 199}, x % 32);
  }
  display.drawBox({46, 84}, {128, 98}, boxColour);
  return display;
}

void pushKeyDown(SDL_Keycode keycode, Uint16 modifiers = KMOD_NONE) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = keycode;
  event.key.keysym.mod = modifiers;
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void pushText(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// Presents a display the way the game does: through a frame composer, so that a display
// presented again through the same composer sends only what changed.
void presentTo(SdlBackend& backend, FrameComposer& composer, Display& display,
               std::optional<TextCell> cursor = std::nullopt) {
  backend.present(composer.compose(display, cursor));
}

// Presents a display as a whole new frame.
void presentTo(SdlBackend& backend, const Display& display,
               std::optional<TextCell> cursor = std::nullopt) {
  Display copy = display;
  FrameComposer composer;
  backend.present(composer.compose(copy, cursor));
}

TEST_P(SdlPresenterTest, PresentedFrameShowsThePaletteColoursOneToOne) {
  SdlBackend backend(onXServer(GetParam()));
  FrameComposer composer;
  Display display = busyDisplay(15);
  display.moveCursor(3, 5);
  display.printText("Grel Vin", LineEnd::No);
  presentTo(backend, composer, display, std::nullopt);
  EXPECT_TRUE(shownOnXServer() == shownColours(display));

  // The next frame changes only the box; the window shows it all the same.
  display.drawBox({46, 84}, {128, 98}, 4);
  presentTo(backend, composer, display, std::nullopt);
  EXPECT_TRUE(shownOnXServer() == shownColours(display));
}

// The frame says what changed; the backend converts and sends only that part.
TEST_P(SdlPresenterTest, OnlyTheChangedPartOfAFrameIsShownAnew) {
  SdlBackend backend(onXServer(GetParam()));
  Display display;
  const std::span<const Rgb> palette(display.palette().colours.data(), 256);
  std::vector<std::uint8_t> pixels(kScreenWidth * kScreenHeight, 1);
  const auto frame = [&](PixelArea changed, bool paletteChanged) {
    return Frame{
        std::span<const std::uint8_t, kScreenWidth * kScreenHeight>(pixels.data(), pixels.size()),
        palette, changed, paletteChanged};
  };
  backend.present(frame(kWholeScreen, true));
  std::fill(pixels.begin(), pixels.end(), 4);
  const PixelArea changed{10, 20, 30, 5};
  backend.present(frame(changed, false));

  const std::vector<Rgb> shown = shownOnXServer();
  ASSERT_EQ(shown.size(), pixels.size());
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const bool inside = x >= changed.x && x < changed.x + changed.width && y >= changed.y &&
                          y < changed.y + changed.height;
      ASSERT_EQ(shown[y * kScreenWidth + x], palette[inside ? 4 : 1]) << x << "," << y;
    }
  }
}

TEST_P(SdlPresenterTest, ChangedFrameLooksAsIfDrawnAloneAtTheFourByThreeShape) {
  SdlOptions options = onXServer(GetParam());
  options.scale = 2;
  options.squarePixels = false;
  std::vector<Rgb> drawnAlone;
  {
    SdlBackend backend(options);
    presentTo(backend, busyDisplay(15), std::nullopt);
    drawnAlone = shownOnXServer();
  }
  ASSERT_EQ(drawnAlone.size(), 640u * 480u);
  SdlBackend backend(options);
  presentTo(backend, busyDisplay(1), std::nullopt);
  presentTo(backend, busyDisplay(15), std::nullopt);
  EXPECT_TRUE(shownOnXServer() == drawnAlone);
}

TEST_P(SdlPresenterTest, FourByThreePictureIsStretchedToItsShapeWithSharpRows) {
  SdlOptions options = onXServer(GetParam());
  options.squarePixels = false;
  SdlBackend backend(options);
  FrameComposer composer;
  Display display;
  for (int y = 0; y < kScreenHeight; ++y) {
    display.drawLine({0, static_cast<double>(y)}, {319, static_cast<double>(y)}, y < 100 ? 1 : 4);
  }
  presentTo(backend, composer, display, std::nullopt);

  const std::vector<Rgb> shown = shownOnXServer();
  ASSERT_EQ(shown.size(), 320u * 240u);
  const Rgb blue = display.palette().colours[1];
  const Rgb red = display.palette().colours[4];
  int blueRows = 0;
  int redRows = 0;
  int mixedRows = 0;
  for (int y = 0; y < 240; ++y) {
    const auto row = shown.begin() + y * 320;
    const auto all = [&](Rgb colour) {
      return std::all_of(row, row + 320, [colour](Rgb c) { return c == colour; });
    };
    (all(blue) ? blueRows : all(red) ? redRows : mixedRows) += 1;
  }
  EXPECT_LE(mixedRows, 1);
  EXPECT_GE(blueRows, 119);
  EXPECT_GE(redRows, 119);
}

TEST(SdlBackendDisplay, NoDisplayIsReportedRatherThanAnInvisibleWindow) {
  if (std::filesystem::exists("/dev/dri")) {
    GTEST_SKIP() << "this machine could show the game on its console";
  }
  const ScopedEnvironment noDriverChoice("SDL_VIDEODRIVER", nullptr);
  const ScopedEnvironment noX("DISPLAY", nullptr);
  const ScopedEnvironment noWayland("WAYLAND_DISPLAY", nullptr);
  const ScopedEnvironment silent("SDL_AUDIODRIVER", "dummy");
  SdlOptions options;
  options.mute = true;
  EXPECT_THROW(SdlBackend{options}, DisplayUnavailable);
}

TEST_P(SdlPresenterTest, EntryCursorUnderlinesItsCellOnlyInThePicture) {
  SdlBackend backend(onXServer(GetParam()));
  FrameComposer composer;
  Display display;
  display.setMode(ScreenMode::Cga4);
  display.setTextColour(2);
  const TextCell cell{4, 7};
  presentTo(backend, composer, display, cell);

  const std::vector<Rgb> shown = shownOnXServer();
  ASSERT_EQ(shown.size(), static_cast<std::size_t>(kScreenWidth * kScreenHeight));
  const Rgb magenta = display.palette().colours[2];
  const Rgb black = display.palette().colours[0];
  for (int row = 0; row < kCellSize; ++row) {
    for (int column = -1; column <= kCellSize; ++column) {
      const int x = (cell.column - 1) * kCellSize + column;
      const int y = (cell.row - 1) * kCellSize + row;
      const bool underline = row >= 6 && column >= 0 && column < kCellSize;
      EXPECT_EQ(shown[y * kScreenWidth + x], underline ? magenta : black) << x << "," << y;
      EXPECT_EQ(display.pixel(x, y), 0);
    }
  }
  // Entry over: the underline goes.
  presentTo(backend, composer, display, std::nullopt);
  EXPECT_TRUE(shownOnXServer() == shownColours(display));
}

// What the offscreen window's surface holds in `area`, row by row.
std::vector<Rgb> shownInSurface(SDL_Window* window, PixelArea area) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) {
    return {};
  }
  std::vector<std::uint32_t> argb(static_cast<std::size_t>(area.width) * area.height);
  const auto* origin = static_cast<const std::uint8_t*>(surface->pixels) +
                       static_cast<std::ptrdiff_t>(area.y) * surface->pitch +
                       static_cast<std::ptrdiff_t>(area.x) * surface->format->BytesPerPixel;
  if (SDL_ConvertPixels(area.width, area.height, surface->format->format, origin, surface->pitch,
                        SDL_PIXELFORMAT_ARGB8888, argb.data(), area.width * 4) != 0) {
    return {};
  }
  std::vector<Rgb> colours;
  for (const std::uint32_t pixel : argb) {
    colours.push_back(rgbOfPixel(pixel));
  }
  return colours;
}

TEST_F(SdlBackendTest, ResizedOrUncoveredWindowIsDrawnAgainWithBlackBars) {
  presentTo(backend, busyDisplay(15), std::nullopt);
  SDL_Window* window = onlyWindow();
  ASSERT_NE(window, nullptr);
  SDL_SetWindowSize(window, 700, 200);
  collect();
  const Display display = busyDisplay(4);
  presentTo(backend, display, std::nullopt);
  EXPECT_TRUE(shownInSurface(window, {190, 0, kScreenWidth, kScreenHeight}) ==
              shownColours(display));

  // Something spoilt the window; it comes back when uncovered, the picture centred.
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  ASSERT_NE(surface, nullptr);
  ASSERT_EQ(surface->w, 700);
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 255, 255, 255));
  SDL_Event exposed{};
  exposed.type = SDL_WINDOWEVENT;
  exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
  exposed.window.windowID = SDL_GetWindowID(window);
  ASSERT_EQ(SDL_PushEvent(&exposed), 1);
  collect();
  EXPECT_TRUE(shownInSurface(window, {190, 0, kScreenWidth, kScreenHeight}) ==
              shownColours(display));
  std::vector<std::uint32_t> rowArgb(700);
  for (const int y : {0, 199}) {
    ASSERT_EQ(
        SDL_ConvertPixels(700, 1, surface->format->format,
                          static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch,
                          surface->pitch, SDL_PIXELFORMAT_ARGB8888, rowArgb.data(), 700 * 4),
        0);
    for (int x = 0; x < 700; ++x) {
      const bool bar = x < 190 || x >= 510;
      if (bar) {
        EXPECT_EQ(rowArgb[x], 0xFF000000u) << x << "," << y;
      }
    }
  }
}

TEST_F(SdlBackendTest, KeysArriveAsTheGameReadsThem) {
  pushKeyDown(SDLK_UP);
  pushText("\xC3\xA9");  // é
  pushKeyDown(SDLK_RETURN);
  pushKeyDown(SDLK_F11);                // full screen, not for the game
  pushKeyDown(SDLK_RETURN, KMOD_LALT);  // likewise
  pushKeyDown(SDLK_SPACE);              // space comes as text only
  pushText(" ");
  pushText("\xE2\x82\xAC");  // € has no code page 437 character
  pushKeyDown(SDLK_KP_ENTER);
  pushKeyDown(SDLK_BACKSPACE);
  pushKeyDown(SDLK_ESCAPE);
  pushKeyDown(SDLK_F12, KMOD_LCTRL);  // F12 alone is the window's picture
  pushKeyDown(SDLK_KP_2);             // Num Lock off: Down
  pushText("ab");

  EXPECT_EQ(collect(), (std::vector<std::string>{keys::kUp, "\x82", keys::kEnter, keys::kSpace,
                                                 keys::kEnter, keys::kBackspace, keys::kEscape,
                                                 keys::extended('\x8A'), keys::kDown, "a", "b"}));
  EXPECT_TRUE(collect().empty());
}

// What a PC keyboard gives for presses that type no character of their own: each still reaches
// the game, so that it ends a "press any key" wait, and Ctrl+Up is not Up.
TEST_F(SdlBackendTest, PressesWithoutACharacterStillArriveAsKeysOfTheirOwn) {
  struct Case {
    const char* name;
    SDL_Keycode keycode;
    Uint16 modifiers;
    const char* text;  // what SDL's text event brings for the press, if anything
    std::vector<std::string> keys;
  };
  const std::string noCode = keys::extended('\0');
  const Case cases[] = {
      {"Ctrl+A", SDLK_a, KMOD_LCTRL, nullptr, {"\x01"}},
      {"Ctrl+C", SDLK_c, KMOD_RCTRL, nullptr, {"\x03"}},
      {"Ctrl+1", SDLK_1, KMOD_LCTRL, nullptr, {noCode}},
      {"Ctrl+= typing its text", SDLK_EQUALS, KMOD_LCTRL, "=", {"="}},
      {"Alt+X typing its text", SDLK_x, KMOD_LALT, "x", {"x"}},
      {"Ctrl+Up", SDLK_UP, KMOD_LCTRL, nullptr, {keys::extended('\x8D')}},
      {"Ctrl+Down", SDLK_DOWN, KMOD_RCTRL, nullptr, {keys::extended('\x91')}},
      {"Alt+Down", SDLK_DOWN, KMOD_LALT, nullptr, {keys::extended('\xA0')}},
      {"Shift+Up", SDLK_UP, KMOD_LSHIFT, nullptr, {keys::kUp}},
      {"Ctrl+Enter", SDLK_RETURN, KMOD_LCTRL, nullptr, {"\n"}},
      {"Shift+Tab", SDLK_TAB, KMOD_LSHIFT, nullptr, {keys::extended('\x0F')}},
      {"Ctrl+F1", SDLK_F1, KMOD_LCTRL, nullptr, {keys::extended('\x5E')}},
      {"Alt+F4", SDLK_F4, KMOD_LALT, nullptr, {keys::extended('\x6B')}},
      {"Print Screen", SDLK_PRINTSCREEN, KMOD_NONE, nullptr, {noCode}},
      {"keypad 5 without Num Lock", SDLK_KP_5, KMOD_NONE, nullptr, {noCode}},
      {"keypad 5 with Num Lock", SDLK_KP_5, KMOD_NUM, "5", {"5"}},
      {"Shift alone", SDLK_LSHIFT, KMOD_LSHIFT, nullptr, {}},
      {"Ctrl alone", SDLK_RCTRL, KMOD_RCTRL, nullptr, {}},
      {"Caps Lock", SDLK_CAPSLOCK, KMOD_NONE, nullptr, {}},
      {"a letter", SDLK_a, KMOD_NONE, "a", {"a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pushKeyDown(c.keycode, c.modifiers);
    if (c.text != nullptr) {
      pushText(c.text);
    }
    EXPECT_EQ(collect(), c.keys);
  }
}

TEST_F(SdlBackendTest, KeyThatEndsAWaitIsHandedOverNext) {
  pushText("x");
  backend.waitUntil(std::numeric_limits<double>::infinity());
  EXPECT_EQ(collect(), (std::vector<std::string>{"x"}));
}

TEST_F(SdlBackendTest, QuitEndsTheProgramWithStatusZero) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1);
  try {
    collect();
    FAIL() << "no ProgramExit";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 0);
  }
}

// SDL's threads in this process: the sound device's ("SDLAudioP2") and a sound driver's own
// ("SDLHotplugALSA").
int sdlThreads() {
  int count = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    count += name.starts_with("SDL") ? 1 : 0;
  }
  return count;
}

// Lets the backend's clock run to `seconds` from now, handling events as the game does.
void waitFor(SdlBackend& backend, double seconds) {
  const double until = backend.nowSeconds() + seconds;
  while (backend.nowSeconds() < until) {
    backend.waitUntil(until);
    std::vector<std::string> pressed;
    backend.collectKeys(false, pressed);
  }
}

// A wait for a key watches the game controllers' files beside the display's connection (here
// pipes stand in for both): input on a pad's file wakes the wait, which has it read away before
// SDL looks for its events, so that the next wait sleeps again; a file that ended (a pad gone)
// is told apart, to be closed.
TEST(SdlEventClock, PadInputWakesAWaitWithoutDeadlineAndIsReadAway) {
  struct Case {
    const char* name;
    bool padGone;
  };
  for (const Case& c : {Case{"a press", false}, Case{"the pad gone", true}}) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    int display[2];
    int pad[2];
    ASSERT_EQ(pipe2(display, O_NONBLOCK), 0);
    ASSERT_EQ(pipe2(pad, O_NONBLOCK), 0);
    EventClock clock;
    clock.watchDisplayConnection(display[0]);
    const int watched[] = {pad[0]};
    std::vector<bool> readAway;
    clock.watchAlso(watched, [&] { readAway.push_back(os::discardReadable(pad[0])); });
    ASSERT_EQ(write(pad[1], "press", 5), 5);
    if (c.padGone) {
      close(pad[1]);
    }
    SDL_Event event;
    EXPECT_FALSE(clock.waitForEvent(std::numeric_limits<double>::infinity(), event));
    EXPECT_EQ(readAway, std::vector<bool>{!c.padGone});
    char left = 0;
    EXPECT_LE(read(pad[0], &left, 1), 0) << "the pad's input was not read away";
    for (const int descriptor : {display[0], display[1], pad[0], c.padGone ? -1 : pad[1]}) {
      if (descriptor >= 0) {
        close(descriptor);
      }
    }
    SDL_Quit();
  }
}

TEST(SdlBackendSound, DeviceRunsOnlyWhileAnAudibleToneSounds) {
  SdlBackend backend(squareScaleOne());
  waitFor(backend, Speaker::kPlayOutSeconds * 2);
  EXPECT_EQ(sdlThreads(), 0) << "a sound thread while nothing plays";

  backend.startTone(32766, 0.05);
  EXPECT_EQ(sdlThreads(), 0) << "a silent pause needs no device";
  waitFor(backend, 0.05);

  constexpr double kToneSeconds = 0.5;
  backend.startTone(440, kToneSeconds);
  const double toneEnd = backend.nowSeconds() + kToneSeconds;
  // The device's thread names itself once it runs.
  while (sdlThreads() == 0 && backend.nowSeconds() < toneEnd) {
    waitFor(backend, 0.001);
  }
  EXPECT_EQ(sdlThreads(), 1);
  // The game waits for a key: the wait itself ends the device once the tone has played out.
  // The device plays its queue on a thread of its own, which falls behind the clock on a busy
  // machine, so the wait's end is far off: only a device that is never closed, or one closed
  // only when the wait is over, reaches it.
  const double keyWaitEnd = toneEnd + 30.0;
  while (sdlThreads() > 0 && backend.nowSeconds() < keyWaitEnd) {
    backend.waitUntil(keyWaitEnd);
  }
  EXPECT_EQ(sdlThreads(), 0);
  EXPECT_GE(backend.nowSeconds(), toneEnd) << "the device closed before the tone had played";
  EXPECT_LT(backend.nowSeconds(), keyWaitEnd) << "the device stayed open until the wait ended";
}

TEST(SdlBackendSound, DeviceThatCannotOpenLeavesNoThreadBehind) {
  SdlOptions options = squareScaleOne();
  // With no sound card, ALSA starts its hot-plug watch, then fails to open the device.
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  SdlBackend backend(options);
  EXPECT_EQ(sdlThreads(), 0);
  backend.startTone(440, 0.05);
  EXPECT_EQ(sdlThreads(), 0);
}

TEST_F(SdlBackendTest, ClockRunsFromZeroAndTonesQueueOnTheDummyDevice) {
  const double first = backend.nowSeconds();
  EXPECT_GE(first, 0.0);
  EXPECT_LT(first, 5.0);
  EXPECT_GE(backend.nowSeconds(), first);
  EXPECT_GE(backend.startTimeOfDaySeconds(), 0.0);
  EXPECT_LT(backend.startTimeOfDaySeconds(), 86400.0);
  backend.startTone(440, 0.1);
  backend.startTone(32766, 0.1);
}

}  // namespace
}  // namespace grelvin
