#include "platform/files/gif_recorder.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "platform/picture_changes.h"

namespace grelvin {
namespace {

constexpr std::size_t kPixelCount = kScreenWidth * kScreenHeight;
// The largest delay one GIF frame can carry, in hundredths of a second.
constexpr std::int64_t kLongestFrameDelay = 65535;
constexpr std::int64_t kLastPictureHundredths = 100;
// Virtual times beyond this (some 30,000 years) are held there, so rounding cannot overflow.
constexpr double kLatestSeconds = 1e12;

constexpr std::array<GifScale, 5> kGifScales = {{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 6}}};
constexpr std::array<std::string_view, 5> kGifScaleNames = {"1", "2", "3", "4", "5x6"};

std::int64_t toHundredths(double seconds) {
  return std::llround(100.0 * std::clamp(seconds, 0.0, kLatestSeconds));
}

// GIF colour tables hold a power of two of entries, 2 to 256; the unused ones are black.
ColorMapObject* makeColourMap(const std::array<Rgb, 256>& colours, int count) {
  int tableSize = 2;
  while (tableSize < count) {
    tableSize *= 2;
  }
  std::array<GifColorType, 256> table{};
  for (int i = 0; i < count; ++i) {
    const Rgb& rgb = colours[static_cast<std::size_t>(i)];
    table[static_cast<std::size_t>(i)] = GifColorType{rgb.red, rgb.green, rgb.blue};
  }
  return GifMakeMapObject(tableSize, table.data());
}

struct ColourMapDeleter {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColourMap = std::unique_ptr<ColorMapObject, ColourMapDeleter>;

}  // namespace

std::optional<GifScale> parseGifScale(std::string_view text) {
  for (std::size_t i = 0; i < kGifScaleNames.size(); ++i) {
    if (text == kGifScaleNames[i]) {
      return kGifScales[i];
    }
  }
  return std::nullopt;
}

struct GifRecorder::Snapshot {
  std::array<std::uint8_t, kPixelCount> pixels{};
  std::array<Rgb, 256> colours{};
  int colourCount = 0;

  bool samePalette(const Snapshot& other) const {
    return colourCount == other.colourCount &&
           std::equal(colours.begin(), colours.begin() + colourCount, other.colours.begin());
  }
  bool operator==(const Snapshot& other) const {
    return samePalette(other) && pixels == other.pixels;
  }
};

struct GifRecorder::Encoder {
  GifFileType* gif = nullptr;
  std::string output;
  GifRecorder::ByteSink sink;
  std::size_t largestBytes = 0;
  std::size_t bytesMade = 0;
  bool tooLarge = false;
  bool outOfMemory = false;
  bool sinkFailed = false;
  bool screenWritten = false;
  // The first picture's palette, the file's global colour table.
  std::array<Rgb, 256> globalColours{};
  int globalColourCount = 0;

  static int write(GifFileType* gif, const GifByteType* bytes, int length) {
    auto* encoder = static_cast<Encoder*>(gif->UserData);
    const auto count = static_cast<std::size_t>(length);
    if (count > encoder->largestBytes - encoder->bytesMade) {
      encoder->tooLarge = true;
      return 0;  // giflib reports the short write
    }
    encoder->bytesMade += count;
    const std::string_view made(reinterpret_cast<const char*>(bytes), count);
    if (encoder->sink) {
      if (!encoder->sink(made)) {
        encoder->sinkFailed = true;
        return 0;
      }
      return length;
    }
    try {
      encoder->output.append(made);
    } catch (const std::bad_alloc&) {
      encoder->outOfMemory = true;
      return 0;
    }
    return length;
  }

  ~Encoder() {
    if (gif != nullptr) {
      EGifCloseFile(gif, nullptr);
    }
  }
};

GifRecorder::GifRecorder(GifScale scale, std::size_t largestBytes)
    : scale_(scale),
      encoder_(std::make_unique<Encoder>()),
      written_(std::make_unique<Snapshot>()),
      held_(std::make_unique<Snapshot>()),
      latest_(std::make_unique<Snapshot>()),
      scaledRow_(static_cast<std::size_t>(kScreenWidth * scale.across)) {
  encoder_->largestBytes = largestBytes;
  int gifError = 0;
  encoder_->gif = EGifOpen(encoder_.get(), &Encoder::write, &gifError);
  if (encoder_->gif == nullptr) {
    fail("cannot start the GIF encoder", gifError);
    return;
  }
  // Frame delays need GIF89a.
  EGifSetGifVersion(encoder_->gif, true);
}

GifRecorder::~GifRecorder() = default;

void GifRecorder::addPicture(Pixels pixels, std::span<const Rgb> palette, double shownAtSeconds) {
  if (finished_ || !error_.empty()) {
    return;
  }
  const std::int64_t startHundredths = toHundredths(shownAtSeconds);
  if (!anyPicture_ || startHundredths > latestStartHundredths_) {
    if (anyPicture_) {
      settleLatest();
    }
    latestStartHundredths_ = startHundredths;
  }
  // Otherwise it starts in the same hundredth as the latest, which therefore never shows.
  std::copy(pixels.begin(), pixels.end(), latest_->pixels.begin());
  latest_->colourCount = static_cast<int>(std::min<std::size_t>(palette.size(), 256));
  std::copy_n(palette.begin(), latest_->colourCount, latest_->colours.begin());
  anyPicture_ = true;
}

// The latest picture keeps its hundredth: it becomes the held one, unless it is the held one
// again (a change undone within a hundredth), and the held one before it is written.
void GifRecorder::settleLatest() {
  if (anyHeld_) {
    if (*latest_ == *held_) {
      return;
    }
    writeHeld(latestStartHundredths_ - heldStartHundredths_);
  }
  std::swap(held_, latest_);
  heldStartHundredths_ = latestStartHundredths_;
  anyHeld_ = true;
}

void GifRecorder::finish() {
  if (finished_) {
    return;
  }
  finished_ = true;
  if (!error_.empty()) {
    return;
  }
  if (anyPicture_) {
    settleLatest();
  } else {
    // Nothing was shown: the screen stayed black.
    held_->pixels.fill(0);
    held_->colourCount = 2;
    held_->colours.fill(Rgb{});
    anyHeld_ = true;
  }
  writeHeld(kLastPictureHundredths);
  if (!error_.empty()) {
    return;
  }
  int gifError = 0;
  const int closed = EGifCloseFile(encoder_->gif, &gifError);
  encoder_->gif = nullptr;
  if (closed == GIF_ERROR) {
    fail("cannot end the GIF file", gifError);
  }
}

// Writes the held picture for the delay: the part that differs from what the frames so far
// show, or all of it when the palette changed (the colours of pixels left in place would change
// too). A delay longer than one frame can carry goes on in frames of one unchanged pixel.
void GifRecorder::writeHeld(std::int64_t delayHundredths) {
  if (!error_.empty()) {
    return;
  }
  const Snapshot& held = *held_;
  PixelArea area = kWholeScreen;
  if (anyWritten_ && held.samePalette(*written_)) {
    area = changedArea(written_->pixels, held.pixels);
  }
  if (area.empty()) {
    area = PixelArea{0, 0, 1, 1};  // nothing changed, but a frame must show something
  }
  std::int64_t left = delayHundredths;
  std::int64_t delay = std::min(left, kLongestFrameDelay);
  if (!writeFrame(held, area.x, area.y, area.width, area.height, delay)) {
    return;
  }
  left -= delay;
  while (left > 0) {
    delay = std::min(left, kLongestFrameDelay);
    if (!writeFrame(held, 0, 0, 1, 1, delay)) {
      return;
    }
    left -= delay;
  }
  *written_ = held;
  anyWritten_ = true;
}

bool GifRecorder::writeFrame(const Snapshot& picture, int left, int top, int width, int height,
                             std::int64_t delayHundredths) {
  GifFileType* gif = encoder_->gif;
  if (!encoder_->screenWritten) {
    const ColourMap global(makeColourMap(picture.colours, picture.colourCount));
    if (!global || EGifPutScreenDesc(gif, kScreenWidth * scale_.across, kScreenHeight * scale_.down,
                                     8, 0, global.get()) == GIF_ERROR) {
      fail("cannot start the GIF file", global ? gif->Error : E_GIF_ERR_NOT_ENOUGH_MEM);
      return false;
    }
    encoder_->globalColours = picture.colours;
    encoder_->globalColourCount = picture.colourCount;
    encoder_->screenWritten = true;
  }

  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;  // the next frame draws over this one
  control.UserInputFlag = false;
  control.DelayTime = static_cast<int>(delayHundredths);
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  std::array<GifByteType, 4> controlBytes{};
  const auto controlLength = static_cast<int>(EGifGCBToExtension(&control, controlBytes.data()));
  if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, controlLength, controlBytes.data()) ==
      GIF_ERROR) {
    fail("cannot write a GIF frame", gif->Error);
    return false;
  }

  const bool globalPalette =
      picture.colourCount == encoder_->globalColourCount &&
      std::equal(picture.colours.begin(), picture.colours.begin() + picture.colourCount,
                 encoder_->globalColours.begin());
  ColourMap local;
  if (!globalPalette) {
    local.reset(makeColourMap(picture.colours, picture.colourCount));
    if (!local) {
      fail("cannot write a GIF frame", E_GIF_ERR_NOT_ENOUGH_MEM);
      return false;
    }
  } else if (gif->Image.ColorMap != nullptr) {
    // giflib keeps its own copy of the frame before's local table, and forgets it without
    // freeing it when this frame has none.
    GifFreeMapObject(gif->Image.ColorMap);
    gif->Image.ColorMap = nullptr;
  }
  const int across = scale_.across;
  const int down = scale_.down;
  if (EGifPutImageDesc(gif, left * across, top * down, width * across, height * down, false,
                       local.get()) == GIF_ERROR) {
    fail("cannot write a GIF frame", gif->Error);
    return false;
  }
  const int scaledWidth = width * across;
  for (int y = top; y < top + height; ++y) {
    const std::uint8_t* source = picture.pixels.data() + y * kScreenWidth + left;
    std::uint8_t* row = scaledRow_.data();
    for (int x = 0; x < width; ++x) {
      std::memset(row + x * across, source[x], static_cast<std::size_t>(across));
    }
    for (int copy = 0; copy < down; ++copy) {
      // giflib masks the row in place; the values already fit the table, so it stays the same.
      if (EGifPutLine(gif, row, scaledWidth) == GIF_ERROR) {
        fail("cannot write a GIF frame", gif->Error);
        return false;
      }
    }
  }
  ++framesWritten_;
  hundredthsWritten_ += delayHundredths;
  return true;
}

void GifRecorder::sendBytesTo(ByteSink sink) {
  encoder_->sink = std::move(sink);
}

std::string GifRecorder::takeEncodedBytes() {
  return std::exchange(encoder_->output, std::string());
}

void GifRecorder::fail(const std::string& what, int gifError) {
  if (!error_.empty()) {
    return;
  }
  if (encoder_->tooLarge) {
    const std::size_t largest = encoder_->largestBytes;
    const std::size_t mebibyte = std::size_t{1} << 20;
    error_ = "the recording grew larger than " +
             (largest % mebibyte == 0 ? std::to_string(largest / mebibyte) + " MB"
                                      : std::to_string(largest) + " bytes") +
             "; record a shorter run or at a smaller scale";
    return;
  }
  if (encoder_->sinkFailed) {
    error_ = what + ": the file could not be written";
    return;
  }
  if (encoder_->outOfMemory || gifError == E_GIF_ERR_NOT_ENOUGH_MEM) {
    error_ = what + ": out of memory";
    return;
  }
  const char* reason = GifErrorString(gifError);
  error_ = what + ": " + (reason != nullptr ? reason : "unknown error");
}

}  // namespace grelvin
