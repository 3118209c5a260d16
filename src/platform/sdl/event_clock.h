#pragma once

#include <SDL.h>

#include <functional>
#include <span>
#include <utility>

namespace grelvin {

// The backend's clock (seconds since it started, from SDL's performance counter) and timed
// waits for the next event that end on time. SDL's event wait counts whole milliseconds; on an
// X server the wait watches the display's connection itself, to the nanosecond, so that a short
// wait (a menu pass of 1/30 s) wakes the game once. The kernel may wake a long wait up to 0.1%
// late, which would make a one-second sleep 2 ms long, so a long wait hands its last few
// milliseconds to a precise sleep.
class EventClock {
 public:
  EventClock();

  double nowSeconds() const;
  // The time of day, in seconds since midnight, when the clock was at 0.
  double startTimeOfDaySeconds() const { return startTimeOfDay_; }

  // Waits, without using the processor, for an event until `deadlineSeconds` (infinity: no
  // deadline). True with `event` filled when one came; false at the deadline or a little
  // before it.
  bool waitForEvent(double deadlineSeconds, SDL_Event& event) const;

  // Watches the display's connection (a file descriptor) in every wait, instead of SDL's wait,
  // which polls every millisecond while a game controller is plugged in.
  void watchDisplayConnection(int descriptor) { displayConnection_ = descriptor; }
  // Watches these descriptors too, beside the display's connection (the game controllers': see
  // GamePads); after a wake, and before SDL looks for events, `readAway` reads them (it may
  // close some: the span is not looked at after it). Both valid until the next call.
  void watchAlso(std::span<const int> descriptors, std::function<void()> readAway) {
    alsoWatched_ = descriptors;
    readAway_ = std::move(readAway);
  }

  // The part of a timed wait that is slept rather than waited for with events.
  static constexpr double kPreciseTailSeconds = 0.003;
  // Waits up to this long end late by at most the kernel's least slack (50 microseconds).
  static constexpr double kShortWaitSeconds = 0.05;

 private:
  bool waitOnConnection(double deadlineSeconds, double remainingSeconds, SDL_Event& event) const;
  bool takeEventAfterWaiting(double seconds, SDL_Event& event) const;

  Uint64 counterBase_;
  double counterFrequency_;
  double startTimeOfDay_;
  int displayConnection_ = -1;
  std::span<const int> alsoWatched_;
  std::function<void()> readAway_;
};

}  // namespace grelvin
