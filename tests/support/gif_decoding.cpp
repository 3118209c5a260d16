/*
 * Decodes GIF bytes with giflib into plain records that outlive the library's own structures, then
 * replays the frames on a canvas. decodeGif() feeds the library from memory through a callback,
 * and decodeGifFile() loads a file and hands it on. GifCanvas paints frames in the order draw() is
 * called, keeping both colour and index per pixel, and unscaled() reduces the result to screen
 * size while checking that the enlargement was exact.
 */
#include "support/gif_decoding.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "platform/file_path.h"

namespace grelvin {
namespace {

struct Input {
  std::string_view bytes;
  std::size_t offset = 0;
};

// giflib calls this whenever it wants more bytes; `UserData` is the Input given to DGifOpen. Near
// the end the count is cut to what is left, and giflib takes a short count as a failed read.
int readInput(GifFileType* gif, GifByteType* into, int length) {
  auto* input = static_cast<Input*>(gif->UserData);
  const std::size_t count =
      std::min(static_cast<std::size_t>(length), input->bytes.size() - input->offset);
  std::memcpy(into, input->bytes.data() + input->offset, count);
  input->offset += count;
  return static_cast<int>(count);
}

// No map gives an empty table, which draw() reads as "use the global colours".
std::vector<Rgb> coloursOf(const ColorMapObject* map) {
  std::vector<Rgb> colours;
  if (map != nullptr) {
    for (int i = 0; i < map->ColorCount; ++i) {
      const GifColorType& colour = map->Colors[i];
      colours.push_back(Rgb{colour.Red, colour.Green, colour.Blue});
    }
  }
  return colours;
}

// Lets unique_ptr close the decoder on each way out of decodeGif(), the throw after a failed
// DGifSlurp included.
struct GifCloser {
  void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};

}  // namespace

DecodedGif decodeGif(std::string_view bytes) {
  Input input{bytes};
  int error = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&input, readInput, &error));
  if (!gif) {
    throw std::runtime_error(std::string("cannot open the GIF: ") + GifErrorString(error));
  }
  if (DGifSlurp(gif.get()) == GIF_ERROR) {
    throw std::runtime_error(std::string("cannot read the GIF: ") + GifErrorString(gif->Error));
  }
  DecodedGif decoded;
  decoded.version = std::string(bytes.substr(0, 6));
  decoded.width = gif->SWidth;
  decoded.height = gif->SHeight;
  decoded.globalColours = coloursOf(gif->SColorMap);
  const auto isApplication = [](const ExtensionBlock& block) {
    return block.Function == APPLICATION_EXT_FUNC_CODE;
  };
  // giflib keeps the extensions that follow the last image here and those that precede an image
  // with that image, so both places are searched.
  decoded.hasApplicationExtension = std::any_of(
      gif->ExtensionBlocks, gif->ExtensionBlocks + gif->ExtensionBlockCount, isApplication);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    decoded.hasApplicationExtension =
        decoded.hasApplicationExtension ||
        std::any_of(image.ExtensionBlocks, image.ExtensionBlocks + image.ExtensionBlockCount,
                    isApplication);
    GifFrameRecord frame;
    frame.left = image.ImageDesc.Left;
    frame.top = image.ImageDesc.Top;
    frame.width = image.ImageDesc.Width;
    frame.height = image.ImageDesc.Height;
    GraphicsControlBlock control{};
    // A frame without a graphics control block keeps the record's defaults: no delay and no
    // transparent index.
    if (DGifSavedExtensionToGCB(gif.get(), i, &control) == GIF_OK) {
      frame.delayHundredths = control.DelayTime;
      frame.disposal = control.DisposalMode;
      frame.transparentIndex = control.TransparentColor;
    }
    frame.localColours = coloursOf(image.ImageDesc.ColorMap);
    // Copied, because the raster belongs to giflib and goes when the decoder is closed on return.
    frame.pixels.assign(image.RasterBits,
                        image.RasterBits + static_cast<std::size_t>(frame.width) *
                                               static_cast<std::size_t>(frame.height));
    decoded.frames.push_back(std::move(frame));
  }
  return decoded;
}

DecodedGif decodeGifFile(const std::string& path) {
  std::ifstream file(filePath(path), std::ios::binary);
  if (!file) {
    throw std::runtime_error("cannot open " + path);
  }
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return decodeGif(bytes);
}

// Keeps a reference to `gif`, which must therefore outlive the canvas. `indices_` takes its size
// from `colours_`, so `colours_` has to stay declared before it.
GifCanvas::GifCanvas(const DecodedGif& gif)
    : gif_(gif),
      colours_(static_cast<std::size_t>(gif.width) * static_cast<std::size_t>(gif.height)),
      indices_(colours_.size()) {}

void GifCanvas::draw(const GifFrameRecord& frame) {
  const std::vector<Rgb>& table =
      frame.localColours.empty() ? gif_.globalColours : frame.localColours;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const std::uint8_t index = frame.pixels[static_cast<std::size_t>(y * frame.width + x)];
      const int canvasX = frame.left + x;
      const int canvasY = frame.top + y;
      // A transparentIndex of -1 equals no 8-bit index, so such a frame is drawn whole. Parts past
      // the right or bottom edge are dropped.
      if (index == frame.transparentIndex || canvasX >= gif_.width || canvasY >= gif_.height) {
        continue;
      }
      const auto at = static_cast<std::size_t>(canvasY * gif_.width + canvasX);
      indices_[at] = index;
      colours_[at] = index < table.size() ? table[index] : Rgb{};
    }
  }
}

bool GifCanvas::unscaled(int across, int down, std::vector<std::uint8_t>& indices,
                         std::vector<Rgb>& colours, std::string& message) const {
  if (gif_.width != kScreenWidth * across || gif_.height != kScreenHeight * down) {
    message = "the canvas is " + std::to_string(gif_.width) + "x" + std::to_string(gif_.height);
    return false;
  }
  indices.assign(kScreenWidth * kScreenHeight, 0);
  colours.assign(kScreenWidth * kScreenHeight, Rgb{});
  for (int y = 0; y < gif_.height; ++y) {
    for (int x = 0; x < gif_.width; ++x) {
      const auto at = static_cast<std::size_t>(y * gif_.width + x);
      const auto pixel = static_cast<std::size_t>((y / down) * kScreenWidth + x / across);
      // Row order reaches a block's top left pixel before the rest, so its value is stored by the
      // time the others are compared. At 2 across and 2 down, canvas pixel (3, 1) belongs to pixel
      // (1, 0) and is compared with what (2, 0) stored. Indices must match as well as colours.
      if (x % across == 0 && y % down == 0) {
        indices[pixel] = indices_[at];
        colours[pixel] = colours_[at];
      } else if (indices_[at] != indices[pixel] || !(colours_[at] == colours[pixel])) {
        message = "the block of pixel (" + std::to_string(x / across) + ", " +
                  std::to_string(y / down) + ") is not of one colour";
        return false;
      }
    }
  }
  return true;
}

}  // namespace grelvin
