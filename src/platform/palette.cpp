#include "platform/screen_mode.h"

namespace grelvin {
namespace {

// The VGA DAC holds 6-bit intensities; scale them to 8 bits.
constexpr std::uint8_t fromDac(int level) {
  return static_cast<std::uint8_t>((level * 255 + 31) / 63);
}

constexpr Rgb dacColour(int red, int green, int blue) {
  return Rgb{fromDac(red), fromDac(green), fromDac(blue)};
}

// The sixteen standard colours, as the PC shows them in text and graphics modes.
constexpr std::array<Rgb, 16> kStandardColours = {
    dacColour(0, 0, 0),    dacColour(0, 0, 42),   dacColour(0, 42, 0),   dacColour(0, 42, 42),
    dacColour(42, 0, 0),   dacColour(42, 0, 42),  dacColour(42, 21, 0),  dacColour(42, 42, 42),
    dacColour(21, 21, 21), dacColour(21, 21, 63), dacColour(21, 63, 21), dacColour(21, 63, 63),
    dacColour(63, 21, 21), dacColour(63, 21, 63), dacColour(63, 63, 21), dacColour(63, 63, 63),
};

// Colours 16-31 of the default 256-colour palette: a grey ramp from black to white.
constexpr std::array<int, 16> kGreyRampLevels = {0,  5,  8,  11, 14, 17, 20, 24,
                                                 28, 32, 36, 40, 45, 50, 56, 63};

// Colours 32-247 of the default 256-colour palette: a 24-step hue wheel in three saturations,
// each at three intensities. Each row lists the five levels a channel steps through.
constexpr std::array<std::array<int, 5>, 9> kHueWheelLevels = {{
    {0, 16, 31, 47, 63},
    {31, 39, 47, 55, 63},
    {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},
    {14, 17, 21, 24, 28},
    {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},
    {8, 10, 12, 14, 16},
    {11, 12, 13, 15, 16},
}};

// Level indices (red, green, blue) of the 24 hues: blue, towards magenta, red, yellow, green, cyan.
constexpr std::array<std::array<int, 3>, 24> kHueSteps = {{
    {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
    {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
    {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4},
}};

constexpr Palette makeVgaPalette() {
  Palette palette;
  palette.size = 256;
  for (int index = 0; index < 16; ++index) {
    palette.colours[index] = kStandardColours[index];
    const int grey = kGreyRampLevels[index];
    palette.colours[16 + index] = dacColour(grey, grey, grey);
  }
  int next = 32;
  for (const auto& levels : kHueWheelLevels) {
    for (const auto& step : kHueSteps) {
      palette.colours[next++] = dacColour(levels[step[0]], levels[step[1]], levels[step[2]]);
    }
  }
  return palette;  // 248-255 stay black
}

constexpr Palette makeCgaPalette() {
  Palette palette;
  palette.size = 4;
  palette.colours[0] = kStandardColours[0];
  palette.colours[1] = kStandardColours[11];  // light cyan
  palette.colours[2] = kStandardColours[13];  // light magenta
  palette.colours[3] = kStandardColours[15];  // bright white
  return palette;
}

// High contrast: the menu's red and magenta texts take their light forms, and the grey ramp runs
// from a grey of over 3:1 against black up to white, keeping its steps' order and spacing. The
// four colours of the other mode read well against black already.
constexpr int kRed = 4;
constexpr int kMagenta = 5;
constexpr int kLightRed = 12;
constexpr int kLightMagenta = 13;
constexpr int kHighContrastRampFloor = 24;

constexpr Palette makeHighContrastVgaPalette() {
  Palette palette = makeVgaPalette();
  palette.colours[kRed] = kStandardColours[kLightRed];
  palette.colours[kMagenta] = kStandardColours[kLightMagenta];
  for (int index = 0; index < 16; ++index) {
    const int grey =
        kHighContrastRampFloor + kGreyRampLevels[index] * (63 - kHighContrastRampFloor) / 63;
    palette.colours[16 + index] = dacColour(grey, grey, grey);
  }
  return palette;
}

constexpr Palette kVgaPalette = makeVgaPalette();
constexpr Palette kHighContrastVgaPalette = makeHighContrastVgaPalette();
constexpr Palette kCgaPalette = makeCgaPalette();

}  // namespace

const Palette& paletteFor(ScreenMode mode, ColourScheme scheme) {
  if (mode == ScreenMode::Cga4) {
    return kCgaPalette;
  }
  return scheme == ColourScheme::HighContrast ? kHighContrastVgaPalette : kVgaPalette;
}

}  // namespace grelvin
