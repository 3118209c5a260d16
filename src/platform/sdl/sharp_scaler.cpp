/*
 * Resizes a frame in two passes. The constructor works out one table of taps for the columns and
 * one for the rows, and draw applies them to a region, across first and then down. dependentRegion
 * turns a changed part of the source into the destination part to hand to draw. Both work in
 * drawable coordinates, so the picture's corner is added or taken off around each use of the
 * tables. draw keeps its working rows in members, so one scaler must not run two draws at once.
 */
#include "platform/sdl/sharp_scaler.h"

#include <algorithm>
#include <cstring>

namespace grelvin {
namespace {

// Mixes two ARGB colours, channel by channel, rounded; the result is opaque. Red and blue are
// worked out together in one word, as green is alone, with room between them for the products.
std::uint32_t blend(std::uint32_t first, std::uint32_t second, int secondWeight) {
  // A tap with a single source pixel ends here, its colour passed through with its top byte as it
  // was; pack drops that byte later.
  if (secondWeight == 0) {
    return first;
  }
  const auto firstWeight = static_cast<std::uint32_t>(kBlendOne - secondWeight);
  const auto weight = static_cast<std::uint32_t>(secondWeight);
  // The weights add up to 256, so the shift by 8 divides the sum, and 0x80 in each channel rounds
  // it: 0 and 255 at weight 128 give (32640 + 128) >> 8 = 128. Blue reaches at most 255 * 256 +
  // 128 = 65408, which stays below red's bits.
  const std::uint32_t redBlue =
      (((first & 0xFF00FFu) * firstWeight + (second & 0xFF00FFu) * weight + 0x800080u) >> 8) &
      0xFF00FFu;
  const std::uint32_t green =
      (((first & 0xFF00u) * firstWeight + (second & 0xFF00u) * weight + 0x8000u) >> 8) & 0xFF00u;
  return 0xFF000000u | redBlue | green;
}

std::uint32_t pack(std::uint32_t argb, const PixelPacking& packing) {
  return ((argb >> 16) & 0xFFu) << packing.redShift | ((argb >> 8) & 0xFFu) << packing.greenShift |
         (argb & 0xFFu) << packing.blueShift | packing.fixedBits;
}

}  // namespace

// Enlarging 2 pixels to 5 with wholeFactor 2 gives enlarged 4 and denominator 10. Destination
// pixels 0 and 1 take source 0 alone, 3 and 4 take source 1 alone, and pixel 2 (numerator 15, so
// pixel 1, remainder 5) mixes both at weight 128. wholeFactor must be at least 1, as it divides
// below.
std::vector<AxisTap> sharpBilinearTaps(int sourceLength, int destinationLength, int wholeFactor) {
  std::vector<AxisTap> taps;
  if (sourceLength <= 0 || destinationLength <= 0) {
    return taps;
  }
  taps.reserve(static_cast<std::size_t>(destinationLength));
  const long long enlarged = static_cast<long long>(sourceLength) * wholeFactor;
  // Destination pixel d's centre lies at ((2d + 1) * enlarged - destinationLength) /
  // (2 * destinationLength) in the enlarged source's pixel coordinates, counted in whole
  // numbers so that a whole scale lands exactly on pixels.
  const long long denominator = 2LL * destinationLength;
  for (int d = 0; d < destinationLength; ++d) {
    const long long numerator = (2LL * d + 1) * enlarged - destinationLength;
    long long pixel = 0;
    long long remainder = 0;
    // The first centres can lie before the centre of the first enlarged pixel, as with numerator
    // -1 above; they stay on pixel 0 with no mixing.
    if (numerator > 0) {
      pixel = numerator / denominator;
      remainder = numerator % denominator;
    }
    // Past the last centre there is no further neighbour: `second` would come out as sourceLength,
    // but the zero remainder gives weight 0, and `second` then falls back to `first`.
    if (pixel >= enlarged - 1) {
      pixel = enlarged - 1;
      remainder = 0;
    }
    AxisTap tap;
    tap.first = static_cast<int>(pixel / wholeFactor);
    tap.second = static_cast<int>((pixel + 1) / wholeFactor);
    tap.secondWeight = static_cast<int>((remainder * kBlendOne + denominator / 2) / denominator);
    if (tap.second == tap.first || tap.secondWeight == 0) {
      tap.second = tap.first;
      tap.secondWeight = 0;
    } else if (tap.secondWeight == kBlendOne) {
      // Rounding can lift the weight to the whole 256: remainder 999 of 1000 gives 256244 / 1000 =
      // 256. The tap then becomes its neighbour alone, so stored weights stay below kBlendOne.
      tap.first = tap.second;
      tap.secondWeight = 0;
    }
    taps.push_back(tap);
  }
  return taps;
}

// With the five taps worked out above, source pixel 0 gives [0, 3) and source pixel 1 gives [2,
// 5): the mixed pixel 2 belongs to both.
PixelSpan dependentSpan(const std::vector<AxisTap>& taps, int sourceBegin, int sourceEnd) {
  // Both neighbours only grow along the axis, so the dependent pixels lie in one run.
  const auto dependsOn = [sourceBegin, sourceEnd](const AxisTap& tap) {
    return (tap.first >= sourceBegin && tap.first < sourceEnd) ||
           (tap.secondWeight > 0 && tap.second >= sourceBegin && tap.second < sourceEnd);
  };
  const auto begin = std::find_if(taps.begin(), taps.end(), dependsOn);
  if (begin == taps.end()) {
    return {};
  }
  const auto end = std::find_if_not(begin, taps.end(), dependsOn);
  return {static_cast<int>(begin - taps.begin()), static_cast<int>(end - taps.begin())};
}

SharpScaler::SharpScaler(PixelSize source, PixelArea picture, PixelSize wholeFactors)
    : source_(source),
      picture_(picture),
      columnTaps_(sharpBilinearTaps(source.width, picture.width, wholeFactors.width)),
      rowTaps_(sharpBilinearTaps(source.height, picture.height, wholeFactors.height)) {}

PixelArea SharpScaler::dependentRegion(PixelArea sourceRegion) const {
  const PixelSpan columns =
      dependentSpan(columnTaps_, sourceRegion.x, sourceRegion.x + sourceRegion.width);
  const PixelSpan rows =
      dependentSpan(rowTaps_, sourceRegion.y, sourceRegion.y + sourceRegion.height);
  if (columns.begin == columns.end || rows.begin == rows.end) {
    return {picture_.x, picture_.y, 0, 0};
  }
  return {picture_.x + columns.begin, picture_.y + rows.begin, columns.end - columns.begin,
          rows.end - rows.begin};
}

// The region indexes the taps unchecked, so it must lie inside the picture, as what picture() and
// dependentRegion return does.
void SharpScaler::draw(const std::uint32_t* frameArgb, PixelArea region, PixelPacking packing,
                       std::uint8_t* target, int pitchBytes) {
  if (region.width <= 0 || region.height <= 0) {
    return;
  }
  const int left = region.x - picture_.x;
  const int top = region.y - picture_.y;
  // Taps never step back along the axis, so the top row's `first` and the bottom row's `second`
  // bound the source rows needed.
  const int firstSourceRow = rowTaps_[top].first;
  const int lastSourceRow = rowTaps_[top + region.height - 1].second;
  const auto width = static_cast<std::size_t>(region.width);

  // Across first: each source row the region needs, once, however many rows show it.
  acrossRows_.resize(width * static_cast<std::size_t>(lastSourceRow - firstSourceRow + 1));
  for (int sourceRow = firstSourceRow; sourceRow <= lastSourceRow; ++sourceRow) {
    const std::uint32_t* sourcePixels =
        frameArgb + static_cast<std::size_t>(sourceRow) * source_.width;
    std::uint32_t* across = acrossRows_.data() + (sourceRow - firstSourceRow) * width;
    for (std::size_t x = 0; x < width; ++x) {
      const AxisTap& tap = columnTaps_[left + x];
      across[x] = blend(sourcePixels[tap.first], sourcePixels[tap.second], tap.secondWeight);
    }
  }
  // Then down, packed into the target's format.
  packedRow_.resize(width);
  for (int y = 0; y < region.height; ++y) {
    const AxisTap& tap = rowTaps_[top + y];
    const std::uint32_t* upper = acrossRows_.data() + (tap.first - firstSourceRow) * width;
    const std::uint32_t* lower = acrossRows_.data() + (tap.second - firstSourceRow) * width;
    for (std::size_t x = 0; x < width; ++x) {
      packedRow_[x] = pack(blend(upper[x], lower[x], tap.secondWeight), packing);
    }
    // Copies only the region's own bytes, so whatever lies between its right edge and the next row
    // is left alone.
    std::memcpy(target + static_cast<std::ptrdiff_t>(y) * pitchBytes, packedRow_.data(),
                width * sizeof(std::uint32_t));
  }
}

}  // namespace grelvin
