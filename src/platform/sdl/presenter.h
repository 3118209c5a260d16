#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/frame.h"
#include "platform/sdl/window_geometry.h"

namespace grelvin {

// The 320x200 picture, one 0xAARRGGBB colour per pixel, row by row.
using PictureArgb = std::vector<std::uint32_t>;

// Puts the picture on the window, letterboxed into `drawable`: the window's real size in pixels
// at the time of the call. One way is chosen when the window opens (see GameWindow).
class Presenter {
 public:
  virtual ~Presenter() = default;

  // What draws the picture, for the verbose log.
  virtual std::string description() const = 0;

  // Shows the picture, of which only the `changed` parts differ from the last one shown.
  virtual void show(const PictureArgb& picture, std::span<const PixelArea> changed,
                    PixelSize drawable) = 0;
  // Draws the whole window again, bars included: it was uncovered, resized or reset.
  virtual void redraw(const PictureArgb& picture, PixelSize drawable) = 0;
};

}  // namespace grelvin
