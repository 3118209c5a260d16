/*
 * Keeps its own full copy of the screen, either taken at once from a display or kept current by
 * laying each presented frame's changed rectangle over what is already there. Updates build on one
 * another, so a skipped frame would leave stale pixels behind.
 */
#include "platform/files/picture.h"

#include <algorithm>
#include <cstring>

namespace grelvin {

// Before anything is presented the screen is black in the 256-colour mode, as the game starts.
Picture::Picture() {
  const Palette& start = paletteFor(ScreenMode::Vga256);
  palette.assign(start.colours.begin(), start.colours.begin() + start.size);
}

Picture Picture::of(const Display& display) {
  Picture picture;
  picture.pixels = display.pixels();
  const Palette& colours = display.palette();
  picture.palette.assign(colours.colours.begin(), colours.colours.begin() + colours.size);
  return picture;
}

void Picture::update(const Frame& frame) {
  if (frame.paletteChanged) {
    palette.assign(frame.palette.begin(), frame.palette.end());
  }
  const PixelArea& area = frame.changed;
  for (int y = area.y; y < area.y + area.height; ++y) {
    // With x = 10 and y = 2 this is 2 * 320 + 10 = 650, in both buffers.
    const std::size_t start = static_cast<std::size_t>(y * kScreenWidth + area.x);
    std::memcpy(pixels.data() + start, frame.pixels.data() + start,
                static_cast<std::size_t>(area.width));
  }
}

}  // namespace grelvin
