#include "platform/sdl/window_geometry.h"

#include <gtest/gtest.h>

#include <optional>

namespace grelvin {
namespace {

TEST(WindowGeometry, WindowSizeFollowsScaleAndShape) {
  EXPECT_EQ(windowSize(/*squarePixels=*/true, 1), (PixelSize{320, 200}));
  EXPECT_EQ(windowSize(/*squarePixels=*/false, 1), (PixelSize{320, 240}));
  EXPECT_EQ(windowSize(/*squarePixels=*/false, 3), (PixelSize{960, 720}));
}

TEST(WindowGeometry, FittingWindowLeavesRoomForTheWindowFrame) {
  struct Case {
    PixelSize usableDesktop;
    bool squarePixels;
    int scale;
  };
  const Case cases[] = {
      {{1920, 1040}, false, 4},                            // 1280x960
      {{1920, 1040}, true, 4},  {{3840, 2100}, false, 4},  // never more than 4
      {{1366, 728}, false, 2},                             // 960x720 leaves no room for a title bar
      {{1366, 728}, true, 3},                              // 960x600
      {{800, 600}, false, 2},   {{640, 480}, false, 1},
      {{330, 230}, true, 1},  // no room for a frame, but scale 1 fits the desktop
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fittingWindowSize(c.usableDesktop, c.squarePixels, std::nullopt),
              windowSize(c.squarePixels, c.scale))
        << c.usableDesktop.width << "x" << c.usableDesktop.height << " square " << c.squarePixels;
  }
}

TEST(WindowGeometry, WindowIsNeverLargerThanTheDesktop) {
  struct Case {
    std::optional<PixelSize> usableDesktop;
    bool squarePixels;
    std::optional<int> scale;
    PixelSize window;
  };
  const Case cases[] = {
      // Smaller than one window: the largest of the picture's shape, not 320x240 cut off.
      {PixelSize{320, 200}, false, std::nullopt, {267, 200}},
      {PixelSize{320, 200}, true, std::nullopt, {320, 200}},
      {PixelSize{300, 200}, true, std::nullopt, {300, 188}},
      // An asked-for scale when it fits the desktop, frame or not; else what fits.
      {PixelSize{1280, 1024}, false, 4, {1280, 960}},
      {PixelSize{1280, 1024}, false, 16, {960, 720}},
      {PixelSize{320, 200}, false, 2, {267, 200}},
      // An unknown desktop takes the scale as asked.
      {std::nullopt, false, 16, {5120, 3840}},
      {std::nullopt, true, std::nullopt, {320, 200}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fittingWindowSize(c.usableDesktop, c.squarePixels, c.scale), c.window)
        << (c.usableDesktop ? c.usableDesktop->width : 0) << "x"
        << (c.usableDesktop ? c.usableDesktop->height : 0) << " scale " << c.scale.value_or(0);
  }
}

TEST(WindowGeometry, AKeptSizeOpensAsItWasWithinTheDesktop) {
  struct Case {
    PixelSize kept;
    std::optional<PixelSize> usableDesktop;
    PixelSize opened;
  };
  const Case cases[] = {
      {{500, 400}, PixelSize{1024, 768}, {500, 400}},
      {{1900, 400}, PixelSize{1024, 768}, {1024, 400}},  // a larger desktop's size
      {{500, 900}, PixelSize{1024, 768}, {500, 768}},
      {{500, 400}, std::nullopt, {500, 400}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keptWindowSize(c.kept, c.usableDesktop), c.opened)
        << c.kept.width << "x" << c.kept.height;
  }
}

TEST(WindowGeometry, LetterboxKeepsTheShapeCentred) {
  struct Case {
    PixelSize drawable;
    bool squarePixels;
    PixelArea picture;
  };
  const Case cases[] = {
      {{320, 200}, true, {0, 0, 320, 200}},
      {{320, 240}, false, {0, 0, 320, 240}},
      {{2560, 1920}, false, {0, 0, 2560, 1920}},  // high-DPI drawable of a 1280x960 window
      {{1000, 600}, false, {100, 0, 800, 600}},   // bars left and right
      {{700, 200}, true, {190, 0, 320, 200}},
      {{333, 1000}, true, {0, 396, 333, 208}},  // 208.125 high, rounded
      {{641, 481}, false, {0, 0, 641, 481}},    // 480.75 high, rounded
      {{1921, 1080}, false, {240, 0, 1440, 1080}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(letterbox(c.drawable, c.squarePixels), c.picture)
        << c.drawable.width << "x" << c.drawable.height << " square " << c.squarePixels;
  }
}

TEST(WindowGeometry, SharpUpscaleRoundsTheScaleUpWithinTheTextureLimit) {
  struct Case {
    PixelArea destination;
    PixelSize maxTexture;
    PixelSize factors;
  };
  const Case cases[] = {
      {{0, 0, 320, 200}, {8192, 8192}, {1, 1}},
      {{0, 0, 320, 240}, {8192, 8192}, {1, 2}},  // 1.2 high
      {{0, 0, 640, 400}, {8192, 8192}, {2, 2}},
      {{0, 0, 960, 720}, {8192, 8192}, {3, 4}},
      {{0, 0, 801, 600}, {8192, 8192}, {3, 3}},
      {{0, 0, 200, 100}, {8192, 8192}, {1, 1}},  // smaller than the frame
      {{0, 0, 2880, 2160}, {2048, 2048}, {6, 10}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sharpUpscaleFactors(c.destination, c.maxTexture), c.factors)
        << c.destination.width << "x" << c.destination.height;
  }
}

TEST(WindowGeometry, APointOfTheWindowIsThePicturePixelUnderIt) {
  struct Case {
    int x;
    int y;
    std::optional<PicturePoint> point;
  };
  // A 960x720 picture with bars of 80 on either side of a 1120x720 window: 3 by 3.6 per pixel.
  const PixelArea picture{80, 0, 960, 720};
  const Case cases[] = {
      {80, 0, PicturePoint{0, 0}},
      {1039, 719, PicturePoint{319, 199}},
      {82, 3, PicturePoint{0, 0}},
      {83, 4, PicturePoint{1, 1}},
      {80 + 270, 382, PicturePoint{90, 106}},
      {79, 10, std::nullopt},
      {1040, 10, std::nullopt},
      {100, 720, std::nullopt},
      {100, -1, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(picturePointIn(picture, c.x, c.y), c.point) << c.x << "," << c.y;
  }
  EXPECT_EQ(picturePointIn(PixelArea{}, 0, 0), std::nullopt);
}

}  // namespace
}  // namespace grelvin
