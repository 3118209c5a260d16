/*
 * Measures time from a counter value read at construction and waits for SDL events against
 * deadlines on that same scale. An infinite deadline uses SDL's untimed wait. Otherwise the wait
 * goes to the display connection when one is set, to SDL's millisecond timeout, or to a plain
 * sleep when little time is left.
 */
#include "platform/sdl/event_clock.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/os/os.h"

namespace grelvin {
EventClock::EventClock()
    : counterBase_(SDL_GetPerformanceCounter()),
      counterFrequency_(static_cast<double>(SDL_GetPerformanceFrequency())),
      startTimeOfDay_(os::localTimeOfDaySeconds()) {}

double EventClock::nowSeconds() const {
  // Subtracting as integers first keeps the difference exact; a large counter turned into a double
  // could lose its low digits.
  return static_cast<double>(SDL_GetPerformanceCounter() - counterBase_) / counterFrequency_;
}

bool EventClock::waitForEvent(double deadlineSeconds, SDL_Event& event) const {
  if (std::isinf(deadlineSeconds)) {
    return SDL_WaitEvent(&event) != 0;
  }
  const double remainingSeconds = deadlineSeconds - nowSeconds();
  if (remainingSeconds <= 0) {
    return false;
  }
  if (displayConnection_ >= 0) {
    return waitOnConnection(deadlineSeconds, remainingSeconds, event);
  }
  // With 1 s left this gives 0.998 - 0.003 = 0.995 s, so a false result comes about 5 ms early and
  // a further call with the same deadline sleeps the rest.
  const double eventWaitSeconds = remainingSeconds * 0.998 - kPreciseTailSeconds;
  if (eventWaitSeconds >= 0.001) {
    const int timeoutMilliseconds =
        static_cast<int>(std::min(std::floor(eventWaitSeconds * 1000.0),
                                  static_cast<double>(std::numeric_limits<int>::max())));
    return SDL_WaitEventTimeout(&event, timeoutMilliseconds) != 0;
  }
  os::sleepPrecisely(remainingSeconds);
  return false;
}

bool EventClock::waitOnConnection(double deadlineSeconds, double remainingSeconds,
                                  SDL_Event& event) const {
  const auto takeEvent = [&event] {
    SDL_PumpEvents();
    return SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
  };
  // SDL may already have moved an event from the connection into its queue, where the descriptor
  // would not show it.
  if (takeEvent()) {
    return true;
  }
  const bool shortWait = remainingSeconds <= kShortWaitSeconds;
  const double pollSeconds =
      shortWait ? remainingSeconds : remainingSeconds * 0.998 - kPreciseTailSeconds;
  // A signal (SIGTERM) ends the wait too: SDL turns it into a quit event.
  os::waitForReadable(displayConnection_, pollSeconds);
  if (takeEvent()) {
    return true;
  }
  if (!shortWait) {
    const double tailSeconds = deadlineSeconds - nowSeconds();
    if (tailSeconds > 0) {
      os::sleepPrecisely(tailSeconds);
    }
  }
  return false;
}

}  // namespace grelvin
