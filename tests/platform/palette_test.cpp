#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/screen_mode.h"
#include "support/pixel_checks.h"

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

struct ContrastCase {
  std::string what;
  int colour;
  double standard;  // as the PC shows it, to two decimals
  double least;     // what high contrast must reach
};

// Every text of the menu and the credits, and every colour the selection box takes: the text
// colour until the first pass ends, the grey ramp of its pulse, and the white of the one pass
// that starts darkening at the ramp's dark end.
std::vector<ContrastCase> menuAndCreditsColours() {
  std::vector<ContrastCase> cases = {
      {"1Plyr Game", 2, 6.75, 4.5},
      {"2Plyr Game", 4, 2.71, 4.5},
      {"Creds&Info", 5, 3.29, 4.5},
      {"G R E L V I N", 5, 3.29, 4.5},
      {"the hint and the credits", 7, 9.04, 4.5},
      {"the box before its first pass", 5, 3.29, 3},
      {"the box below the ramp", 15, 21, 3},
  };
  const Palette& standard = paletteFor(ScreenMode::Vga256);
  for (int colour = 16; colour <= 31; ++colour) {
    cases.push_back({"the box's pulse at " + std::to_string(colour), colour,
                     std::round(contrastAgainstBlack(standard.colours[colour]) * 100) / 100, 3});
  }
  return cases;
}

TEST(PaletteTest, HighContrastBringsEveryMenuAndCreditsColourToItsLeastContrast) {
  const Palette& standard = paletteFor(ScreenMode::Vga256);
  const Palette& high = paletteFor(ScreenMode::Vga256, ColourScheme::HighContrast);
  for (const ContrastCase& testCase : menuAndCreditsColours()) {
    SCOPED_TRACE(testCase.what);
    EXPECT_NEAR(contrastAgainstBlack(standard.colours[testCase.colour]), testCase.standard, 0.005);
    EXPECT_GE(contrastAgainstBlack(high.colours[testCase.colour]), testCase.least);
  }
  // The pulse still brightens step by step, to white.
  for (int colour = 17; colour <= 31; ++colour) {
    EXPECT_GT(high.colours[colour].red, high.colours[colour - 1].red) << colour;
  }
  EXPECT_EQ(high.colours[31], kWhite);
}

TEST(PaletteTest, HighContrastChangesOnlyTheMenusColours) {
  const Palette& standard = paletteFor(ScreenMode::Vga256);
  const Palette& high = paletteFor(ScreenMode::Vga256, ColourScheme::HighContrast);
  for (int index = 0; index < 256; ++index) {
    const bool menuColour = index == 4 || index == 5 || (index >= 16 && index <= 30);
    EXPECT_EQ(high.colours[index] == standard.colours[index], !menuColour) << index;
  }
  EXPECT_EQ(&paletteFor(ScreenMode::Cga4, ColourScheme::HighContrast),
            &paletteFor(ScreenMode::Cga4));
}

}  // namespace
}  // namespace grelvin
