/*
 * Converts between day numbers, Gregorian dates and their ISO text, and reads the local clock into
 * the same form. The way from a date to a day number is dayNumberOf in the header; dateOfDayNumber
 * is its inverse, and parseIsoDate uses the two together to reject dates that do not exist.
 */
#include "platform/calendar.h"

#include <charconv>
#include <ctime>

namespace grelvin {

CalendarDate dateOfDayNumber(std::int64_t dayNumber) {
  // Counts from 0000-03-01 instead. With years starting in March, the leap day comes last and
  // shifts no other month.
  const std::int64_t shifted = dayNumber + 719468;
  // Division truncates toward zero, so negative values are moved first to round down: -1 gives era
  // -1 and day 146096 of it.
  const std::int64_t era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
  const std::int64_t dayOfEra = shifted - era * 146097;
  // Takes out the leap days passed, leaving 365 days a year; the last term keeps day 146096 in
  // year 399.
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Five months from March take 153 days. Day 31 gives month 1 and day 1, April the 1st.
  const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  const auto day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  const auto month =
      static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
  const auto year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
  return {year, month, day};
}

std::string isoDate(std::int64_t dayNumber) {
  const CalendarDate date = dateOfDayNumber(dayNumber);
  const auto digits = [](int value, std::size_t width) {
    std::string text = std::to_string(value);
    // The size test keeps the unsigned subtraction from wrapping when the number is wider than its
    // field.
    return std::string(text.size() < width ? width - text.size() : 0, '0') + text;
  };
  return digits(date.year, 4) + "-" + digits(date.month, 2) + "-" + digits(date.day, 2);
}

std::optional<std::int64_t> parseIsoDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
    return std::nullopt;
  }
  const auto field = [&text](std::size_t start, std::size_t length) -> std::optional<int> {
    int value = 0;
    const char* first = text.data() + start;
    const auto [end, error] = std::from_chars(first, first + length, value);
    // from_chars takes a minus sign and stops quietly at a stray character, so both are checked
    // here.
    if (error != std::errc{} || end != first + length || *first == '-' || *first == '+') {
      return std::nullopt;
    }
    return value;
  };
  const std::optional<int> year = field(0, 4);
  const std::optional<int> month = field(5, 2);
  const std::optional<int> day = field(8, 2);
  if (!year || !month || !day || *year < 1) {
    return std::nullopt;
  }
  const CalendarDate date{*year, *month, *day};
  const std::int64_t dayNumber = dayNumberOf(date);
  // A day or month out of range comes back as another date.
  if (*month < 1 || *month > 12 || *day < 1 || *day > 31 || dateOfDayNumber(dayNumber) != date) {
    return std::nullopt;
  }
  return dayNumber;
}

LocalNow localNow() {
  const std::time_t now = std::time(nullptr);
  // std::localtime on every system (localtime_r is POSIX's): the game reads the calendar on its
  // one thread, and copies the result at once.
  const std::tm* const shared = std::localtime(&now);
  const std::tm local = shared != nullptr ? *shared : std::tm{};
  return {dayNumberOf({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}),
          local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec};
}

}  // namespace grelvin
