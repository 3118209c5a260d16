/*
 * Counts seconds from SDL's performance counter and waits for one SDL event up to a deadline on
 * that clock. Without a display connection SDL does the waiting, in whole milliseconds; with one,
 * the wait sleeps on file descriptors and then asks SDL what came. A long wait stops short of its
 * deadline either way, leaving the end to a precise sleep during which no event is looked for.
 */
#include "platform/sdl/event_clock.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/os/os.h"

namespace grelvin {
EventClock::EventClock()
    : counterBase_(SDL_GetPerformanceCounter()),
      counterFrequency_(static_cast<double>(SDL_GetPerformanceFrequency())),
      startTimeOfDay_(os::localTimeOfDaySeconds()) {}

double EventClock::nowSeconds() const {
  // Subtracting as integers first keeps the digits a large counter would lose as a double.
  return static_cast<double>(SDL_GetPerformanceCounter() - counterBase_) / counterFrequency_;
}

namespace {

bool takeEvent(SDL_Event& event) {
  SDL_PumpEvents();
  return SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

}  // namespace

bool EventClock::waitForEvent(double deadlineSeconds, SDL_Event& event) const {
  if (std::isinf(deadlineSeconds)) {
    if (displayConnection_ < 0) {
      return SDL_WaitEvent(&event) != 0;
    }
    // Events SDL has already queued leave nothing to read on the connection, so the queue is
    // looked at before sleeping. A wake that brings no event gives false even without a deadline.
    return takeEvent(event) || takeEventAfterWaiting(deadlineSeconds, event);
  }
  const double remainingSeconds = deadlineSeconds - nowSeconds();
  if (remainingSeconds <= 0) {
    return false;
  }
  if (displayConnection_ >= 0) {
    return waitOnConnection(deadlineSeconds, remainingSeconds, event);
  }
  // With 1 s left this is 0.995 s: SDL waits 995 ms and false comes about 5 ms early. The next
  // call then waits 1 ms, and the one after it reaches the precise sleep.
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

// A signal (SIGTERM) ends the wait too: SDL turns it into a quit event.
bool EventClock::takeEventAfterWaiting(double seconds, SDL_Event& event) const {
  constexpr std::size_t kMostWatched = 16;
  // Unfilled slots hold 0, itself a valid descriptor, so the span below covers just the filled
  // ones.
  std::array<int, kMostWatched> watched{displayConnection_};
  const std::size_t alsoCount = std::min(alsoWatched_.size(), kMostWatched - 1);
  std::copy_n(alsoWatched_.begin(), alsoCount, watched.begin() + 1);
  os::waitForReadable(std::span<const int>(watched.data(), alsoCount + 1), seconds);
  // What the watches said is read away before SDL looks: anything later wakes the next wait.
  if (alsoCount > 0 && readAway_) {
    readAway_();
  }
  return takeEvent(event);
}

bool EventClock::waitOnConnection(double deadlineSeconds, double remainingSeconds,
                                  SDL_Event& event) const {
  if (takeEvent(event)) {
    return true;
  }
  const bool shortWait = remainingSeconds <= kShortWaitSeconds;
  const double pollSeconds =
      shortWait ? remainingSeconds : remainingSeconds * 0.998 - kPreciseTailSeconds;
  if (takeEventAfterWaiting(pollSeconds, event)) {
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
