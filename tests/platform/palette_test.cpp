/*
 * Compares chosen entries of the palettes that paletteFor returns for two screen modes. The
 * 256-colour palette is sampled within its first 32 entries, some by exact value and the greys by
 * rule, while the four-colour one is compared whole.
 */
#include <gtest/gtest.h>

#include "platform/screen_mode.h"

namespace grelvin {
namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

TEST(PaletteTest, Vga256HasTheStandardColoursAndAGreyRamp) {
  const Palette& vga = paletteFor(ScreenMode::Vga256);
  EXPECT_EQ(vga.size, 256);
  EXPECT_EQ(vga.colours[0], kBlack);
  EXPECT_EQ(vga.colours[1], (Rgb{0, 0, 170}));   // blue
  EXPECT_EQ(vga.colours[6], (Rgb{170, 85, 0}));  // brown
  EXPECT_EQ(vga.colours[15], kWhite);
  EXPECT_EQ(vga.colours[16], kBlack);
  EXPECT_EQ(vga.colours[31], kWhite);
  // Starts at 17 because each grey is compared with its predecessor, and 16 is pinned to black
  // above.
  for (int index = 17; index <= 31; ++index) {
    const Rgb& grey = vga.colours[index];
    EXPECT_EQ(grey.red, grey.green);
    EXPECT_EQ(grey.green, grey.blue);
    EXPECT_GT(grey.red, vga.colours[index - 1].red) << index;
  }
}

TEST(PaletteTest, Cga4IsBlackCyanMagentaWhite) {
  const Palette& cga = paletteFor(ScreenMode::Cga4);
  EXPECT_EQ(cga.size, 4);
  EXPECT_EQ(cga.colours[0], kBlack);
  EXPECT_EQ(cga.colours[1], (Rgb{85, 255, 255}));
  EXPECT_EQ(cga.colours[2], (Rgb{255, 85, 255}));
  EXPECT_EQ(cga.colours[3], kWhite);
}

}  // namespace
}  // namespace grelvin
