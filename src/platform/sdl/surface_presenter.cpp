/*
 * Draws frames into the window's surface and sends them to the display. Both show and redraw begin
 * with prepare, which fetches the surface and rebuilds the scaler when the geometry has changed.
 * show then draws and sends only the changed parts, unless the surface is new or an earlier send
 * failed, when it hands over to redraw. windowStale_ carries such a failure from one frame to the
 * next.
 */
#include "platform/sdl/surface_presenter.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <string>

namespace grelvin {
namespace {

constexpr PixelSize kFrameSize{kScreenWidth, kScreenHeight};
// Nothing bounds the sharp enlargement here, unlike a graphics card's texture size.
constexpr PixelSize kNoTextureLimit{std::numeric_limits<int>::max(),
                                    std::numeric_limits<int>::max()};

SDL_Rect toSdlRect(const PixelArea& rect) {
  return {rect.x, rect.y, rect.width, rect.height};
}

bool holdsEightBitColoursInWords(const SDL_PixelFormat& format) {
  return format.BytesPerPixel == 4 && format.Rloss == 0 && format.Gloss == 0 && format.Bloss == 0;
}

}  // namespace

void drawIntoSurface(SDL_Surface& surface, SharpScaler& scaler, const std::uint32_t* frameArgb,
                     PixelArea region, std::vector<std::uint32_t>& staging) {
  if (region.width <= 0 || region.height <= 0) {
    return;
  }
  const SDL_PixelFormat& format = *surface.format;
  if (holdsEightBitColoursInWords(format)) {
    // The alpha mask goes into every pixel as fixed bits, which makes it opaque; in a format
    // without alpha the mask is 0 and adds nothing.
    const PixelPacking packing{format.Rshift, format.Gshift, format.Bshift, format.Amask};
    // SDL allows direct access to the pixels of some surfaces only between lock and unlock.
    const bool locked = SDL_MUSTLOCK(&surface);
    if (locked && SDL_LockSurface(&surface) != 0) {
      return;
    }
    std::uint8_t* target = static_cast<std::uint8_t*>(surface.pixels) +
                           static_cast<std::ptrdiff_t>(region.y) * surface.pitch +
                           static_cast<std::ptrdiff_t>(region.x) * format.BytesPerPixel;
    scaler.draw(frameArgb, region, packing, target, surface.pitch);
    if (locked) {
      SDL_UnlockSurface(&surface);
    }
    return;
  }
  staging.resize(static_cast<std::size_t>(region.width) * region.height);
  const int stagingPitch = region.width * static_cast<int>(sizeof(std::uint32_t));
  scaler.draw(frameArgb, region, PixelPacking{}, reinterpret_cast<std::uint8_t*>(staging.data()),
              stagingPitch);
  // This surface borrows staging's memory instead of copying it, so staging must not be resized
  // before the blit is done; freeing the surface leaves the memory to the vector.
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
      staging.data(), region.width, region.height, 32, stagingPitch, SDL_PIXELFORMAT_ARGB8888);
  if (source == nullptr) {
    return;
  }
  // SDL blends a surface that has an alpha channel by default; here the pixels are simply to be
  // copied.
  SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
  // SDL writes the clipped rectangle back into its destination argument, hence a local copy.
  SDL_Rect where = toSdlRect(region);
  SDL_BlitSurface(source, nullptr, &surface, &where);
  SDL_FreeSurface(source);
}

SurfacePresenter::SurfacePresenter(SDL_Window* window, bool squarePixels)
    : window_(window), squarePixels_(squarePixels) {}

std::string SurfacePresenter::description() const {
  const SDL_Surface* surface = SDL_GetWindowSurface(window_);
  return std::string("the processor, into the window's surface (") +
         (surface != nullptr ? SDL_GetPixelFormatName(surface->format->format) : "none") + ")";
}

// Must run before each draw, since SDL may replace the surface between frames. On nullptr `isNew`
// is not set and nothing may be drawn.
SDL_Surface* SurfacePresenter::prepare(PixelSize drawable, bool& isNew) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) {
    // What the window shows is unknown now, so the next frame that gets a surface is sent whole.
    windowStale_ = true;
    return nullptr;
  }
  // SDL sizes the surface as it believes the window to be; only what lies inside the real window
  // is seen.
  const PixelSize area{std::min(surface->w, drawable.width), std::min(surface->h, drawable.height)};
  // A resize or a full-screen switch gives the window a new surface.
  isNew = surface != surface_ || surface->w != surfaceSize_.width ||
          surface->h != surfaceSize_.height || area != drawnArea_ || !scaler_;
  // The sizes are compared as well as the pointer, because a new surface can land at a freed one's
  // address. The scaler's tables fit one picture rectangle only, so any change builds a new
  // scaler.
  if (isNew) {
    surface_ = surface;
    surfaceSize_ = {surface->w, surface->h};
    drawnArea_ = area;
    const PixelArea picture = letterbox(area, squarePixels_);
    scaler_.emplace(kFrameSize, picture, sharpUpscaleFactors(picture, kNoTextureLimit));
  }
  return surface;
}

void SurfacePresenter::redraw(const PictureArgb& picture, PixelSize drawable) {
  bool isNew = false;
  SDL_Surface* surface = prepare(drawable, isNew);
  if (surface == nullptr) {
    return;
  }
  // Blackens the whole surface first, since the scaler draws only inside the picture and would
  // leave old pixels in the bars around it.
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  drawIntoSurface(*surface, *scaler_, picture.data(), scaler_->picture(), staging_);
  windowStale_ = SDL_UpdateWindowSurface(window_) != 0;
}

void SurfacePresenter::show(const PictureArgb& picture, std::span<const PixelArea> changed,
                            PixelSize drawable) {
  bool isNew = false;
  SDL_Surface* surface = prepare(drawable, isNew);
  if (surface == nullptr) {
    return;
  }
  // On a new surface the unchanged parts and the bars have not been drawn yet, so the changed
  // parts alone would not do. redraw calls prepare again, which does no harm: it paints everything
  // whatever `isNew` says.
  if (isNew || windowStale_) {
    redraw(picture, drawable);
    return;
  }
  rects_.clear();
  for (const PixelArea& part : changed) {
    const PixelArea region = scaler_->dependentRegion(part);
    if (region.width > 0 && region.height > 0) {
      drawIntoSurface(*surface, *scaler_, picture.data(), region, staging_);
      rects_.push_back(toSdlRect(region));
    }
  }
  // All parts are drawn before this one send. With nothing visible changed there is no send, and
  // windowStale_ keeps its value.
  if (!rects_.empty()) {
    windowStale_ =
        SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size())) != 0;
  }
}

}  // namespace grelvin
