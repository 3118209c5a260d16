#pragma once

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
// whenever the core waits (present comes first); every pixel indexes the frame's palette. A
// backend ends the program by throwing ProgramExit (the window was closed, a scripted run
// reached its end); the core lets it pass.
//
// The headless backend (platform/headless/) is the smallest complete example.
class Backend {
 public:
  virtual ~Backend() = default;

  // Seconds since the backend started; never goes back.
  virtual double nowSeconds() = 0;
  // The time of day, in seconds since midnight, at which nowSeconds() was 0.
  virtual double startTimeOfDaySeconds() = 0;

  // Shows the frame. Called only when the picture changed; the frame's memory is valid for this
  // call only (copy what you keep).
  virtual void present(const Frame& frame) = 0;

  // Appends the keys pressed since the last call, without waiting: each key is one code page 437
  // character, or two for an extended key (keys.h). `readingEmptyBuffer` is true when the game
  // is reading the keyboard right now and its key buffer is empty: a scripted backend presses its
  // next untimed key only then, so a script never types ahead of the game. Live backends ignore it.
  virtual void collectKeys(bool readingEmptyBuffer, std::vector<std::string>& pressed) = 0;
  // The game has just taken a key out of its buffer. Scripted backends time their next {pause}
  // from here; live backends ignore it.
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
