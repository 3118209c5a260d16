// The changed parts of a picture at exactly their thresholds: how near two changed pixels of a row
// must be to share a rectangle, and how many rectangles are kept before one bounds them all.

#include "platform/picture_changes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/screen_mode.h"

namespace grelvin {
namespace {

constexpr int kWidth = kScreenWidth;

TEST(PictureChangeThresholds, EightUnchangedPixelsJoinARunAndNineSplitIt) {
  struct Case {
    int unchangedBetween;
    std::vector<PixelArea> parts;
  };
  for (const Case& c : {Case{8, {{10, 3, 10, 1}}}, Case{9, {{10, 3, 1, 1}, {20, 3, 1, 1}}}}) {
    const std::vector<std::uint8_t> before(kWidth * kScreenHeight, 0);
    std::vector<std::uint8_t> after = before;
    after[3 * kWidth + 10] = 1;
    after[3 * kWidth + 10 + c.unchangedBetween + 1] = 1;
    EXPECT_EQ(changedParts(before, after, kWholeScreen), c.parts) << c.unchangedBetween;
  }
}

TEST(PictureChangeThresholds, EightPartsAreKeptAndANinthMakesOneBound) {
  for (const std::size_t count : {std::size_t{8}, std::size_t{9}}) {
    const std::vector<std::uint8_t> before(kWidth * kScreenHeight, 0);
    std::vector<std::uint8_t> after = before;
    for (std::size_t i = 0; i < count; ++i) {
      after[(2 * i) * kWidth + 30 * i] = 1;  // apart in rows and columns
    }
    const std::vector<PixelArea> parts = changedParts(before, after, kWholeScreen);
    if (count == 8) {
      EXPECT_EQ(parts.size(), 8u);
    } else {
      const int last = static_cast<int>(count) - 1;
      EXPECT_EQ(parts, (std::vector<PixelArea>{{0, 0, 30 * last + 1, 2 * last + 1}}));
    }
  }
}

}  // namespace
}  // namespace grelvin
