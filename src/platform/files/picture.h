#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/display.h"
#include "platform/frame.h"

namespace grelvin {

// A whole 320x200 picture kept by value: palette indices and the colours they stand for.
struct Picture {
  std::array<std::uint8_t, kScreenWidth * kScreenHeight> pixels{};
  std::vector<Rgb> palette;

  Picture();
  // The display's own pixels and palette, without a cursor.
  static Picture of(const Display& display);
  // Takes over a presented frame: its changed part and its palette.
  void update(const Frame& frame);
};

}  // namespace grelvin
