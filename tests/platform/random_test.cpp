/*
 * Checks that RandomSource draws stay in [0, 1) and spread evenly over ten bins, and that equal
 * seeds repeat a sequence while a seed 0.25 away does not.
 */
#include "platform/random.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace grelvin {
namespace {

std::vector<double> draws(double seed, int count) {
  RandomSource random;
  random.seed(seed);
  std::vector<double> values;
  for (int index = 0; index < count; ++index) {
    values.push_back(random.next());
  }
  return values;
}

TEST(RandomTest, UniformInZeroToOne) {
  constexpr int kDraws = 100000;
  std::array<int, 10> tenths{};
  for (const double value : draws(43200.25, kDraws)) {
    ASSERT_GE(value, 0.0);
    ASSERT_LT(value, 1.0);
    // The assertions above keep this index within 0 to 9; a draw of 1.0 would index past the
    // array.
    ++tenths[static_cast<int>(value * 10)];
  }
  for (const int count : tenths) {
    EXPECT_NEAR(count, kDraws / 10, kDraws / 100);
  }
}

TEST(RandomTest, SameSeedSameSequence) {
  EXPECT_EQ(draws(1234.5, 50), draws(1234.5, 50));
  EXPECT_NE(draws(1234.5, 50), draws(1234.75, 50));
}

}  // namespace
}  // namespace grelvin
