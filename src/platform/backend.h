#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
};

}  // namespace grelvin
