/*
 * Uploads the 320x200 picture into a texture and has an SDL renderer scale it into the window.
 * Both ways of showing a picture update that texture, draw the whole window and then present it.
 * Drawing goes either straight from the frame texture to its destination or through a larger
 * intermediate texture, which is kept until its scale factors change. After the textures are
 * recreated, a full redraw has to come before any partial update, since the new frame texture
 * holds no picture yet.
 */
#include "platform/sdl/renderer_presenter.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "platform/sdl/display_unavailable.h"

namespace grelvin {
namespace {

// Used when the renderer does not say how large a texture may be.
constexpr int kFallbackMaxTextureSize = 8192;

}  // namespace

RendererPresenter::RendererPresenter(SDL_Renderer* renderer, bool squarePixels)
    : renderer_(renderer),
      squarePixels_(squarePixels),
      rowsFromBottom_(false),
      maxTextureSize_{kFallbackMaxTextureSize, kFallbackMaxTextureSize},
      renderTargetsSupported_(SDL_RenderTargetSupported(renderer) == SDL_TRUE) {
  if (SDL_RendererInfo info; SDL_GetRendererInfo(renderer_, &info) == 0) {
    if (info.max_texture_width > 0 && info.max_texture_height > 0) {
      maxTextureSize_ = {info.max_texture_width, info.max_texture_height};
    }
    rowsFromBottom_ = std::string_view(info.name).starts_with("opengl");
  }
  recreateTextures();
}

// The textures go before the renderer, because destroying a renderer frees its textures too and
// their pointers would then dangle.
RendererPresenter::~RendererPresenter() {
  if (upscaledTexture_ != nullptr) {
    SDL_DestroyTexture(upscaledTexture_);
  }
  if (frameTexture_ != nullptr) {
    SDL_DestroyTexture(frameTexture_);
  }
  SDL_DestroyRenderer(renderer_);
}

std::string RendererPresenter::description() const {
  SDL_RendererInfo info;
  return std::string("SDL's ") +
         (SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : "unknown") + " renderer";
}

void RendererPresenter::recreateTextures() {
  if (frameTexture_ != nullptr) {
    SDL_DestroyTexture(frameTexture_);
  }
  if (upscaledTexture_ != nullptr) {
    SDL_DestroyTexture(upscaledTexture_);
    // Null makes the next draw that needs this texture create it afresh, whatever factors were
    // last used.
    upscaledTexture_ = nullptr;
  }
  frameTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight);
  if (frameTexture_ == nullptr) {
    throw DisplayUnavailable(SDL_GetError());
  }
  SDL_SetTextureScaleMode(frameTexture_, SDL_ScaleModeNearest);
}

PixelArea RendererPresenter::draw(PixelSize drawable) {
  PixelSize output{};
  SDL_GetRendererOutputSize(renderer_, &output.width, &output.height);
  // SDL sizes its output as it believes the window to be; only what lies inside the real window
  // is seen.
  const PixelSize area{std::min(output.width, drawable.width),
                       std::min(output.height, drawable.height)};
  PixelArea destination = letterbox(area, squarePixels_);
  // If SDL believes in 600 rows and the window really has 480, y grows by 120, so that counting
  // from the bottom lands the picture in the 480 rows that exist.
  if (rowsFromBottom_) {
    destination.y += output.height - area.height;
  }
  const SDL_Rect destinationRect{destination.x, destination.y, destination.width,
                                 destination.height};

  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  // Clears everything each time, as the back buffer's content is not dependable after a present;
  // this also paints the bars black.
  SDL_RenderClear(renderer_);
  const PixelSize factors = sharpUpscaleFactors(destination, maxTextureSize_);
  const bool sharpOnly = factors == PixelSize{1, 1} || !renderTargetsSupported_;
  if (!sharpOnly && (upscaledTexture_ == nullptr || factors != upscaledFactors_)) {
    if (upscaledTexture_ != nullptr) {
      SDL_DestroyTexture(upscaledTexture_);
    }
    // With factors of 4 and 5, for example, this texture is 1280x1000.
    upscaledTexture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                          kScreenWidth * factors.width, kScreenHeight * factors.height);
    upscaledFactors_ = factors;
    if (upscaledTexture_ != nullptr) {
      SDL_SetTextureScaleMode(upscaledTexture_, SDL_ScaleModeLinear);
    }
  }
  // The order of the tests matters: a null target would select the window and succeed, so the
  // texture is checked first. Any failure falls back to the sharp copy.
  if (sharpOnly || upscaledTexture_ == nullptr ||
      SDL_SetRenderTarget(renderer_, upscaledTexture_) != 0) {
    SDL_RenderCopy(renderer_, frameTexture_, nullptr, &destinationRect);
    return destination;
  }
  SDL_RenderCopy(renderer_, frameTexture_, nullptr, nullptr);
  // The window must be the target again before the enlarged texture is copied, or it would be
  // drawn into itself.
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderCopy(renderer_, upscaledTexture_, nullptr, &destinationRect);
  return destination;
}

void RendererPresenter::show(const PictureArgb& picture, std::span<const PixelArea> changed,
                             PixelSize drawable) {
  if (changed.empty()) {
    return;
  }
  for (const PixelArea& part : changed) {
    const SDL_Rect rect{part.x, part.y, part.width, part.height};
    // A part at x 10, y 2 starts at pixel 2 * 320 + 10 = 650. The pitch stays that of a full
    // picture row, 1280 bytes, however narrow the part is.
    const std::uint32_t* first = picture.data() + part.y * kScreenWidth + part.x;
    SDL_UpdateTexture(frameTexture_, &rect, first, kScreenWidth * 4);
  }
  draw(drawable);
  SDL_RenderPresent(renderer_);
}

void RendererPresenter::redraw(const PictureArgb& picture, PixelSize drawable) {
  SDL_UpdateTexture(frameTexture_, nullptr, picture.data(), kScreenWidth * 4);
  draw(drawable);
  SDL_RenderPresent(renderer_);
}

}  // namespace grelvin
