/*
 * Checks the sharp scaler at three levels: the taps that name the source pixels behind a
 * destination pixel, the pixels that a draw writes, and the region to redraw when part of the
 * frame changes. Taps are tested one axis at a time, and the region test then takes them as its
 * measure. The last test joins the scaler to the change detection and compares a partial redraw
 * with a full one. Tests that draw go through Canvas, which owns the memory.
 */
#include "platform/sdl/sharp_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/picture_changes.h"
#include "platform/screen_mode.h"

namespace grelvin {
namespace {

constexpr PixelSize kFrame{kScreenWidth, kScreenHeight};
constexpr PixelPacking kArgb{};

using Frame = std::vector<std::uint32_t>;

// A drawable of 32-bit pixels that a scaler draws into.
struct Canvas {
  explicit Canvas(PixelSize canvasSize)
      : size(canvasSize), pixels(static_cast<std::size_t>(size.width) * size.height, 0) {}
  // The region is in drawable coordinates, while the scaler is handed a pointer to the region's
  // own top left pixel and the distance between rows in bytes. For a region at (80, 10) of a
  // canvas 1280 wide, that is pixel 10 * 1280 + 80 = 12880 and a pitch of 5120.
  void draw(SharpScaler& scaler, const Frame& frame, PixelArea region,
            PixelPacking packing = kArgb) {
    auto* origin =
        reinterpret_cast<std::uint8_t*>(pixels.data() + region.y * size.width + region.x);
    scaler.draw(frame.data(), region, packing, origin, size.width * 4);
  }
  // Must stay declared before pixels: members are initialised in this order, and the length of
  // pixels is computed from size.
  PixelSize size;
  std::vector<std::uint32_t> pixels;
};

TEST(SharpScaler, WholeScalesPickTheNearestSourcePixelUnmixed) {
  struct Case {
    int source;
    int destination;
    int factor;
  };
  const Case cases[] = {{320, 320, 1}, {320, 960, 3}, {200, 400, 2}, {200, 800, 4}};
  for (const Case& c : cases) {
    const std::vector<AxisTap> taps = sharpBilinearTaps(c.source, c.destination, c.factor);
    ASSERT_EQ(taps.size(), static_cast<std::size_t>(c.destination));
    for (int d = 0; d < c.destination; ++d) {
      // Integer division gives the source pixel. From 320 to 960, destinations 0, 1 and 2 read
      // source 0, and 959 reads 319.
      EXPECT_EQ(taps[d], (AxisTap{d / c.factor, d / c.factor, 0}))
          << c.source << "->" << c.destination << " at " << d;
    }
  }
}

TEST(SharpScaler, FourByThreeRowsStaySharpWithAtMostOneBlendBetweenRows) {
  // 200 rows to 960 (scale 4 at the 4:3 shape), enlarged five times first.
  const std::vector<AxisTap> taps = sharpBilinearTaps(200, 960, 5);
  ASSERT_EQ(taps.size(), 960u);
  EXPECT_EQ(taps.front().first, 0);
  EXPECT_EQ(taps.back().first, 199);
  std::vector<int> sharpRowsPerSource(200, 0);
  int blended = 0;
  for (std::size_t d = 0; d < taps.size(); ++d) {
    const AxisTap& tap = taps[d];
    // An unmixed tap names its one row twice, so the last row never refers to a row 200. A blend
    // takes two adjacent rows with less than full weight on the second.
    if (tap.secondWeight == 0) {
      EXPECT_EQ(tap.second, tap.first) << d;
      ++sharpRowsPerSource[tap.first];
    } else {
      EXPECT_EQ(tap.second, tap.first + 1) << d;
      EXPECT_LT(tap.secondWeight, kBlendOne) << d;
      ++blended;
    }
    if (d > 0) {
      // Going down the picture, the source row may repeat or advance but must not step back.
      EXPECT_GE(tap.first, taps[d - 1].first) << d;
    }
  }
  // 200 rows have 199 borders between them, so this leaves one blend per border at most.
  EXPECT_LT(blended, 200);
  // Every source row shows as at least three unmixed rows.
  EXPECT_GE(*std::min_element(sharpRowsPerSource.begin(), sharpRowsPerSource.end()), 3);
}

TEST(SharpScaler, OneColourStaysExactlyThatColourInEveryPacking) {
  struct Case {
    PixelPacking packing;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {kArgb, 0xFF123456u},
      {{16, 8, 0, 0}, 0x00123456u},  // XRGB: no alpha bits
      {{0, 8, 16, 0xFF000000u}, 0xFF563412u},
      {{24, 16, 8, 0xFFu}, 0x123456FFu},
  };
  const Frame frame(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0xFF123456u);
  SharpScaler scaler(kFrame, {0, 0, 1280, 960}, {4, 5});
  for (const Case& c : cases) {
    Canvas canvas({1280, 960});
    canvas.draw(scaler, frame, scaler.picture(), c.packing);
    // The picture fills the canvas, so a single pixel left at 0 or changed in value breaks the
    // count. At 4.8 rows per source row some rows are blends, and mixing a colour with itself must
    // not lose a step to rounding.
    EXPECT_EQ(std::count(canvas.pixels.begin(), canvas.pixels.end(), c.expected),
              static_cast<long>(canvas.pixels.size()))
        << std::hex << c.expected;
  }
}

TEST(SharpScaler, DependentRegionHoldsExactlyThePixelsThatReadTheChangedOnes) {
  // 4:3 at scale 4 behind bars, and a window that shrinks the frame.
  const PixelArea pictures[] = {{80, 10, 1280, 960}, {0, 0, 301, 190}};
  const PixelArea changes[] = {{0, 0, 1, 1},     {46, 84, 83, 15}, {319, 199, 1, 1},
                               {0, 0, 320, 200}, {100, 37, 2, 1},  {5, 100, 1, 100}};
  for (const PixelArea& picture : pictures) {
    const SharpScaler scaler(kFrame, picture, sharpUpscaleFactors(picture, {8192, 8192}));
    for (const PixelArea& change : changes) {
      const PixelArea region = scaler.dependentRegion(change);
      // The second pixel counts only when it has weight; otherwise it adds nothing to the result
      // and a change in it needs no redraw.
      const auto reads = [](const AxisTap& tap, int begin, int end) {
        return (tap.first >= begin && tap.first < end) ||
               (tap.secondWeight > 0 && tap.second >= begin && tap.second < end);
      };
      for (int x = 0; x < picture.width; ++x) {
        const bool inside = x + picture.x >= region.x && x + picture.x < region.x + region.width;
        // Equality tests both directions: a column that reads the change but lies outside the
        // region would keep old pixels, and one inside that reads none of it would be redrawn for
        // nothing. Taps count from the picture's edge and the region from the drawable's, hence
        // the added picture.x.
        EXPECT_EQ(inside, reads(scaler.columnTaps()[x], change.x, change.x + change.width))
            << "column " << x << " of change at " << change.x << "," << change.y;
      }
      for (int y = 0; y < picture.height; ++y) {
        const bool inside = y + picture.y >= region.y && y + picture.y < region.y + region.height;
        EXPECT_EQ(inside, reads(scaler.rowTaps()[y], change.y, change.y + change.height))
            << "row " << y << " of change at " << change.x << "," << change.y;
      }
    }
  }
}

// Palette indices that differ from every neighbour, and their colours.
std::vector<std::uint8_t> patternIndices() {
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
  for (std::size_t i = 0; i < indices.size(); ++i) {
    // With 320 pixels a row, the pixel below differs by 320 % 251 = 69 and the one beside by 1.
    // Indices end at 250, which leaves 255 free for a change that shows at each pixel it touches.
    indices[i] = static_cast<std::uint8_t>(i % 251);
  }
  return indices;
}

Frame coloured(const std::vector<std::uint8_t>& indices) {
  Frame frame(indices.size());
  std::transform(indices.begin(), indices.end(), frame.begin(), [](std::uint8_t index) {
    // Index 255 gives 0x010203F9, one bit more than the colour has room for. The OR with the full
    // alpha byte absorbs it, leaving 0xFF0203F9.
    return 0xFF000000u | static_cast<std::uint32_t>(index) * 0x010307u;
  });
  return frame;
}

TEST(ChangedParts, BoxOutlineRedrawsItsFourSidesToTheSamePicture) {
  // The menu's selection box changes colour: its outline from (46, 84) to (128, 98).
  const std::vector<std::uint8_t> before = patternIndices();
  std::vector<std::uint8_t> after = before;
  for (int x = 46; x <= 128; ++x) {
    after[84 * kScreenWidth + x] = after[98 * kScreenWidth + x] = 255;
  }
  for (int y = 84; y <= 98; ++y) {
    after[y * kScreenWidth + 46] = after[y * kScreenWidth + 128] = 255;
  }
  const std::vector<PixelArea> parts = changedParts(before, after, {40, 80, 100, 30});
  EXPECT_EQ(parts, (std::vector<PixelArea>{
                       {46, 84, 83, 1}, {46, 85, 1, 13}, {128, 85, 1, 13}, {46, 98, 83, 1}}));

  const PixelSize drawable{3840, 2160};
  // The 4:3 picture is 2880x2160 with bars of 480 at the sides. A frame pixel covers 9 by 10.8
  // drawable pixels, so rows get blended at their borders.
  const PixelArea picture = letterbox(drawable, /*squarePixels=*/false);
  SharpScaler scaler(kFrame, picture, sharpUpscaleFactors(picture, {8192, 8192}));
  Canvas updated(drawable);
  updated.draw(scaler, coloured(before), picture);
  long redrawn = 0;
  for (const PixelArea& part : parts) {
    const PixelArea region = scaler.dependentRegion(part);
    // The scaler gets the whole new frame even for a small region, because blended rows at its
    // edge also read unchanged neighbours.
    updated.draw(scaler, coloured(after), region);
    redrawn += static_cast<long>(region.width) * region.height;
  }
  Canvas whole(drawable);
  whole.draw(scaler, coloured(after), picture);

  EXPECT_TRUE(updated.pixels == whole.pixels);
  // The box's bounding rectangle would be about a fortieth of the picture.
  EXPECT_LT(redrawn, static_cast<long>(picture.width) * picture.height / 150);
}

}  // namespace
}  // namespace grelvin
