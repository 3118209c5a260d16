// A two-player game entered with SDL's virtual game controller up to its round, on SDL's
// offscreen video driver: on Linux, and on Windows under Wine, where SDL's Windows controller
// drivers run. The window's surface holds the headless picture of the keys the pad typed
// whenever the game waits for the player.

#include <SDL.h>
#include <gtest/gtest.h>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

#include "platform/program_exit.h"
#include "platform/sdl/sdl_backend.h"
#endif

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/conformance.h"
#include "support/pad_player.h"

namespace grelvin {
namespace {

void setEnvironment(const char* name, const char* value) {
#ifdef _WIN32
  _putenv_s(name, value);
#else
  setenv(name, value, 1);
#endif
}

// The offscreen window's picture: at scale 1 with square pixels, the whole surface.
std::vector<Rgb> shownInSurface() {
  SDL_Window* window = nullptr;
  for (Uint32 id = 1; id < 64 && window == nullptr; ++id) {
    window = SDL_GetWindowFromID(id);
  }
  SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
  if (surface == nullptr || surface->w != kScreenWidth || surface->h != kScreenHeight) {
    return {};
  }
  std::vector<std::uint32_t> argb(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
  if (SDL_ConvertPixels(kScreenWidth, kScreenHeight, surface->format->format, surface->pixels,
                        surface->pitch, SDL_PIXELFORMAT_ARGB8888, argb.data(),
                        kScreenWidth * 4) != 0) {
    return {};
  }
  std::vector<Rgb> colours;
  for (const std::uint32_t pixel : argb) {
    colours.push_back({static_cast<std::uint8_t>(pixel >> 16),
                       static_cast<std::uint8_t>(pixel >> 8), static_cast<std::uint8_t>(pixel)});
  }
  return colours;
}

TEST(GamePadRound, TwoPlayerEntryReachesTheRoundWithTheHeadlessPictures) {
  setEnvironment("SDL_VIDEODRIVER", "offscreen");
  setEnvironment("SDL_AUDIODRIVER", "dummy");
  // An offscreen window never has the keyboard's focus, without which SDL holds back a pad's
  // presses, as it should for a player's window in the background.
  setEnvironment("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1");
  SdlOptions options;
  options.scale = 1;
  options.squarePixels = true;
  const auto a = SDL_CONTROLLER_BUTTON_A;
  std::vector<PadStep> steps{SDL_CONTROLLER_BUTTON_DPAD_DOWN, a, SDL_CONTROLLER_BUTTON_GUIDE};
  typeWithPad(steps, "5", kPadDigits);
  for (const char letter : std::string_view("vinyl")) {
    typeWithPad(steps, std::string(1, letter), kPadLetters);
  }
  typeWithPad(steps, "y", kPadLetters);
  typeWithPad(steps, "Music", kPadText);
  typeWithPad(steps, "5", kPadDigits);
  steps.push_back(SDL_CONTROLLER_BUTTON_B);  // any button hands over to the solver
  int compared = 0;
  const PadGame game =
      playWithPad(options, steps, /*plugInFirst=*/true, [&](const std::string& typed) {
        ++compared;
        const std::string difference =
            pictureDifference(shownInSurface(), conformanceReference(typed));
        EXPECT_EQ(difference, "") << "after " << typed;
        return difference.empty();
      });
  EXPECT_TRUE(game.allPressed) << game.typed;
  // The round's Letter prompt waits.
  const ConformanceReference round = conformanceReference(game.typed);
  EXPECT_EQ(round.textRows[19].substr(0, 9), "Letter:  ") << game.typed;
  EXPECT_GT(compared, 30);
}

#ifdef _WIN32
// On Windows the game asks SDL not to look at the pads every millisecond; word from the pads (a
// device change here, posted from another thread as Windows would) must still end a wait with
// no deadline. Windows' own video driver, on the X server of the Windows tests.
TEST(GamePadWake, APadsMessageEndsAWaitWithoutDeadline) {
  setEnvironment("SDL_VIDEODRIVER", "windows");
  setEnvironment("SDL_AUDIODRIVER", "dummy");
  SdlOptions options;
  options.scale = 1;
  options.squarePixels = true;
  options.mute = true;
  SdlBackend window(options);
  // The window's own events first, until it has been quiet for half a second.
  SDL_Event event;
  while (SDL_WaitEventTimeout(&event, 500) != 0) {
  }
  std::mutex lock;
  std::condition_variable testEnded;
  bool over = false;
  const DWORD gameThread = GetCurrentThreadId();
  std::thread pad([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    PostThreadMessageW(gameThread, WM_DEVICECHANGE, 0, 0);
    // Should the wait not end, the game's thread is told to quit, so that the test fails.
    std::unique_lock<std::mutex> held(lock);
    if (!testEnded.wait_for(held, std::chrono::seconds(10), [&] { return over; })) {
      PostThreadMessageW(gameThread, WM_QUIT, 0, 0);
    }
  });
  const auto started = std::chrono::steady_clock::now();
  bool ended = false;
  try {
    window.waitUntil(std::numeric_limits<double>::infinity());
    ended = std::chrono::steady_clock::now() - started < std::chrono::seconds(5);
  } catch (const ProgramExit&) {
  }
  {
    const std::lock_guard<std::mutex> held(lock);
    over = true;
  }
  testEnded.notify_one();
  pad.join();
  EXPECT_TRUE(ended) << "the wait went on after the pad's message";
}
#endif

}  // namespace
}  // namespace grelvin
