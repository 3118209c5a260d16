#pragma once

#include <optional>

#include "platform/awaited_input.h"
#include "platform/frame.h"

namespace grelvin {

struct PixelSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

inline constexpr int kMaxWindowScale = 4;

// The picture at scale 1: 320x240, the 4:3 shape of the monitors of the time (each pixel 5:6
// wide:high), or 320x200 with square pixels.
PixelSize pictureSize(bool squarePixels);

// The window's client size at a whole scale.
PixelSize windowSize(bool squarePixels, int scale);

// The window's client size on a desktop of `usableDesktop` pixels (nullopt: unknown), never
// larger than it: `scale` times the picture when asked for and it fits; else the largest whole
// scale from 1 to 4 that fits with room for a title bar and borders; when not even scale 1 fits,
// the largest window of the picture's shape inside the desktop.
PixelSize fittingWindowSize(std::optional<PixelSize> usableDesktop, bool squarePixels,
                            std::optional<int> scale);

// The window's client size for a size kept from an earlier game: never larger than the desktop
// of `usableDesktop` pixels (nullopt: unknown).
PixelSize keptWindowSize(PixelSize kept, std::optional<PixelSize> usableDesktop);

// Where the picture goes in a drawable of `drawable` pixels: as large as fits at its shape,
// centred, with black bars on the other sides.
PixelArea letterbox(PixelSize drawable, bool squarePixels);

// The pixel of the 320x200 picture shown at (x, y) when the picture fills `picture`; nullopt
// outside it (on the black bars).
std::optional<PicturePoint> picturePointIn(PixelArea picture, int x, int y);

// How many times the 320x200 frame is enlarged with sharp edges before it is smoothed into
// `destination`: the scale needed on each axis rounded up, at most `maxTextureSize` pixels.
PixelSize sharpUpscaleFactors(PixelArea destination, PixelSize maxTextureSize);

}  // namespace grelvin
