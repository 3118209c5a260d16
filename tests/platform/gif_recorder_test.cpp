// The GIF recorder on its own: pictures in, giflib's decoder on what comes out.

#include "platform/files/gif_recorder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <span>
#include <string>
#include <vector>

#include "support/gif_decoding.h"
#include "support/test_folder.h"

namespace grelvin {
namespace {

using Pixels = std::array<std::uint8_t, kScreenWidth * kScreenHeight>;

// The span covers only the first palette.size entries of the colours array, so comparisons with a
// decoded colour table stop where the mode's colours do. It doesn't own them: the palette has to
// outlive the span.
std::span<const Rgb> coloursOf(ScreenMode mode) {
  const Palette& palette = paletteFor(mode);
  return {palette.colours.data(), static_cast<std::size_t>(palette.size)};
}

// A picture of one colour with a filled rectangle of another.
Pixels pictureWith(int background, int x, int y, int width, int height, int colour) {
  // Left uninitialised here; the fill below gives every pixel a value before the rectangle goes on
  // top.
  Pixels pixels;
  pixels.fill(static_cast<std::uint8_t>(background));
  // Nothing is clipped: the rectangle must lie within the screen. The furthest one used here, 20
  // by 10 at (300, 190), ends exactly at column 319 and row 199.
  for (int row = y; row < y + height; ++row) {
    for (int column = x; column < x + width; ++column) {
      pixels[static_cast<std::size_t>(row * kScreenWidth + column)] =
          static_cast<std::uint8_t>(colour);
    }
  }
  return pixels;
}

// The arguments of one addPicture call. The mode matters only through its palette, and the times
// must not run backwards within a list.
struct Shown {
  Pixels pixels;
  ScreenMode mode = ScreenMode::Vga256;
  double atSeconds = 0;
};

// Plays the pictures through one recorder and decodes the joined output. Bytes are taken after
// each picture, so the pieces have to fit together in order. The last take must follow finish(),
// because the final frames are written only there.
DecodedGif record(const std::vector<Shown>& pictures, GifScale scale = {}) {
  GifRecorder recorder(scale);
  std::string bytes;
  for (const Shown& shown : pictures) {
    recorder.addPicture(shown.pixels, coloursOf(shown.mode), shown.atSeconds);
    bytes += recorder.takeEncodedBytes();
  }
  recorder.finish();
  bytes += recorder.takeEncodedBytes();
  EXPECT_EQ(recorder.error(), "");
  return decodeGif(bytes);
}

std::vector<int> delaysOf(const DecodedGif& gif) {
  std::vector<int> delays;
  for (const GifFrameRecord& frame : gif.frames) {
    delays.push_back(frame.delayHundredths);
  }
  return delays;
}

// Pictures A, B, C..., told apart by the colour of their rectangle.
Pixels picture(int number) {
  // The left edge moves 10 pixels a number and the colour goes up by one: picture 2 is 30 by 40 at
  // (20, 20) in colour 3. Neighbours overlap by 20 columns, so a frame must also repaint what the
  // previous rectangle leaves behind. Numbers above 29 would run past the right edge.
  return pictureWith(0, 10 * number, 20, 30, 40, 1 + number);
}

// The first two lists run in step, one time in seconds for each picture. The two expected lists
// also run in step, one entry for each GIF frame, and may be shorter or longer than the input
// because pictures merge or are split.
struct TimingCase {
  std::string name;
  std::vector<int> pictures;  // picture numbers, in the order shown
  std::vector<double> times;
  std::vector<int> expectedPictures;  // the picture of each GIF frame
  std::vector<int> expectedDelays;
};

class GifTiming : public ::testing::TestWithParam<TimingCase> {};

// Checks the delays first, then replays the frames to see that each delay belongs to the right
// picture. Delays alone would not show a merge that kept the wrong one of two pictures.
TEST_P(GifTiming, FramesLastFromOneRoundedTimeToTheNext) {
  const TimingCase& test = GetParam();
  std::vector<Shown> shown;
  for (std::size_t i = 0; i < test.pictures.size(); ++i) {
    shown.push_back({picture(test.pictures[i]), ScreenMode::Vga256, test.times[i]});
  }
  const DecodedGif gif = record(shown, {1, 1});
  EXPECT_EQ(delaysOf(gif), test.expectedDelays);

  GifCanvas canvas(gif);
  std::vector<std::uint8_t> indices;
  std::vector<Rgb> colours;
  std::string message;
  // Fatal, since the loop below indexes gif.frames by the expected pictures; that holds only while
  // both expected lists have the same length.
  ASSERT_EQ(gif.frames.size(), test.expectedDelays.size());
  for (std::size_t i = 0; i < test.expectedPictures.size(); ++i) {
    // The canvas keeps what earlier frames drew, so frames must be drawn in order and none
    // skipped, even those whose picture is not in question.
    canvas.draw(gif.frames[i]);
    ASSERT_TRUE(canvas.unscaled(1, 1, indices, colours, message)) << message;
    const Pixels expected = picture(test.expectedPictures[i]);
    EXPECT_TRUE(std::equal(indices.begin(), indices.end(), expected.begin()))
        << "frame " << i << " should show picture " << test.expectedPictures[i];
  }
}

// Every expected list of delays ends in 100, as the last picture has no successor to end it and is
// held for one second. In UndoneWithinAHundredth, 1.0 and 1.003 both round to 100, so picture 1
// has no length and picture 0 runs from 0 to 200. The 1000 seconds of the long picture are 100000
// hundredths: 65535 in the first frame and 34465 in the second.
INSTANTIATE_TEST_SUITE_P(
    Recorder, GifTiming,
    ::testing::Values(
        // Times are rounded, not delays: 0.504 - 0 rounds to 50, 1.234 - 0.504 to 73.
        TimingCase{"RoundedTimes", {0, 1, 2}, {0.0, 0.504, 1.234}, {0, 1, 2}, {50, 73, 100}},
        TimingCase{"LaterStartCountsFromTheFirstPicture", {0, 1}, {2.0, 2.5}, {0, 1}, {50, 100}},
        // Picture 0 rounds to no time: picture 1 takes its place from the start.
        TimingCase{"NoTimeMergesIntoTheNext", {0, 1, 2}, {0.0, 0.004, 0.5}, {1, 2}, {50, 100}},
        // Picture 1 comes and goes within a hundredth: picture 0 goes on as one frame.
        TimingCase{
            "UndoneWithinAHundredth", {0, 1, 0, 2}, {0.0, 1.0, 1.003, 2.0}, {0, 2}, {200, 100}},
        TimingCase{"SamePictureAgainIsNoChange", {0, 0, 1}, {0.0, 1.0, 3.0}, {0, 1}, {300, 100}},
        // Longer than the 655.35 s one frame can carry: the rest in frames of one pixel.
        TimingCase{"LongPictureGoesOnInMoreFrames",
                   {0, 1},
                   {0.0, 1000.0},
                   {0, 0, 1},
                   {65535, 100000 - 65535, 100}},
        TimingCase{"LastPictureHeldOneSecond", {0}, {7.25}, {0}, {100}}),
    [](const ::testing::TestParamInfo<TimingCase>& info) { return info.param.name; });

// Frames hold the changed rectangle only; the whole picture when the palette changed, with the
// new mode's colours as a local table.
TEST(GifRecorder, SubImagesAndColourTablesDecodeToEveryPicture) {
  // Each picture after the first tries one kind of change: new pixels, the same rectangle
  // recoloured, a new palette, a rectangle in the bottom right corner, a new background, and the
  // first palette again. The first is a single colour, since its rectangle has the background's
  // colour 0.
  const std::vector<Shown> shown = {
      {pictureWith(0, 0, 0, 1, 1, 0), ScreenMode::Vga256, 0.0},
      {pictureWith(0, 100, 50, 20, 10, 31), ScreenMode::Vga256, 0.5},
      {pictureWith(0, 100, 50, 20, 10, 17), ScreenMode::Vga256, 1.0},
      {pictureWith(0, 0, 0, 1, 1, 0), ScreenMode::Cga4, 1.5},
      {pictureWith(0, 300, 190, 20, 10, 3), ScreenMode::Cga4, 2.0},
      {pictureWith(1, 300, 190, 20, 10, 3), ScreenMode::Cga4, 2.5},
      {pictureWith(0, 5, 5, 2, 2, 9), ScreenMode::Vga256, 3.0},
  };
  // Unequal factors show up a mix-up of across and down: 5x6 makes 1600 by 1200 from 320 by 200.
  for (const GifScale scale : {GifScale{1, 1}, GifScale{2, 2}, GifScale{5, 6}}) {
    SCOPED_TRACE(std::to_string(scale.across) + "x" + std::to_string(scale.down));
    const DecodedGif gif = record(shown, scale);
    EXPECT_EQ(gif.version, "GIF89a");
    EXPECT_FALSE(gif.hasApplicationExtension) << "plays once: no loop count";
    EXPECT_EQ(gif.width, kScreenWidth * scale.across);
    EXPECT_EQ(gif.height, kScreenHeight * scale.down);
    const std::span<const Rgb> vga = coloursOf(ScreenMode::Vga256);
    const std::span<const Rgb> cga = coloursOf(ScreenMode::Cga4);
    EXPECT_TRUE(
        std::equal(gif.globalColours.begin(), gif.globalColours.end(), vga.begin(), vga.end()));
    ASSERT_EQ(gif.frames.size(), shown.size());

    struct Rectangle {
      int x, y, width, height;
    };
    // In unscaled pixels; the checks multiply by the scale. The fourth and seventh are whole
    // because the palette changes, the sixth because the background goes from 0 to 1.
    const std::array<Rectangle, 7> expectedAreas = {{{0, 0, 320, 200},
                                                     {100, 50, 20, 10},
                                                     {100, 50, 20, 10},
                                                     {0, 0, 320, 200},
                                                     {300, 190, 20, 10},
                                                     {0, 0, 320, 200},
                                                     {0, 0, 320, 200}}};
    GifCanvas canvas(gif);
    for (std::size_t i = 0; i < shown.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(i));
      const GifFrameRecord& frame = gif.frames[i];
      // Disposal 1 leaves a frame in place for the next one to draw over, which partial frames
      // depend on.
      EXPECT_EQ(frame.disposal, 1);
      EXPECT_EQ(frame.transparentIndex, -1);
      EXPECT_EQ(frame.left, expectedAreas[i].x * scale.across);
      EXPECT_EQ(frame.top, expectedAreas[i].y * scale.down);
      EXPECT_EQ(frame.width, expectedAreas[i].width * scale.across);
      EXPECT_EQ(frame.height, expectedAreas[i].height * scale.down);
      const bool cgaFrame = shown[i].mode == ScreenMode::Cga4;
      if (cgaFrame) {
        EXPECT_TRUE(std::equal(frame.localColours.begin(), frame.localColours.end(), cga.begin(),
                               cga.end()));
      } else {
        // Returning to the first mode needs no local table: the global one already holds its
        // colours.
        EXPECT_TRUE(frame.localColours.empty());
      }

      canvas.draw(frame);
      std::vector<std::uint8_t> indices;
      std::vector<Rgb> colours;
      std::string message;
      ASSERT_TRUE(canvas.unscaled(scale.across, scale.down, indices, colours, message)) << message;
      const std::span<const Rgb> palette = cgaFrame ? cga : vga;
      for (std::size_t p = 0; p < indices.size(); ++p) {
        // Indices and colours are checked apart, since right indices drawn with the wrong table
        // would still show a wrong picture. The assertions stop at the first bad pixel instead of
        // reporting up to 64000.
        ASSERT_EQ(indices[p], shown[i].pixels[p]) << "pixel " << p;
        ASSERT_EQ(colours[p], palette[shown[i].pixels[p]]) << "pixel " << p;
      }
    }
  }
}

// With three pictures in, only one frame is out: picture 2 could still give way within its
// hundredth, which would lengthen picture 1. Taking the bytes empties the buffer, so a caller must
// append each piece; finish() then releases the other two frames.
TEST(GifRecorder, BytesComeAsTheyAreMadeAndAFrameWaitsForItsDelay) {
  GifRecorder recorder({1, 1});
  recorder.addPicture(picture(0), coloursOf(ScreenMode::Vga256), 0.0);
  EXPECT_EQ(recorder.framesWritten(), 0U) << "its delay is not known yet";
  recorder.addPicture(picture(1), coloursOf(ScreenMode::Vga256), 0.5);
  recorder.addPicture(picture(2), coloursOf(ScreenMode::Vga256), 1.0);
  EXPECT_EQ(recorder.framesWritten(), 1U);
  std::string bytes = recorder.takeEncodedBytes();
  EXPECT_FALSE(bytes.empty());
  EXPECT_EQ(recorder.takeEncodedBytes(), "");
  recorder.finish();
  bytes += recorder.takeEncodedBytes();
  EXPECT_EQ(recorder.framesWritten(), 3U);
  EXPECT_EQ(recorder.hundredthsWritten(), 50 + 50 + 100);
  EXPECT_EQ(delaysOf(decodeGif(bytes)), (std::vector<int>{50, 50, 100}));
}

// Even without a picture, finish() leaves a valid GIF: one frame of 100 hundredths in which every
// pixel is Rgb{}.
TEST(GifRecorder, NothingShownIsOneBlackSecond) {
  GifRecorder recorder({2, 2});
  recorder.finish();
  const DecodedGif gif = decodeGif(recorder.takeEncodedBytes());
  ASSERT_EQ(gif.frames.size(), 1U);
  EXPECT_EQ(gif.frames[0].delayHundredths, 100);
  GifCanvas canvas(gif);
  canvas.draw(gif.frames[0]);
  for (const Rgb& colour : canvas.colours()) {
    ASSERT_EQ(colour, Rgb{});
  }
}

// The second constructor argument is the limit in bytes. Background and rectangle both change
// colour each time, so every pixel differs and each frame is a whole picture. The error outlasts
// finish(), the bytes handed out stay within the limit, and writeRecording passes the same reason
// on without creating the file.
TEST(GifRecorder, StopsWithAReasonWhenItWouldGrowPastItsLimit) {
  GifRecorder recorder({2, 2}, 1000);
  for (int i = 0; i < 5; ++i) {
    recorder.addPicture(pictureWith(i, 0, 0, 160, 100, 9 + i), coloursOf(ScreenMode::Vga256),
                        i * 0.5);
  }
  recorder.finish();
  EXPECT_EQ(
      recorder.error(),
      "the recording grew larger than 1000 bytes; record a shorter run or at a smaller scale");
  EXPECT_LE(recorder.takeEncodedBytes().size(), 1000U);

  const TestFolder folder("grelvin-too-large");
  const std::string path = folder.path("too-large.gif");
  EXPECT_EQ(writeRecording(recorder, path), recorder.error());
  EXPECT_FALSE(std::filesystem::exists(filePath(path))) << "nothing is written";
}

// The name must match exactly: no sign, leading zero, blank, fraction or capital X. Equal factors
// are written as one digit, so 2x2 is refused although 2 means just that.
TEST(GifScaleNames, WholeScalesOneToFourAndTheFourByThreeShape) {
  EXPECT_EQ(parseGifScale("1"), (GifScale{1, 1}));
  EXPECT_EQ(parseGifScale("2"), (GifScale{2, 2}));
  EXPECT_EQ(parseGifScale("4"), (GifScale{4, 4}));
  EXPECT_EQ(parseGifScale("5x6"), (GifScale{5, 6}));
  for (const char* bad : {"", "0", "5", "-1", "02", "2.0", " 2", "2x2", "5X6", "6x5", "5x6 "}) {
    EXPECT_EQ(parseGifScale(bad), std::nullopt) << "'" << bad << "'";
  }
}

}  // namespace
}  // namespace grelvin
