#include "platform/sdl/event_clock.h"

#include <poll.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <thread>

namespace grelvin {
namespace {

double localTimeOfDaySeconds() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t wholeSeconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&wholeSeconds, &local);
  const double fraction =
      duration<double>(now - time_point_cast<seconds>(system_clock::from_time_t(wholeSeconds)))
          .count();
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + std::max(0.0, fraction);
}

}  // namespace

EventClock::EventClock()
    : counterBase_(SDL_GetPerformanceCounter()),
      counterFrequency_(static_cast<double>(SDL_GetPerformanceFrequency())),
      startTimeOfDay_(localTimeOfDaySeconds()) {}

double EventClock::nowSeconds() const {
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
  const double eventWaitSeconds = remainingSeconds * 0.998 - kPreciseTailSeconds;
  if (eventWaitSeconds >= 0.001) {
    const int timeoutMilliseconds =
        static_cast<int>(std::min(std::floor(eventWaitSeconds * 1000.0),
                                  static_cast<double>(std::numeric_limits<int>::max())));
    return SDL_WaitEventTimeout(&event, timeoutMilliseconds) != 0;
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(remainingSeconds));
  return false;
}

bool EventClock::waitOnConnection(double deadlineSeconds, double remainingSeconds,
                                  SDL_Event& event) const {
  const auto takeEvent = [&event] {
    SDL_PumpEvents();
    return SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
  };
  if (takeEvent()) {
    return true;
  }
  const bool shortWait = remainingSeconds <= kShortWaitSeconds;
  const double pollSeconds =
      shortWait ? remainingSeconds : remainingSeconds * 0.998 - kPreciseTailSeconds;
  pollfd connection{displayConnection_, POLLIN, 0};
  const auto wholeSeconds = static_cast<std::time_t>(pollSeconds);
  const timespec timeout{
      wholeSeconds, static_cast<long>((pollSeconds - static_cast<double>(wholeSeconds)) * 1e9)};
  // A signal (SIGTERM) ends the wait too: SDL turns it into a quit event.
  ppoll(&connection, 1, &timeout, nullptr);
  if (takeEvent()) {
    return true;
  }
  if (!shortWait) {
    const double tailSeconds = deadlineSeconds - nowSeconds();
    if (tailSeconds > 0) {
      std::this_thread::sleep_for(std::chrono::duration<double>(tailSeconds));
    }
  }
  return false;
}

}  // namespace grelvin
