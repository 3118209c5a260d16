#pragma once

#include <cstdint>
#include <span>

#include "platform/screen_mode.h"

namespace grelvin {

// A rectangle in pixels: of the 320x200 picture, or of a window.
struct PixelArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  friend bool operator==(const PixelArea&, const PixelArea&) = default;
};

inline constexpr PixelArea kWholeScreen{0, 0, kScreenWidth, kScreenHeight};

// The smallest area that holds both.
PixelArea unite(const PixelArea& first, const PixelArea& second);

// A finished picture, as the player sees it: the line-entry cursor is already drawn.
struct Frame {
  // 320x200 palette indices, row by row.
  std::span<const std::uint8_t, kScreenWidth * kScreenHeight> pixels;
  // The colours of the mode: 256 entries, or 4 in the four-colour mode. Every pixel indexes it.
  std::span<const Rgb> palette;
  // The part of the picture that differs from the previous frame; pixels outside it are as they
  // were. The whole picture for the first frame and whenever the palette changed.
  PixelArea changed;
  // Whether the palette differs from the previous frame's (always true for the first frame).
  bool paletteChanged = false;
  // The game's clock when the frame is shown (Services::gameSeconds): a window's recording is
  // timed by it, as a headless recording is by the virtual clock, so both hold the same frames.
  double gameSeconds = 0;
};

}  // namespace grelvin
