/*
 * Checks conversion between calendar dates, day numbers counted from 1970-01-01, and ISO text,
 * using known dates, a sweep over many days and a list of texts to refuse.
 */
#include "platform/calendar.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace grelvin {
namespace {

TEST(Calendar, DatesAndDayNumbersGoBothWays) {
  struct Case {
    CalendarDate date;
    std::int64_t dayNumber;
  };
  // For example, 2026-12-21 is 354 days after 2026-01-01, so 20454 + 354 = 20808.
  for (const Case& known :
       {Case{{1970, 1, 1}, 0}, Case{{1969, 12, 31}, -1}, Case{{2000, 2, 29}, 11016},
        Case{{2026, 1, 1}, 20454}, Case{{2026, 12, 21}, 20808}, Case{{1, 1, 1}, -719162}}) {
    EXPECT_EQ(dayNumberOf(known.date), known.dayNumber);
    EXPECT_EQ(dateOfDayNumber(known.dayNumber), known.date);
  }
  for (std::int64_t day = -800000; day <= 800000; day += 997) {
    ASSERT_EQ(dayNumberOf(dateOfDayNumber(day)), day);
  }
}

TEST(Calendar, IsoDatesAreReadAndWrittenWhole) {
  EXPECT_EQ(isoDate(20808), "2026-12-21");
  EXPECT_EQ(parseIsoDate("2026-12-21"), 20808);
  EXPECT_EQ(parseIsoDate("2024-02-29"), dayNumberOf({2024, 2, 29}));
  // Strict reading: no padding, signs or short fields, and the day must exist, so 2025-02-29 fails
  // while 2024-02-29 passes.
  for (const char* bad :
       {"", "2026-12-2", "2026-13-01", "2026-00-10", "2025-02-29", "2026-04-31", "0000-01-01",
        "2026/12/21", "2026-12-21 ", "+026-12-21", "2026--1-21", "abcd-ef-gh"}) {
    EXPECT_EQ(parseIsoDate(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace grelvin
