/*
 * Changes chosen pixels of a patterned frame, then checks the rectangles changedParts reports, in
 * their order, and that changedArea gives the single rectangle uniting them.
 */
#include "platform/picture_changes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/frame.h"

namespace grelvin {
namespace {

std::vector<std::uint8_t> patternIndices() {
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
  for (std::size_t i = 0; i < indices.size(); ++i) {
    // 251 does not divide the row width of 320, so a pixel differs from the one directly below it
    // and mixed-up rows would show.
    indices[i] = static_cast<std::uint8_t>(i % 251);
  }
  return indices;
}

TEST(PictureChanges, EveryChangedPixelIsInAFewRectanglesAndInTheirBounds) {
  struct Case {
    const char* name;
    std::vector<int> changedPixels;  // indices into the frame
    std::vector<PixelArea> parts;
  };
  // A pixel index is row * 320 + column, so 10 * 320 + 300 gives {300, 10, 1, 1}. Pixels 7 and 9
  // of row 5 join across the unchanged 8 into a width of 3.
  const Case cases[] = {
      {"nothing", {}, {}},
      {"top left", {0}, {{0, 0, 1, 1}}},
      {"bottom right", {199 * 320 + 319}, {{319, 199, 1, 1}}},
      {"two apart", {10 * 320 + 300, 150 * 320 + 20}, {{300, 10, 1, 1}, {20, 150, 1, 1}}},
      {"near on a row: one run", {5 * 320 + 7, 5 * 320 + 9}, {{7, 5, 3, 1}}},
      {"a column", {5 * 320 + 7, 6 * 320 + 7, 7 * 320 + 7}, {{7, 5, 1, 3}}},
      {"scattered: one bounding rectangle",
       {0, 2 * 320 + 40, 4 * 320 + 80, 6 * 320 + 120, 8 * 320 + 160, 10 * 320 + 200, 12 * 320 + 240,
        14 * 320 + 280, 16 * 320 + 319},
       {{0, 0, 320, 17}}},
  };
  const std::vector<std::uint8_t> before = patternIndices();
  for (const Case& c : cases) {
    std::vector<std::uint8_t> after = before;
    for (const int index : c.changedPixels) {
      // Flipping one bit changes the pixel whatever the pattern holds there.
      after[index] ^= 0x80u;
    }
    const std::vector<PixelArea> parts = changedParts(before, after, kWholeScreen);
    ASSERT_EQ(parts.size(), c.parts.size()) << c.name;
    // With no changes the loop adds nothing, so changedArea must then equal a default PixelArea.
    PixelArea bounds;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      EXPECT_EQ(parts[i], c.parts[i]) << c.name << ", part " << i;
      bounds = unite(bounds, parts[i]);
    }
    // The one rectangle that holds them all (a recording's frame).
    EXPECT_EQ(changedArea(before, after), bounds) << c.name;
  }
}

}  // namespace
}  // namespace grelvin
