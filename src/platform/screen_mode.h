#pragma once

#include <array>
#include <cstdint>

namespace grelvin {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kCellSize = 8;
inline constexpr int kTextColumns = 40;
inline constexpr int kTextRows = 25;

// The two display modes the game uses. Both are 320x200 with a 40x25 grid of 8x8 text cells.
enum class ScreenMode {
  Vga256,  // 256 colours: 0-15 the standard sixteen, 16-31 a grey ramp from black to white
  Cga4,    // 4 colours: 0 black, 1 cyan, 2 magenta, 3 white
};

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A mode's palette: `size` entries are in use (256 or 4), the rest are black.
struct Palette {
  std::array<Rgb, 256> colours{};
  int size = 0;
};

// How the modes' colours are shown: as the PC showed them, or with every text of the menu and
// the credits and the pulse of the menu's selection box bright enough to read against black (the
// red and magenta of the standard colours brightened, the grey ramp lifted off black). The pixels
// are the same in both; only the colours they stand for differ.
enum class ColourScheme { Standard, HighContrast };

const Palette& paletteFor(ScreenMode mode, ColourScheme scheme = ColourScheme::Standard);

// The colour text takes when the game switches into a mode.
constexpr int defaultTextColour(ScreenMode mode) {
  return mode == ScreenMode::Vga256 ? 15 : 3;
}

}  // namespace grelvin
