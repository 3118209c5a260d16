#include "platform/web/web_backend.h"

#include <emscripten.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/codepage437.h"
#include "platform/keys.h"
#include "platform/web/web_puzzle_lists.h"

// The JavaScript side of the backend. Each function hands over to the page object of page.js;
// pointers are offsets into the wasm memory (HEAPU8, HEAP32).

// Seconds since midnight, local time, now.
EM_JS(double, grelvin_page_time_of_day_seconds, (),
      { return Module.grelvinPage.timeOfDaySeconds(); });

// The local date as a day number (days since 1970-01-01), for the moment at which the time of day
// was `timeOfDaySeconds`: when midnight has passed since, the day before.
EM_JS(double, grelvin_page_day_number, (double timeOfDaySeconds), {
  const now = new Date();
  const day = Math.floor(Date.UTC(now.getFullYear(), now.getMonth(), now.getDate()) / 86400000);
  const secondsNow = now.getHours() * 3600 + now.getMinutes() * 60 + now.getSeconds() +
                     now.getMilliseconds() / 1000;
  return secondsNow < timeOfDaySeconds ? day - 1 : day;
});

// The changed rectangle of a frame: `pixels` is the whole 320x200 picture of palette indices,
// `colours` the palette as red, green, blue bytes; `gameSeconds` the game's clock then, by which
// the page's recordings are timed.
EM_JS(void, grelvin_page_present,
      (const std::uint8_t* pixels, int x, int y, int width, int height, const std::uint8_t* colours,
       int colourCount, int paletteChanged, double gameSeconds),
      {
        Module.grelvinPage.present(HEAPU8, pixels, x, y, width, height, colours, colourCount,
                                   paletteChanged != 0, gameSeconds);
      });

// Tells the page the names of the keys the game takes (KeyboardEvent.key), one a line.
EM_JS(void, grelvin_page_use_key_names, (const char* names),
      { Module.grelvinPage.useKeyNames(UTF8ToString(names).split('\n')); });

// Moves waiting keys into `out`, at most `capacity` bytes, and returns the bytes written. Each key
// is a flags byte (1: Shift was held), a length byte and that many bytes of UTF-8: the browser's
// name for the key (KeyboardEvent.key: "ArrowUp", "Enter") or the one character it typed.
EM_JS(int, grelvin_page_take_keys, (int readingEmptyBuffer, std::uint8_t* out, int capacity), {
  const encoder = new TextEncoder();
  let used = 0;
  Module.grelvinPage.takeKeys(
      readingEmptyBuffer != 0, function(key, shift) {
        const bytes = encoder.encode(key);
        if (bytes.length > 255) {
          return true;  // no key has so long a name: dropped
        }
        if (used + 2 + bytes.length > capacity) {
          return false;
        }
        HEAPU8[out + used] = shift ? 1 : 0;
        HEAPU8[out + used + 1] = bytes.length;
        HEAPU8.set(bytes, out + used + 2);
        used += 2 + bytes.length;
        return true;
      });
  return used;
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

// What the game waits for (the AwaitedInput's number), at the Letter prompt the letters tried so
// far, as UTF-8, and at a line entry what it is there for (the EntryCharacters' number).
EM_JS(void, grelvin_page_input_awaited, (int awaited, const char* triedLetters, int characters),
      { Module.grelvinPage.inputAwaited(awaited, UTF8ToString(triedLetters), characters); });

// The oldest press on the picture not yet taken, as y * 320 + x, or -1 when there is none.
EM_JS(int, grelvin_page_take_picture_press, (), { return Module.grelvinPage.takePicturePress(); });
EM_JS(void, grelvin_page_narrate, (const char* line),
      { Module.grelvinPage.narrate(UTF8ToString(line)); });

EM_JS(void, grelvin_page_narrate_new_screen, (int newTurn),
      { Module.grelvinPage.narrateNewScreen(Boolean(newTurn)); });

EM_JS(int, grelvin_page_holds_messages, (), { return Module.grelvinPage.holdsMessages() ? 1 : 0; });

EM_JS(void, grelvin_page_ended, (), { Module.grelvinPage.ended(); });

EM_JS(void, grelvin_page_failed, (const char* message),
      { Module.grelvinPage.failed(UTF8ToString(message)); });

namespace grelvin {
namespace {

// Room for the keys of one collection; keys beyond it wait for the next.
constexpr int kKeyBytes = 4096;

static_assert(sizeof(Rgb) == 3, "the page reads the palette as red, green, blue bytes");

}  // namespace

WebBackend::WebBackend(PuzzleList& onePlayerPuzzles)
    : onePlayerPuzzles_(onePlayerPuzzles),
      startMilliseconds_(emscripten_get_now()),
      startTimeOfDaySeconds_(grelvin_page_time_of_day_seconds()),
      startDayNumber_(static_cast<std::int64_t>(grelvin_page_day_number(startTimeOfDaySeconds_))) {
  std::string names;
  for (const KeyName& name : keyNames()) {
    if (!name.browserName.empty()) {
      names.append(name.browserName).push_back('\n');
    }
  }
  names.pop_back();
  grelvin_page_use_key_names(names.c_str());
}

double WebBackend::nowSeconds() {
  return (emscripten_get_now() - startMilliseconds_) / 1000.0;
}

void WebBackend::present(const Frame& frame) {
  grelvin_page_present(
      frame.pixels.data(), frame.changed.x, frame.changed.y, frame.changed.width,
      frame.changed.height, reinterpret_cast<const std::uint8_t*>(frame.palette.data()),
      static_cast<int>(frame.palette.size()), frame.paletteChanged ? 1 : 0, frame.gameSeconds);
}

void WebBackend::collectKeys(bool readingEmptyBuffer, std::vector<std::string>& pressed) {
  std::array<std::uint8_t, kKeyBytes> bytes{};
  const int used = grelvin_page_take_keys(readingEmptyBuffer ? 1 : 0, bytes.data(), kKeyBytes);
  for (int at = 0; at + 2 <= used;) {
    const KeyModifiers modifiers{.shift = (bytes[static_cast<std::size_t>(at)] & 1) != 0};
    const std::size_t length = bytes[static_cast<std::size_t>(at) + 1];
    const std::string_view key(reinterpret_cast<const char*>(bytes.data()) + at + 2, length);
    if (std::optional<std::string> gameKey = keyForBrowserKey(key, modifiers)) {
      pressed.push_back(std::move(*gameKey));
    }
    at += 2 + static_cast<int>(length);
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
  const std::optional<std::string> chosen = takeChosenPuzzleList(onePlayerPuzzles_);
  if (chosen && puzzleListChosen_) {
    puzzleListChosen_(*chosen);
  }
}

void WebBackend::startTone(double frequencyHertz, double durationSeconds) {
  grelvin_page_tone(frequencyHertz, durationSeconds);
}

void WebBackend::inputAwaited(const AwaitedInputNotice& notice) {
  grelvin_page_input_awaited(static_cast<int>(notice.awaited),
                             utf8FromCp437(notice.triedLetters).c_str(),
                             static_cast<int>(notice.characters));
}

std::optional<PicturePoint> WebBackend::takePicturePress() {
  const int press = grelvin_page_take_picture_press();
  if (press < 0 || press >= kScreenWidth * kScreenHeight) {
    return std::nullopt;
  }
  return PicturePoint{press % kScreenWidth, press / kScreenWidth};
}

Backend::NarrationWishes WebBackend::narrationWishes() {
  return {true, grelvin_page_holds_messages() != 0};
}

void WebBackend::narrate(std::string_view line) {
  grelvin_page_narrate(std::string(line).c_str());
}

void WebBackend::narrateNewScreen(bool newTurn) {
  grelvin_page_narrate_new_screen(newTurn ? 1 : 0);
}

void WebBackend::showEnded() {
  grelvin_page_ended();
}

void WebBackend::showFailure(const std::string& message) {
  grelvin_page_failed(message.c_str());
}

}  // namespace grelvin
