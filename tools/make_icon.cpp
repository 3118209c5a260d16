// Makes the desktop icon from the game's own picture: the standing figure on its gallows, drawn
// by the game on the headless display, cropped, enlarged pixel for pixel and written as RGBA PNGs.
//
// Usage: grelvin_icon_maker SIZE FILE.png [SIZE FILE.png ...]

#include <png.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/figure.h"
#include "platform/headless/headless_backend.h"
#include "platform/services.h"

namespace {

using grelvin::Display;

// The player sees each pixel 6/5 as high as wide (the 4:3 picture); the icon keeps that shape so
// that the head stays round.
constexpr double kPixelHeightPerWidth = 6.0 / 5.0;
// How much of the icon's width the picture may take at most; the rest is margin.
constexpr double kPictureShare = 0.8;
// The enlargement is a multiple of this, so that lines keep an even width.
constexpr double kScaleStep = 0.5;
// The dark tile behind the picture, so the figure shows on light and dark desktops alike.
constexpr std::uint8_t kTileRed = 0x10;
constexpr std::uint8_t kTileGreen = 0x10;
constexpr std::uint8_t kTileBlue = 0x18;
constexpr double kTileCornerShare = 0.16;
// Corner smoothing: subsamples per pixel along each axis.
constexpr int kCornerSamples = 4;
constexpr int kSmallestSize = 16;
constexpr int kLargestSize = 1024;

struct Bounds {
  int left = 0;
  int top = 0;
  int right = 0;   // inclusive
  int bottom = 0;  // inclusive
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

// The smallest rectangle around every non-black pixel, if there is one.
std::optional<Bounds> pictureBounds(const Display& display) {
  std::optional<Bounds> bounds;
  for (int y = 0; y < grelvin::kScreenHeight; ++y) {
    for (int x = 0; x < grelvin::kScreenWidth; ++x) {
      if (display.pixel(x, y) == 0) {
        continue;
      }
      if (!bounds) {
        bounds = Bounds{x, y, x, y};
      }
      bounds->left = std::min(bounds->left, x);
      bounds->top = std::min(bounds->top, y);
      bounds->right = std::max(bounds->right, x);
      bounds->bottom = std::max(bounds->bottom, y);
    }
  }
  return bounds;
}

// How much of one pixel lies inside the rounded tile that fills the whole icon, from 0 to 1.
double tileCoverage(int x, int y, int size) {
  const double radius = size * kTileCornerShare;
  int inside = 0;
  for (int sy = 0; sy < kCornerSamples; ++sy) {
    for (int sx = 0; sx < kCornerSamples; ++sx) {
      const double px = x + (sx + 0.5) / kCornerSamples;
      const double py = y + (sy + 0.5) / kCornerSamples;
      // Distance into the corner square, measured from the corner circle's centre.
      const double dx = std::max({radius - px, px - (size - radius), 0.0});
      const double dy = std::max({radius - py, py - (size - radius), 0.0});
      if (dx * dx + dy * dy <= radius * radius) {
        ++inside;
      }
    }
  }
  return static_cast<double>(inside) / (kCornerSamples * kCornerSamples);
}

// The icon as RGBA rows: the picture centred on the tile, each screen pixel enlarged to a block
// of icon pixels (nearest neighbour), black screen pixels letting the tile show.
std::optional<std::vector<std::uint8_t>> renderIcon(const Display& display, const Bounds& bounds,
                                                    int size) {
  const double widthScale =
      std::floor(size * kPictureShare /
                 std::max<double>(bounds.width(), bounds.height() * kPixelHeightPerWidth) /
                 kScaleStep) *
      kScaleStep;
  if (widthScale < 1) {
    return std::nullopt;  // the picture would lose lines
  }
  const double heightScale = widthScale * kPixelHeightPerWidth;
  const double centreX = bounds.left + bounds.width() / 2.0;
  const double centreY = bounds.top + bounds.height() / 2.0;
  const grelvin::Palette& palette = display.palette();

  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      std::uint8_t* out = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
      const auto alpha = static_cast<std::uint8_t>(std::lround(255 * tileCoverage(x, y, size)));
      out[0] = kTileRed;
      out[1] = kTileGreen;
      out[2] = kTileBlue;
      out[3] = alpha;

      const auto sourceX =
          static_cast<int>(std::floor(centreX + (x + 0.5 - size / 2.0) / widthScale));
      const auto sourceY =
          static_cast<int>(std::floor(centreY + (y + 0.5 - size / 2.0) / heightScale));
      if (sourceX < bounds.left || sourceX > bounds.right || sourceY < bounds.top ||
          sourceY > bounds.bottom) {
        continue;
      }
      const std::uint8_t index = display.pixel(sourceX, sourceY);
      if (index == 0) {
        continue;
      }
      const grelvin::Rgb colour = palette.colours[index];
      out[0] = colour.red;
      out[1] = colour.green;
      out[2] = colour.blue;
    }
  }
  return rgba;
}

// Returns an error message, or "" on success.
std::string writePng(const std::vector<std::uint8_t>& rgba, int size, const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGBA;
  if (png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) == 0) {
    const std::string message = image.message;
    png_image_free(&image);
    return message;
  }
  return "";
}

std::optional<int> parseSize(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < kSmallestSize ||
      value > kLargestSize) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  if (arguments.empty() || arguments.size() % 2 != 0) {
    std::cerr << "usage: grelvin_icon_maker SIZE FILE.png [SIZE FILE.png ...]\n";
    return 2;
  }

  grelvin::HeadlessBackend backend{grelvin::HeadlessOptions{}};
  grelvin::Services services(backend);
  services.setMode(grelvin::ScreenMode::Cga4);
  grelvin::drawStandingFigure(services);
  const std::optional<Bounds> bounds = pictureBounds(services.display());
  if (!bounds) {
    std::cerr << "grelvin_icon_maker: the standing figure drew nothing\n";
    return 1;
  }

  for (std::size_t i = 0; i < arguments.size(); i += 2) {
    const std::optional<int> size = parseSize(arguments[i]);
    if (!size) {
      std::cerr << "grelvin_icon_maker: bad icon size '" << arguments[i] << "' (" << kSmallestSize
                << " to " << kLargestSize << ")\n";
      return 2;
    }
    const auto rgba = renderIcon(services.display(), *bounds, *size);
    if (!rgba) {
      std::cerr << "grelvin_icon_maker: " << *size << " pixels are too few for the picture\n";
      return 2;
    }
    const std::string path(arguments[i + 1]);
    const std::string error = writePng(*rgba, *size, path);
    if (!error.empty()) {
      std::cerr << "grelvin_icon_maker: cannot write '" << path << "': " << error << '\n';
      return 1;
    }
  }
  return 0;
}
