#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/screen_mode.h"
#include "platform/sdl/presenter.h"
#include "platform/sdl/sharp_scaler.h"

namespace grelvin {

// Draws `region` (inside the scaler's picture) of a 320x200 ARGB frame into `surface`, whatever
// its pixel format: straight in for 32-bit formats with 8-bit colours, through `staging` and an
// SDL blit for any other.
void drawIntoSurface(SDL_Surface& surface, SharpScaler& scaler, const std::uint32_t* frameArgb,
                     PixelArea region, std::vector<std::uint32_t>& staging);

// Shows frames by drawing into the window's own surface with the processor, for when no
// graphics card draws: the scaler redraws only the pixels that show the changed part, and only
// those are sent to the display. The window must have no renderer.
class SurfacePresenter : public Presenter {
 public:
  SurfacePresenter(SDL_Window* window, bool squarePixels);

  std::string description() const override;
  void show(const PictureArgb& picture, std::span<const PixelArea> changed,
            PixelSize drawable) override;
  void redraw(const PictureArgb& picture, PixelSize drawable) override;

 private:
  // The window's surface, and the scaler set up for it; nullptr when there is none.
  SDL_Surface* prepare(PixelSize drawable, bool& isNew);

  SDL_Window* window_;
  bool squarePixels_;
  SDL_Surface* surface_ = nullptr;
  PixelSize surfaceSize_;
  PixelSize drawnArea_;
  std::optional<SharpScaler> scaler_;
  // Set when sending to the window failed: the next frame sends everything.
  bool windowStale_ = true;
  std::vector<std::uint32_t> staging_;
  std::vector<SDL_Rect> rects_;
};

}  // namespace grelvin
