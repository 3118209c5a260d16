#pragma once

#include <cmath>
#include <compare>
#include <ostream>
#include <set>

#include "platform/display.h"
#include "platform/screen_mode.h"

namespace grelvin {

// The contrast ratio of a colour against black, from its relative luminance (sRGB, as the web's
// accessibility guidelines measure it).
inline double contrastAgainstBlack(const Rgb& colour) {
  const auto linear = [](std::uint8_t channel) {
    const double value = channel / 255.0;
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
  };
  const double luminance =
      0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue);
  return (luminance + 0.05) / 0.05;
}

// A pixel that is not black, with its colour index.
struct LitPixel {
  int x = 0;
  int y = 0;
  int colour = 0;
  friend auto operator<=>(const LitPixel&, const LitPixel&) = default;
  friend void PrintTo(const LitPixel& pixel, std::ostream* out) {
    *out << "(" << pixel.x << "," << pixel.y << ")=" << pixel.colour;
  }
};

// A rectangle of the screen, corners included.
struct PixelBox {
  int x0 = 0;
  int y0 = 0;
  int x1 = kScreenWidth - 1;
  int y1 = kScreenHeight - 1;
};

// Every lit pixel in an area, so a picture can be compared apart from text elsewhere.
inline std::set<LitPixel> litPixels(const Display& display, PixelBox area = {}) {
  std::set<LitPixel> lit;
  for (int y = area.y0; y <= area.y1; ++y) {
    for (int x = area.x0; x <= area.x1; ++x) {
      if (const int colour = display.pixel(x, y); colour != 0) {
        lit.insert({x, y, colour});
      }
    }
  }
  return lit;
}

// The same pixels moved by (dx, dy).
inline std::set<LitPixel> movedBy(const std::set<LitPixel>& pixels, int dx, int dy) {
  std::set<LitPixel> moved;
  for (const LitPixel& pixel : pixels) {
    moved.insert({pixel.x + dx, pixel.y + dy, pixel.colour});
  }
  return moved;
}

}  // namespace grelvin
