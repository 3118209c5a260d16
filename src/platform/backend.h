#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/display.h"

namespace grelvin {

// What a backend provides: present pixels, deliver keys, tell time, wait, make sound. Everything
// else lives in the platform core, the same for every backend. A backend ends the program by
// throwing ProgramExit (window closed, a scripted run at its end).
class Backend {
 public:
  virtual ~Backend() = default;

  // Seconds since the backend started; never goes back.
  virtual double nowSeconds() = 0;
  // The time of day, in seconds since midnight, at which nowSeconds() was 0.
  virtual double startTimeOfDaySeconds() = 0;

  // Shows the display's pixels in its mode's palette. `entryCursor` is where line entry types
  // next, when it is waiting for a key.
  virtual void present(const Display& display, std::optional<TextCell> entryCursor) = 0;

  // Appends the keys pressed since the last call, without waiting; each key is one code page 437
  // character or two for an extended key. `readingEmptyBuffer` says the game is reading the
  // keyboard right now and its key buffer is empty.
  virtual void collectKeys(bool readingEmptyBuffer, std::vector<std::string>& pressed) = 0;
  // The game took a key out of its buffer.
  virtual void keyTaken() {}

  // Blocks until an input event may have come or nowSeconds() reaches `deadlineSeconds`
  // (infinity: no deadline). Waking early is allowed; callers check the time themselves.
  virtual void waitUntil(double deadlineSeconds) = 0;

  // Starts a tone now. The core never starts one before the previous one has ended.
  virtual void startTone(double frequencyHertz, double durationSeconds) = 0;
};

}  // namespace grelvin
