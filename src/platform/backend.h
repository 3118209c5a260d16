#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/awaited_input.h"
#include "platform/frame.h"

namespace grelvin {

// What a backend provides, and all it provides: show a finished frame, deliver keys, tell the
// time, wait, and sound a tone. The platform core (Services) does everything else the same way
// for every backend: text, drawing, the cursor, line entry, the key buffer, the tone queue.
//
// What a backend may assume: one thread calls it; the picture it was last given is current
// whenever the core waits (present comes first); every pixel indexes the frame's palette.
//
// Keys: a backend hands over presses as the platform names them and leaves the PC's codes to
// the core (keys.h): a named key with its modifiers (keyFor, or keyForBrowserKey for the
// browser's names), Ctrl with a letter (ctrlLetterKey), a press without a code of its own
// (keys::kWithoutCode), or typed text (appendTypedKeys, keyForCharacter), which keeps out every
// character the font cannot show.
//
// The end: a backend ends the program by throwing ProgramExit (status 0 when the player closed
// the window or the program was told to stop; a scripted run reached its end) from any of its
// calls; the core lets it pass, and the program entry returns the status. A signal handler must
// not throw: a backend that sees SIGINT and SIGTERM itself (SDL turns them into its quit event)
// installs handlers that only note the signal and wake its wait, for instance by writing a byte
// to a pipe that waitUntil polls beside its input, and throws ProgramExit{0} from the next
// collectKeys or waitUntil. A wait for a key may last for ever, so the wait must wake for the
// signal, not merely check a flag when it ends. The same goes for a window closed or a terminal
// gone (end of input, SIGHUP).
//
// The headless backend (platform/headless/) is the smallest complete example; docs/
// adding-a-backend.md lists what else a new backend touches, and tests/support/conformance.h
// checks its pictures against the headless program's. The narration is no backend's business: its
// listeners (platform/narration.h) are registered with the services by the program entry.
class Backend {
 public:
  virtual ~Backend() = default;

  // Seconds since the backend started; never goes back.
  virtual double nowSeconds() = 0;
  // The time of day, in seconds since midnight, at which nowSeconds() was 0.
  virtual double startTimeOfDaySeconds() = 0;
  // The local date at which nowSeconds() was 0, as a day number (days since 1970-01-01,
  // platform/calendar.h); with startTimeOfDaySeconds() it puts the run on the calendar, for
  // today's puzzle. The default reads the computer's clock, which suits a live backend; a
  // backend with a clock of its own (headless) reports its own date.
  virtual std::int64_t startDayNumber();

  // Shows the frame. Called only when the picture changed; the frame's memory is valid for this
  // call only (copy what you keep).
  virtual void present(const Frame& frame) = 0;

  // Appends the keys pressed since the last call, without waiting: each key is one code page 437
  // character, or two for an extended key (keys.h). `readingEmptyBuffer` is true when the game
  // is reading the keyboard right now and its key buffer is empty: it is waiting for the player
  // (or, on the menu, pulsing until a key comes), and a key pressed now is read as the next one.
  // A backend may use it to tell when the game waits for input: the headless backend presses its
  // next untimed scripted key only then, so that a script never types ahead of the game; the web
  // backend shows it to tests and tools (the page's grelvin.reading), which press their next key
  // only then. A backend that does neither ignores it.
  virtual void collectKeys(bool readingEmptyBuffer, std::vector<std::string>& pressed) = 0;
  // The game has just taken a key out of its buffer: what it reads next is no longer an empty
  // buffer. The headless backend times its next {pause} from here; the web backend stops showing
  // that the game waits (until the next read finds the buffer empty). Others may ignore it.
  virtual void keyTaken() {}

  // Blocks, without using the processor, until a key may have come or nowSeconds() reaches
  // `deadlineSeconds` (infinity: no deadline). Waking early is allowed; the core checks the time
  // and the keys itself and waits again.
  virtual void waitUntil(double deadlineSeconds) = 0;

  // Starts a square-wave tone now and returns at once. The core never starts one before the
  // previous one has ended; a frequency too high to hear (32766 Hz) still lasts its time.
  virtual void startTone(double frequencyHertz, double durationSeconds) = 0;

  // Optional. The game tells what it waits for whenever that changes (the Letter prompt again
  // after a guess counts as a change when the tried letters did), before it waits. Backends
  // without keys of their own on the screen ignore it.
  virtual void inputAwaited(const AwaitedInputNotice& /*notice*/) {}
  // Optional. The oldest press of the pointer on the picture not yet taken, if any; presses
  // outside the picture are not reported. The menu reads it while it waits.
  virtual std::optional<PicturePoint> takePicturePress() { return std::nullopt; }
};

}  // namespace grelvin
