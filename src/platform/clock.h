#pragma once

#include <cmath>

namespace grelvin {

// The PC's timer ticks 18.2 times a second.
inline constexpr double kTicksPerSecond = 18.2;
inline constexpr double kSecondsPerDay = 86400.0;

constexpr double ticksToSeconds(double ticks) {
  return ticks / kTicksPerSecond;
}

// A timed wait of n seconds counts 18 ticks a second plus one tick for every five seconds
// (rounded), so one second lasts 18 ticks, 989 ms.
inline double sleepTicks(double seconds) {
  return 18.0 * seconds + std::nearbyint(seconds / 5.0);
}

// The time of day after `elapsedSeconds`, from the time of day at the start; wraps at midnight.
inline double timeOfDay(double startSecondsSinceMidnight, double elapsedSeconds) {
  return std::fmod(startSecondsSinceMidnight + elapsedSeconds, kSecondsPerDay);
}

}  // namespace grelvin
