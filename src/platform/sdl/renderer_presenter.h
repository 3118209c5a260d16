#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/sdl/presenter.h"

namespace grelvin {

// Shows frames through an SDL renderer, for a graphics card (or the renderer a player picks
// with SDL_RENDER_DRIVER): only the changed part of the picture goes into its texture, and the
// card scales it. Sharp bilinear: the picture is enlarged by whole factors with sharp edges into
// a render target, then smoothed into place, so pixels stay crisp at the 4:3 shape's fractional
// vertical scale.
class RendererPresenter : public Presenter {
 public:
  // Takes the renderer over. Throws DisplayUnavailable when it cannot hold the picture.
  RendererPresenter(SDL_Renderer* renderer, bool squarePixels);
  ~RendererPresenter() override;
  RendererPresenter(const RendererPresenter&) = delete;
  RendererPresenter& operator=(const RendererPresenter&) = delete;

  std::string description() const override;
  void show(const PictureArgb& picture, std::span<const PixelArea> changed,
            PixelSize drawable) override;
  void redraw(const PictureArgb& picture, PixelSize drawable) override;

  // The graphics device was reset: the textures are gone.
  void recreateTextures();

 private:
  // Draws the picture into the back buffer and returns where it went.
  PixelArea draw(PixelSize drawable);

  SDL_Renderer* renderer_;
  bool squarePixels_;
  // OpenGL counts the rows of the window from the bottom, as SDL believes its height to be.
  bool rowsFromBottom_;
  // The last presented frame at 320x200, drawn with sharp edges.
  SDL_Texture* frameTexture_ = nullptr;
  // The frame enlarged by whole factors, smoothed into the picture rectangle.
  SDL_Texture* upscaledTexture_ = nullptr;
  PixelSize upscaledFactors_;
  PixelSize maxTextureSize_;
  bool renderTargetsSupported_;
};

}  // namespace grelvin
