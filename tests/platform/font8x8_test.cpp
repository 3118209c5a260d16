/*
 * Checks the 8x8 font through hasGlyph and glyphFor, walking ranges of character codes. A glyph is
 * read as a run of row bytes in which a set bit is a lit pixel, so shapes are judged by their bits
 * and not against stored drawings.
 */
#include "platform/font8x8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

namespace grelvin {
namespace {

constexpr std::uint8_t kFullBlock = 219;
constexpr std::uint8_t kRightmostColumn = 0x01;
constexpr std::size_t kBottomRow = 7;

bool isBlank(const Glyph& glyph) {
  for (const std::uint8_t row : glyph) {
    if (row != 0) {
      return false;
    }
  }
  return true;
}

TEST(Font8x8Test, FullBlockLightsEveryPixel) {
  for (const std::uint8_t row : glyphFor(kFullBlock)) {
    EXPECT_EQ(row, 0xFF);
  }
}

TEST(Font8x8Test, SpaceIsDrawnBlank) {
  EXPECT_TRUE(hasGlyph(' '));
  EXPECT_TRUE(isBlank(glyphFor(' ')));
}

TEST(Font8x8Test, EveryVisibleAsciiCharacterLightsPixels) {
  for (int character = 33; character <= 126; ++character) {
    // The counter is an int, so a failure prints the code as a number; a byte would print as a raw
    // character.
    SCOPED_TRACE(character);
    EXPECT_TRUE(hasGlyph(static_cast<std::uint8_t>(character)));
    EXPECT_FALSE(isBlank(glyphFor(static_cast<std::uint8_t>(character))));
  }
}

TEST(Font8x8Test, DrawsEverySymbolBetweenTheTwoBlankEnds) {
  for (int character = 1; character <= 254; ++character) {
    SCOPED_TRACE(character);
    EXPECT_TRUE(hasGlyph(static_cast<std::uint8_t>(character)));
  }
  // The space has a glyph that happens to be blank; these two have none, yet glyphFor must still
  // return blank rows for them.
  for (const std::uint8_t character : {0, 255}) {
    EXPECT_FALSE(hasGlyph(character));
    EXPECT_TRUE(isBlank(glyphFor(character)));
  }
}

// Letters keep the cell's right column and, save descenders, its bottom row free, so that
// neighbouring letters and rows of text never touch.
TEST(Font8x8Test, LettersLeaveTheCellGapFree) {
  constexpr std::string_view kDescenders = "gjpqy";
  for (char letter = 'A'; letter <= 'z'; ++letter) {
    // Codes 91 to 96 lie between the two cases and are punctuation, which may fill its cell.
    if (letter > 'Z' && letter < 'a') {
      continue;
    }
    SCOPED_TRACE(letter);
    const Glyph& glyph = glyphFor(static_cast<std::uint8_t>(letter));
    for (const std::uint8_t row : glyph) {
      EXPECT_EQ(row & kRightmostColumn, 0);
    }
    if (kDescenders.find(letter) == std::string_view::npos) {
      EXPECT_EQ(glyph[kBottomRow], 0);
    }
  }
}

}  // namespace
}  // namespace grelvin
