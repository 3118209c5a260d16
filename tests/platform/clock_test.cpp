/*
 * Checks the conversion of waits in seconds to clock ticks and back, and the time of day reached
 * after some seconds have passed.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <string>

namespace grelvin {
namespace {

struct SleepCase {
  double seconds;
  double ticks;
};

class SleepTicksTest : public testing::TestWithParam<SleepCase> {};

// 18 ticks a second plus a fifth of the seconds, rounded.
TEST_P(SleepTicksTest, CountsTicks) {
  EXPECT_EQ(sleepTicks(GetParam().seconds), GetParam().ticks);
}

// For 3 seconds, 54 + 0.6 = 54.6 rounds up to 55; for 7, 126 + 1.4 = 127.4 rounds down to 127.
INSTANTIATE_TEST_SUITE_P(Waits, SleepTicksTest,
                         testing::Values(SleepCase{0, 0}, SleepCase{1, 18}, SleepCase{2, 36},
                                         SleepCase{3, 55}, SleepCase{5, 91}, SleepCase{7, 127},
                                         SleepCase{10, 182}),
                         [](const testing::TestParamInfo<SleepCase>& info) {
                           return "Seconds" + std::to_string(static_cast<int>(info.param.seconds));
                         });

// Ten seconds come back exactly because 180 + 2 = 182 ticks needs no rounding.
TEST(ClockTest, TicksAreOneEighteenPointTwoOfASecond) {
  EXPECT_DOUBLE_EQ(ticksToSeconds(18), 18 / 18.2);
  EXPECT_DOUBLE_EQ(ticksToSeconds(sleepTicks(10)), 10.0);
}

// A day has 86400 seconds, so 86399 + 2 = 86401 wraps to 1.
TEST(ClockTest, TimeOfDayWrapsAtMidnight) {
  EXPECT_DOUBLE_EQ(timeOfDay(43200, 1.5), 43201.5);
  EXPECT_DOUBLE_EQ(timeOfDay(86399, 2), 1);
}

}  // namespace
}  // namespace grelvin
