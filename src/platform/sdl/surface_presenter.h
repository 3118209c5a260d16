#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/screen_mode.h"
#include "platform/sdl/sharp_scaler.h"

namespace grelvin {

// Draws `region` (inside the scaler's picture) of a 320x200 ARGB frame into `surface`, whatever
// its pixel format: straight in for 32-bit formats with 8-bit colours, through `staging` and an
// SDL blit for any other.
void drawIntoSurface(SDL_Surface& surface, SharpScaler& scaler, const std::uint32_t* frameArgb,
                     PixelRect region, std::vector<std::uint32_t>& staging);

// Shows frames by drawing into the window's own surface, for when the processor does all the
// drawing: each frame costs only as much as the part that changed. The window must have no
// renderer.
class SurfacePresenter {
 public:
  SurfacePresenter(SDL_Window* window, bool squarePixels);

  // Shows `frameArgb` (320x200): the part that differs from the last frame shown, or the whole
  // window, bars included, with `wholeWindow` or when the window's surface is new.
  void show(const std::vector<std::uint32_t>& frameArgb, bool wholeWindow);

  // The picture rectangle as the window shows it now, row by row.
  std::vector<Rgb> readBack();

 private:
  SDL_Window* window_;
  bool squarePixels_;
  SDL_Surface* surface_ = nullptr;
  PixelSize surfaceSize_;
  std::optional<SharpScaler> scaler_;
  // What the window shows, before scaling; empty until the first frame.
  std::vector<std::uint32_t> shownArgb_;
  // Set when sending to the window failed: the next frame sends everything.
  bool windowStale_ = true;
  std::vector<std::uint32_t> staging_;
};

}  // namespace grelvin
