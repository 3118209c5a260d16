#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen_mode.h"

namespace grelvin {

// One frame of a GIF file as stored: its rectangle, timing and colours.
struct GifFrameRecord {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int delayHundredths = 0;
  int disposal = 0;
  int transparentIndex = -1;         // -1: none
  std::vector<Rgb> localColours;     // empty: the frame uses the global table
  std::vector<std::uint8_t> pixels;  // width x height indices, row by row
};

// A GIF file read with giflib's decoder.
struct DecodedGif {
  std::string version;  // "GIF87a" or "GIF89a"
  int width = 0;
  int height = 0;
  std::vector<Rgb> globalColours;
  // Whether an application extension (a loop count) is there.
  bool hasApplicationExtension = false;
  std::vector<GifFrameRecord> frames;
};

// Reads a GIF from memory; throws std::runtime_error with giflib's message when it cannot.
DecodedGif decodeGif(std::string_view bytes);
DecodedGif decodeGifFile(const std::string& path);

// The picture a viewer shows, frame after frame: each frame is drawn over the one before
// (disposal 1, "do not dispose", as the recordings use), its transparent pixels left alone.
class GifCanvas {
 public:
  explicit GifCanvas(const DecodedGif& gif);

  void draw(const GifFrameRecord& frame);

  // The colour of each pixel of the canvas, row by row.
  const std::vector<Rgb>& colours() const { return colours_; }
  // The colour index each pixel was drawn with (in the table of the frame that drew it).
  const std::vector<std::uint8_t>& indices() const { return indices_; }

  // The canvas brought back to 320x200 by taking one pixel of each across x down block; false
  // (and a message) when a block is not of one colour.
  bool unscaled(int across, int down, std::vector<std::uint8_t>& indices, std::vector<Rgb>& colours,
                std::string& message) const;

 private:
  const DecodedGif& gif_;
  std::vector<Rgb> colours_;
  std::vector<std::uint8_t> indices_;
};

}  // namespace grelvin
