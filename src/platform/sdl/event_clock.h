#pragma once

#include <SDL.h>

namespace grelvin {

// The backend's clock (seconds since it started, from SDL's performance counter) and timed
// waits for the next event that end on time: SDL's event wait counts whole milliseconds and the
// kernel may wake it up to 0.1% late, which would make a one-second sleep 2 ms long, so the
// wait hands the last few milliseconds to a precise sleep.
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

  // The part of a timed wait that is slept rather than waited for with events.
  static constexpr double kPreciseTailSeconds = 0.003;

 private:
  Uint64 counterBase_;
  double counterFrequency_;
  double startTimeOfDay_;
};

}  // namespace grelvin
