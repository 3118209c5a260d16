#pragma once

#include <cstdint>
#include <vector>

#include "platform/sdl/window_geometry.h"

namespace grelvin {

// Blend weights are fractions of this.
inline constexpr int kBlendOne = 256;

// Where one destination pixel takes its colour from along one axis: source pixel `first`, mixed
// with its neighbour `second` by secondWeight / kBlendOne. Weight 0 means `first` alone, and then
// `second` equals `first`.
struct AxisTap {
  int first = 0;
  int second = 0;
  int secondWeight = 0;
  friend bool operator==(const AxisTap&, const AxisTap&) = default;
};

// Sharp bilinear along one axis, one tap per destination pixel: the source enlarged
// `wholeFactor` times with sharp edges, then fitted linearly to `destinationLength`, sampled at
// pixel centres as a graphics card does. Only pixels on the edge between two enlarged source
// pixels are blends; at a whole scale every tap is a single source pixel.
std::vector<AxisTap> sharpBilinearTaps(int sourceLength, int destinationLength, int wholeFactor);

// Destination pixels [begin, end) along one axis.
struct PixelSpan {
  int begin = 0;
  int end = 0;
  friend bool operator==(const PixelSpan&, const PixelSpan&) = default;
};

// The destination pixels whose colour depends on any source pixel in [sourceBegin, sourceEnd);
// empty (begin == end) when none does.
PixelSpan dependentSpan(const std::vector<AxisTap>& taps, int sourceBegin, int sourceEnd);

// Where the colours go in a 32-bit pixel; `fixedBits` are set in every pixel (an alpha channel).
struct PixelPacking {
  int redShift = 16;
  int greenShift = 8;
  int blueShift = 0;
  std::uint32_t fixedBits = 0xFF000000u;
};

// Scales an ARGB frame into the picture rectangle of a larger drawable with sharp bilinear
// filtering, a part at a time, so that a small change costs a small redraw.
class SharpScaler {
 public:
  // `picture` is where the frame of `source` pixels goes in the drawable; `wholeFactors` the
  // sharp enlargement before the linear fit.
  SharpScaler(PixelSize source, PixelArea picture, PixelSize wholeFactors);

  const PixelArea& picture() const { return picture_; }
  const std::vector<AxisTap>& columnTaps() const { return columnTaps_; }
  const std::vector<AxisTap>& rowTaps() const { return rowTaps_; }

  // The part of the picture, in drawable coordinates, that shows any pixel of `sourceRegion`.
  PixelArea dependentRegion(PixelArea sourceRegion) const;

  // Draws `region` (drawable coordinates, inside the picture) of `frameArgb`. `target` is the
  // region's top left pixel, its rows `pitchBytes` apart.
  void draw(const std::uint32_t* frameArgb, PixelArea region, PixelPacking packing,
            std::uint8_t* target, int pitchBytes);

 private:
  PixelSize source_;
  PixelArea picture_;
  std::vector<AxisTap> columnTaps_;
  std::vector<AxisTap> rowTaps_;
  // The source rows the region needs, scaled across; then one packed row of the region.
  std::vector<std::uint32_t> acrossRows_;
  std::vector<std::uint32_t> packedRow_;
};

}  // namespace grelvin
