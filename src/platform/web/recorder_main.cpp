// The page's GIF recorder ("Record" / "Stop", recording.js): the game's own GifRecorder, as a
// small program of its own that the page loads only when the player first records, so that the
// game's download stays small. The page copies each picture the game shows into this program's
// memory and takes the encoded bytes as they come.

#include <emscripten.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/files/gif_recorder.h"

namespace {

struct Recording {
  std::unique_ptr<grelvin::GifRecorder> recorder;
  std::array<std::uint8_t, grelvin::kScreenWidth * grelvin::kScreenHeight> pixels{};
  std::array<grelvin::Rgb, 256> palette{};
  // The bytes handed out last, kept until the page asks for the next ones.
  std::string taken;
};

Recording& recording() {
  static Recording current;
  return current;
}

}  // namespace

static_assert(sizeof(grelvin::Rgb) == 3, "the page writes the palette as red, green, blue bytes");

// Where the page puts the next picture's 320x200 palette indices and its colours.
extern "C" EMSCRIPTEN_KEEPALIVE std::uint8_t* grelvin_recorder_pixels() {
  return recording().pixels.data();
}

extern "C" EMSCRIPTEN_KEEPALIVE std::uint8_t* grelvin_recorder_palette() {
  return reinterpret_cast<std::uint8_t*>(recording().palette.data());
}

// A new recording, each game pixel `across` x `down` pixels (a scale --record-scale takes).
extern "C" EMSCRIPTEN_KEEPALIVE void grelvin_recorder_start(int across, int down) {
  Recording& current = recording();
  current.recorder = std::make_unique<grelvin::GifRecorder>(grelvin::GifScale{across, down});
  current.taken.clear();
}

// The picture in the buffers, shown from `shownAtSeconds` of the game's clock, with
// `colourCount` colours (at most 256).
extern "C" EMSCRIPTEN_KEEPALIVE void grelvin_recorder_add(int colourCount, double shownAtSeconds) {
  Recording& current = recording();
  if (!current.recorder || colourCount < 1 || colourCount > 256) {
    return;
  }
  current.recorder->addPicture(
      current.pixels,
      std::span<const grelvin::Rgb>(current.palette.data(), static_cast<std::size_t>(colourCount)),
      shownAtSeconds);
}

// The last picture held and the file ended; the last bytes then wait to be taken.
extern "C" EMSCRIPTEN_KEEPALIVE void grelvin_recorder_finish() {
  if (recording().recorder) {
    recording().recorder->finish();
  }
}

// The bytes encoded since the last call: their address (their count: grelvin_recorder_taken).
// Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* grelvin_recorder_take() {
  Recording& current = recording();
  current.taken = current.recorder ? current.recorder->takeEncodedBytes() : std::string();
  return current.taken.data();
}

extern "C" EMSCRIPTEN_KEEPALIVE int grelvin_recorder_taken() {
  return static_cast<int>(recording().taken.size());
}

// Why the recording stopped, or "" while all is well.
extern "C" EMSCRIPTEN_KEEPALIVE const char* grelvin_recorder_error() {
  return recording().recorder ? recording().recorder->error().c_str() : "";
}

// The recording is over: its memory is given back.
extern "C" EMSCRIPTEN_KEEPALIVE void grelvin_recorder_end() {
  recording().recorder.reset();
  recording().taken = std::string();
}
