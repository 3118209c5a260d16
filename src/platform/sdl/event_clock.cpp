#include "platform/sdl/event_clock.h"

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

}  // namespace grelvin
