/*
 * Works out window sizes, the picture's place in a drawable, and the way back from a window point
 * to a picture pixel. pictureSize gives the shape that window sizes multiply and letterbox
 * preserves. fittingWindowSize turns to letterbox when even scale 1 is larger than the desktop.
 * The functions keep no state.
 */
#include "platform/sdl/window_geometry.h"

#include <algorithm>

#include "platform/screen_mode.h"

namespace grelvin {
namespace {

constexpr int kFourByThreeHeight = 240;
// Room left for the frame a window manager puts around the client area.
constexpr PixelSize kWindowFrameAllowance{16, 48};

int ceilDiv(int numerator, int denominator) {
  return (numerator + denominator - 1) / denominator;
}

// The smallest whole factor that covers the destination, held to what a texture can take but at
// least 1: 1000 pixels from 320 want 4, and a texture limit of 1024 lowers that to 3.
int factorFor(int destination, int source, int maxTexture) {
  const int wanted = std::max(1, ceilDiv(destination, source));
  const int limit = std::max(1, maxTexture / source);
  return std::min(wanted, limit);
}

}  // namespace

PixelSize pictureSize(bool squarePixels) {
  return {kScreenWidth, squarePixels ? kScreenHeight : kFourByThreeHeight};
}

PixelSize windowSize(bool squarePixels, int scale) {
  const PixelSize picture = pictureSize(squarePixels);
  return {picture.width * scale, picture.height * scale};
}

PixelSize fittingWindowSize(std::optional<PixelSize> usableDesktop, bool squarePixels,
                            std::optional<int> scale) {
  const auto fits = [&usableDesktop](PixelSize size, PixelSize room) {
    return !usableDesktop || (size.width + room.width <= usableDesktop->width &&
                              size.height + room.height <= usableDesktop->height);
  };
  // An asked-for scale is tested without the frame allowance, so it may fill the desktop exactly.
  // One that is too large is dropped, and the search below starts afresh from the largest scale.
  if (scale && fits(windowSize(squarePixels, std::max(1, *scale)), {})) {
    return windowSize(squarePixels, std::max(1, *scale));
  }
  if (!usableDesktop) {
    return windowSize(squarePixels, 1);
  }
  // On a 1366x728 desktop with the 4:3 shape, scale 3 needs 720 + 48 rows and fails, so the window
  // gets scale 2, 640x480.
  for (int fitting = kMaxWindowScale; fitting >= 1; --fitting) {
    if (fits(windowSize(squarePixels, fitting), kWindowFrameAllowance)) {
      return windowSize(squarePixels, fitting);
    }
  }
  if (fits(windowSize(squarePixels, 1), {})) {
    return windowSize(squarePixels, 1);
  }
  const PixelArea largest = letterbox(*usableDesktop, squarePixels);
  return {std::max(1, largest.width), std::max(1, largest.height)};
}

PixelArea letterbox(PixelSize drawable, bool squarePixels) {
  const PixelSize shape = pictureSize(squarePixels);
  // Rounded to the nearest pixel; the bars take what is left, the odd pixel on the far side.
  PixelArea picture;
  // Compares the proportions without dividing; true when the width is the tighter limit. For
  // 1920x1080 and 4:3, 460800 exceeds 345600, so the height is filled, the width becomes 1440 and
  // x is 240.
  if (static_cast<long>(drawable.width) * shape.height <=
      static_cast<long>(drawable.height) * shape.width) {
    picture.width = drawable.width;
    picture.height =
        static_cast<int>((2L * drawable.width * shape.height + shape.width) / (2L * shape.width));
  } else {
    picture.height = drawable.height;
    picture.width =
        static_cast<int>((2L * drawable.height * shape.width + shape.height) / (2L * shape.height));
  }
  picture.x = (drawable.width - picture.width) / 2;
  picture.y = (drawable.height - picture.height) / 2;
  return picture;
}

std::optional<PicturePoint> picturePointIn(PixelArea picture, int x, int y) {
  if (picture.empty() || x < picture.x || y < picture.y || x >= picture.x + picture.width ||
      y >= picture.y + picture.height) {
    return std::nullopt;
  }
  // Each axis is scaled by itself, so the 4:3 shape still gives rows 0 to 199: row 719 of a
  // 720-high picture becomes 199.
  return PicturePoint{
      static_cast<int>(static_cast<long>(x - picture.x) * kScreenWidth / picture.width),
      static_cast<int>(static_cast<long>(y - picture.y) * kScreenHeight / picture.height)};
}

PixelSize sharpUpscaleFactors(PixelArea destination, PixelSize maxTextureSize) {
  return {factorFor(destination.width, kScreenWidth, maxTextureSize.width),
          factorFor(destination.height, kScreenHeight, maxTextureSize.height)};
}

PixelSize keptWindowSize(PixelSize kept, std::optional<PixelSize> usableDesktop) {
  if (!usableDesktop) {
    return kept;
  }
  // Each side is cut separately, so the proportions may change.
  return {std::min(kept.width, usableDesktop->width), std::min(kept.height, usableDesktop->height)};
}

}  // namespace grelvin
