#include "platform/web/web_backend.h"

#include <emscripten.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/codepage437.h"
#include "platform/font8x8.h"
#include "platform/keys.h"
#include "platform/web/web_puzzle_lists.h"

// The JavaScript side of the backend. Each function hands over to the page object of page.js;
// pointers are offsets into the wasm memory (HEAPU8, HEAP32).

// Seconds since midnight, local time, now.
EM_JS(double, grelvin_page_time_of_day_seconds, (),
      { return Module.grelvinPage.timeOfDaySeconds(); });

// The changed rectangle of a frame: `pixels` is the whole 320x200 picture of palette indices,
// `colours` the palette as red, green, blue bytes.
EM_JS(void, grelvin_page_present,
      (const std::uint8_t* pixels, int x, int y, int width, int height, const std::uint8_t* colours,
       int colourCount, int paletteChanged),
      {
        Module.grelvinPage.present(HEAPU8, pixels, x, y, width, height, colours, colourCount,
                                   paletteChanged != 0);
      });

// Moves up to `capacity` waiting keys into `out` and returns how many: a Unicode character or
// control key (Enter 13, Backspace 8, Tab 9, Escape 27), or minus the scan code of an extended key.
EM_JS(int, grelvin_page_take_keys, (int readingEmptyBuffer, std::int32_t* out, int capacity), {
  const keys = Module.grelvinPage.takeKeys(readingEmptyBuffer != 0, capacity);
  for (let i = 0; i < keys.length; ++i) {
    HEAP32[(out >> 2) + i] = keys[i];
  }
  return keys.length;
});

EM_JS(void, grelvin_page_key_taken, (), { Module.grelvinPage.keyTaken(); });

// Suspends the game until a key comes or `timeoutMilliseconds` pass (below 0: no timeout). The
// one function that suspends, named in -sASYNCIFY_IMPORTS.
EM_JS(void, grelvin_page_wait, (double timeoutMilliseconds), {
  return Asyncify.handleSleep(
      function(wakeUp) { Module.grelvinPage.sleep(timeoutMilliseconds, wakeUp); });
});

EM_JS(void, grelvin_page_tone, (double frequencyHertz, double durationSeconds),
      { Module.grelvinPage.tone(frequencyHertz, durationSeconds); });

// What the game waits for (the AwaitedInput's number) and, at the Letter prompt, the letters
// tried so far, as UTF-8.
EM_JS(void, grelvin_page_input_awaited, (int awaited, const char* triedLetters),
      { Module.grelvinPage.inputAwaited(awaited, UTF8ToString(triedLetters)); });

// The oldest press on the picture not yet taken, as y * 320 + x, or -1 when there is none.
EM_JS(int, grelvin_page_take_picture_press, (), { return Module.grelvinPage.takePicturePress(); });

EM_JS(void, grelvin_page_ended, (), { Module.grelvinPage.ended(); });

EM_JS(void, grelvin_page_failed, (const char* message),
      { Module.grelvinPage.failed(UTF8ToString(message)); });

namespace grelvin {
namespace {

// As many keys as the page keeps waiting at most.
constexpr int kMostKeysWaiting = 256;

static_assert(sizeof(Rgb) == 3, "the page reads the palette as red, green, blue bytes");

// The game's key for one of the page's: control keys as they are, extended keys as code 0 and the
// scan code, characters in code page 437 when it has them (and the font a glyph), as in the window.
std::optional<std::string> gameKeyFor(std::int32_t pageKey) {
  if (pageKey < 0) {
    return keys::extended(static_cast<char>(-pageKey));
  }
  switch (pageKey) {
    case '\r':
    case '\b':
    case '\t':
    case '\x1b':
      return std::string(1, static_cast<char>(pageKey));
    default:
      break;
  }
  const std::optional<std::uint8_t> character = cp437FromUnicode(static_cast<char32_t>(pageKey));
  if (!character || !hasGlyph(*character)) {
    return std::nullopt;
  }
  return std::string(1, static_cast<char>(*character));
}

}  // namespace

WebBackend::WebBackend(PuzzleList& onePlayerPuzzles)
    : onePlayerPuzzles_(onePlayerPuzzles),
      startMilliseconds_(emscripten_get_now()),
      startTimeOfDaySeconds_(grelvin_page_time_of_day_seconds()) {}

double WebBackend::nowSeconds() {
  return (emscripten_get_now() - startMilliseconds_) / 1000.0;
}

void WebBackend::present(const Frame& frame) {
  grelvin_page_present(frame.pixels.data(), frame.changed.x, frame.changed.y, frame.changed.width,
                       frame.changed.height,
                       reinterpret_cast<const std::uint8_t*>(frame.palette.data()),
                       static_cast<int>(frame.palette.size()), frame.paletteChanged ? 1 : 0);
}

void WebBackend::collectKeys(bool readingEmptyBuffer, std::vector<std::string>& pressed) {
  std::array<std::int32_t, kMostKeysWaiting> pageKeys{};
  const int count =
      grelvin_page_take_keys(readingEmptyBuffer ? 1 : 0, pageKeys.data(), kMostKeysWaiting);
  for (int i = 0; i < count; ++i) {
    if (std::optional<std::string> key = gameKeyFor(pageKeys[static_cast<std::size_t>(i)])) {
      pressed.push_back(std::move(*key));
    }
  }
}

void WebBackend::keyTaken() {
  grelvin_page_key_taken();
}

void WebBackend::waitUntil(double deadlineSeconds) {
  if (std::isinf(deadlineSeconds)) {
    grelvin_page_wait(-1);
  } else {
    const double remainingSeconds = deadlineSeconds - nowSeconds();
    grelvin_page_wait(remainingSeconds > 0 ? remainingSeconds * 1000.0 : 0);
  }
  takeChosenPuzzleList(onePlayerPuzzles_);
}

void WebBackend::startTone(double frequencyHertz, double durationSeconds) {
  grelvin_page_tone(frequencyHertz, durationSeconds);
}

void WebBackend::inputAwaited(const AwaitedInputNotice& notice) {
  grelvin_page_input_awaited(static_cast<int>(notice.awaited),
                             utf8FromCp437(notice.triedLetters).c_str());
}

std::optional<PicturePoint> WebBackend::takePicturePress() {
  const int press = grelvin_page_take_picture_press();
  if (press < 0 || press >= kScreenWidth * kScreenHeight) {
    return std::nullopt;
  }
  return PicturePoint{press % kScreenWidth, press / kScreenWidth};
}

void WebBackend::showEnded() {
  grelvin_page_ended();
}

void WebBackend::showFailure(const std::string& message) {
  grelvin_page_failed(message.c_str());
}

}  // namespace grelvin
