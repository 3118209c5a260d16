#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/output_file.h"
#include "platform/screen_mode.h"

namespace grelvin {

// How a recording enlarges the 320x200 picture: each game pixel becomes a block of
// across x down pixels.
struct GifScale {
  int across = 2;
  int down = 2;
  friend bool operator==(const GifScale&, const GifScale&) = default;
};

// "1" to "4" (square pixels) or "5x6" (the 4:3 picture, 1600x1200); nothing else.
std::optional<GifScale> parseGifScale(std::string_view text);

// Turns the pictures a run shows into an animated GIF, as they come: one GIF frame per change
// of the picture, each held until the next change. GIF delays are hundredths of a second, so the
// times at which frames are shown are rounded, not the delays, and the error never adds up:
// a picture shown at t lasts until the next one, both rounded to hundredths. A picture that
// rounds to no time never shows. The last picture is held for one second, and the recording
// plays once (no loop extension).
//
// Colours are the mode's palette, as the global colour table (the first picture's) and as a
// local table on frames whose palette differs from it; pixels are copied, never blended. A frame
// holds only the rectangle that changed since the frame before, and the whole picture when the
// palette changed. A frame is written only when the next change comes, since its delay is known
// only then; the encoded bytes go to the sink as they are made (or are kept for
// takeEncodedBytes), so a long run keeps no pictures beyond the few it compares, nor the file. A
// recording stops with an error when it grows past `largestBytes` (the pulsing menu takes some 15
// KB a second at scale 2).
class GifRecorder {
 public:
  using Pixels = std::span<const std::uint8_t, kScreenWidth * kScreenHeight>;

  static constexpr std::size_t kLargestBytes = std::size_t{256} << 20;
  // Takes the next encoded bytes; false when they could not be written.
  using ByteSink = std::function<bool(std::string_view)>;

  explicit GifRecorder(GifScale scale, std::size_t largestBytes = kLargestBytes);
  ~GifRecorder();
  GifRecorder(const GifRecorder&) = delete;
  GifRecorder& operator=(const GifRecorder&) = delete;

  // The picture shown from `shownAtSeconds` on (never earlier than the picture before): 320x200
  // palette indices and the mode's colours (at most 256; every pixel indexes them).
  void addPicture(Pixels pixels, std::span<const Rgb> palette, double shownAtSeconds);

  // Writes the last picture, held for one second, and the end of the file. A recording without
  // any picture holds one black picture. Nothing may be added afterwards.
  void finish();

  // From now on the encoded bytes go to the sink instead of being kept. A sink that fails stops
  // the recording (its own reason is the sink's to tell).
  void sendBytesTo(ByteSink sink);

  // The bytes encoded since the last call and not sent to a sink; all of them once finish() has
  // run.
  std::string takeEncodedBytes();

  // What went wrong in the encoder, or "" while all is well. After a failure nothing more is
  // encoded.
  const std::string& error() const { return error_; }

  // Frames written so far, and the length of the recording so far, in hundredths of a second.
  std::size_t framesWritten() const { return framesWritten_; }
  std::int64_t hundredthsWritten() const { return hundredthsWritten_; }

 private:
  struct Snapshot;
  struct Encoder;

  void settleLatest();
  void writeHeld(std::int64_t delayHundredths);
  bool writeFrame(const Snapshot& picture, int left, int top, int width, int height,
                  std::int64_t delayHundredths);
  void fail(const std::string& what, int gifError);

  GifScale scale_;
  std::unique_ptr<Encoder> encoder_;
  // What a decoder shows after the frames written so far.
  std::unique_ptr<Snapshot> written_;
  // The picture to be written next, and the hundredth at which it starts.
  std::unique_ptr<Snapshot> held_;
  std::int64_t heldStartHundredths_ = 0;
  // The newest picture, which may still be replaced by one that starts in the same hundredth.
  std::unique_ptr<Snapshot> latest_;
  std::int64_t latestStartHundredths_ = 0;
  bool anyPicture_ = false;
  bool anyHeld_ = false;
  bool anyWritten_ = false;
  bool finished_ = false;
  std::vector<std::uint8_t> scaledRow_;
  std::size_t framesWritten_ = 0;
  std::int64_t hundredthsWritten_ = 0;
  std::string error_;
};

// Finishes the recording and commits it to `output`, into which its bytes went as they came (see
// sendBytesTo), whole or not at all (an earlier file of that name stays when it fails). Returns
// "" on success, else the reason.
std::string writeRecording(GifRecorder& recorder, OutputFile& output);

// The same for a recording that kept its bytes: written to `path` at the end.
std::string writeRecording(GifRecorder& recorder, const std::string& path);

}  // namespace grelvin
