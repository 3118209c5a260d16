/*
 * Works back from the local date and time now, less the seconds run so far, to the start day.
 */
#include "platform/backend.h"

#include <cmath>

#include "platform/calendar.h"
#include "platform/clock.h"

namespace grelvin {

std::int64_t Backend::startDayNumber() {
  const LocalNow now = localNow();
  const double startSeconds =
      static_cast<double>(now.dayNumber) * kSecondsPerDay + now.secondsSinceMidnight - nowSeconds();
  // Rounding down keeps a start before 1970 on its own day: -0.5 days gives -1, not 0.
  return static_cast<std::int64_t>(std::floor(startSeconds / kSecondsPerDay));
}

}  // namespace grelvin
