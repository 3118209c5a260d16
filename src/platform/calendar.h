#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace grelvin {

// Dates on the local calendar are day numbers: days since 1970-01-01 (negative before it), on
// the Gregorian calendar throughout.
struct CalendarDate {
  int year = 1970;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to 31

  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

// Days from the civil calendar, counting in eras of 400 years (146097 days), which repeat
// exactly.
constexpr std::int64_t dayNumberOf(const CalendarDate& date) {
  const std::int64_t year = date.year - (date.month <= 2 ? 1 : 0);
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t monthFromMarch = (date.month + 9) % 12;
  const std::int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + date.day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

CalendarDate dateOfDayNumber(std::int64_t dayNumber);

// "2026-12-21".
std::string isoDate(std::int64_t dayNumber);

// The day number of a date written "YYYY-MM-DD" (years 1 to 9999), nullopt for anything else,
// such as a month 13 or February the 30th.
std::optional<std::int64_t> parseIsoDate(std::string_view text);

// The computer's local date and time of day now.
struct LocalNow {
  std::int64_t dayNumber = 0;
  double secondsSinceMidnight = 0;
};
LocalNow localNow();

}  // namespace grelvin
