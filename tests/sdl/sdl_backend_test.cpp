#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/frame_composer.h"
#include "platform/keys.h"
#include "platform/program_exit.h"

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

// Runs the real backend on SDL's offscreen video and dummy audio drivers: no display needed.
// OpenGL is never loaded: its drivers leave allocations behind that a leak checker reports.
SdlOptions squareScaleOne(Presenter presenter = Presenter::WindowSurface) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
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

// The backend's window: the only one there is.
SDL_Window* onlyWindow() {
  for (Uint32 id = 1; id < 64; ++id) {
    if (SDL_Window* window = SDL_GetWindowFromID(id)) {
      return window;
    }
  }
  return nullptr;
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

// Presents a display the way the game does: through one frame composer per backend, so a
// display presented again sends only what changed.
void presentTo(SdlBackend& backend, Display& display,
               std::optional<TextCell> cursor = std::nullopt) {
  static std::map<SdlBackend*, FrameComposer> composers;
  backend.present(composers[&backend].compose(display, cursor));
}

void presentTo(SdlBackend& backend, const Display& display,
               std::optional<TextCell> cursor = std::nullopt) {
  Display copy = display;
  FrameComposer composer;
  backend.present(composer.compose(copy, cursor));
}

TEST_P(SdlPresenterTest, PresentedFrameShowsThePaletteColoursOneToOne) {
  SdlBackend backend(squareScaleOne(GetParam()));
  Display display = busyDisplay(15);
  display.moveCursor(3, 5);
  display.printText("Grel Vin", LineEnd::No);
  presentTo(backend, display, std::nullopt);
  EXPECT_TRUE(backend.readBackFrame() == shownColours(display));

  // The next frame changes only the box; the window shows it all the same.
  display.drawBox({46, 84}, {128, 98}, 4);
  presentTo(backend, display, std::nullopt);
  EXPECT_TRUE(backend.readBackFrame() == shownColours(display));
}

TEST_P(SdlPresenterTest, ChangedFrameLooksAsIfDrawnAloneAtTheFourByThreeShape) {
  SdlOptions options = squareScaleOne(GetParam());
  options.scale = 2;
  options.squarePixels = false;
  std::vector<Rgb> drawnAlone;
  {
    SdlBackend backend(options);
    presentTo(backend, busyDisplay(15), std::nullopt);
    drawnAlone = backend.readBackFrame();
  }
  ASSERT_EQ(drawnAlone.size(), 640u * 480u);
  SdlBackend backend(options);
  presentTo(backend, busyDisplay(1), std::nullopt);
  presentTo(backend, busyDisplay(15), std::nullopt);
  EXPECT_TRUE(backend.readBackFrame() == drawnAlone);
}

TEST_P(SdlPresenterTest, FourByThreePictureIsStretchedToItsShapeWithSharpRows) {
  SdlOptions options = squareScaleOne(GetParam());
  options.squarePixels = false;
  SdlBackend backend(options);
  Display display;
  for (int y = 0; y < kScreenHeight; ++y) {
    display.drawLine({0, static_cast<double>(y)}, {319, static_cast<double>(y)}, y < 100 ? 1 : 4);
  }
  presentTo(backend, display, std::nullopt);

  const std::vector<Rgb> shown = backend.readBackFrame();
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

// Sets an environment variable, or removes it for nullptr, until the end of the scope.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      old_ = old;
    }
    value != nullptr ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnvironment() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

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
  SdlBackend backend(squareScaleOne(GetParam()));
  Display display;
  display.setMode(ScreenMode::Cga4);
  display.setTextColour(2);
  const TextCell cell{4, 7};
  presentTo(backend, display, cell);

  const std::vector<Rgb> shown = backend.readBackFrame();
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
  presentTo(backend, display, std::nullopt);
  EXPECT_TRUE(backend.readBackFrame() == shownColours(display));
}

TEST_F(SdlBackendTest, ResizedOrUncoveredWindowIsDrawnAgainWithBlackBars) {
  presentTo(backend, busyDisplay(15), std::nullopt);
  SDL_Window* window = onlyWindow();
  ASSERT_NE(window, nullptr);
  SDL_SetWindowSize(window, 700, 200);
  collect();
  const Display display = busyDisplay(4);
  presentTo(backend, display, std::nullopt);
  EXPECT_TRUE(backend.readBackFrame() == shownColours(display));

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
  EXPECT_TRUE(backend.readBackFrame() == shownColours(display));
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
  pushKeyDown(SDLK_F12);
  pushKeyDown(SDLK_KP_2);  // Num Lock off: Down
  pushText("ab");

  EXPECT_EQ(collect(), (std::vector<std::string>{keys::kUp, "\x82", keys::kEnter, keys::kSpace,
                                                 keys::kEnter, keys::kBackspace, keys::kEscape,
                                                 keys::functionKey(12), keys::kDown, "a", "b"}));
  EXPECT_TRUE(collect().empty());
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
