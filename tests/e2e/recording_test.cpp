// --record through the real binary: the recording is read back with giflib's decoder and held
// against the headless screenshots of the same run stopped (--until) inside each frame's time.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "screens/main_menu.h"
#include "support/gif_decoding.h"
#include "support/run_program.h"
#include "support/scripted_run.h"
#include "support/test_folder.h"

namespace grelvin {
namespace {

class Recording : public ::testing::Test {
 protected:
  void SetUp() override { directory_ = makeTestFolder("grelvin-recording"); }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  std::string path(const std::string& name) const { return (directory_ / name).string(); }

  static ProgramResult run(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {GRELVIN_BINARY, "--headless"});
    ProgramLaunch launch;
    launch.arguments = std::move(arguments);
    launch.timeoutSeconds = 120;
    const ProgramResult result = runProgram(launch);
    EXPECT_FALSE(result.timedOut);
    return result;
  }

  // The screenshot of the run stopped when the virtual clock reaches the time.
  IndexedPng screenshotAt(const std::string& keys, double untilSeconds) {
    const std::string picture = path("screen.png");
    const ProgramResult result =
        run({"--keys", keys, "--until", std::to_string(untilSeconds), "--screenshot", picture});
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    return readIndexedPng(picture);
  }

  std::filesystem::path directory_;
};

// Where the decoded frame and the screenshot first differ, or "" when they agree in every pixel's
// index and colour.
std::string difference(const GifCanvas& canvas, const IndexedPng& screenshot) {
  std::vector<std::uint8_t> indices;
  std::vector<Rgb> colours;
  std::string message;
  if (!canvas.unscaled(2, 2, indices, colours, message)) {
    return message;
  }
  for (std::size_t p = 0; p < indices.size(); ++p) {
    const std::uint8_t expected = screenshot.pixels[p];
    if (indices[p] != expected || !(colours[p] == screenshot.palette.at(expected))) {
      return "pixel (" + std::to_string(p % kScreenWidth) + ", " +
             std::to_string(p / kScreenWidth) + ") is " + std::to_string(indices[p]) +
             " in the recording and " + std::to_string(expected) + " on the screen";
    }
  }
  return {};
}

// The menu pulsing, the title screen, and a round with two guesses: both display modes, a
// picture change at every kind of wait.
TEST_F(Recording, EveryFrameIsTheGamesPictureFromTheHundredthItStartsToTheOneItEnds) {
  const std::string keys = "{pause 0.3}{Space}{pause 0.5}x{pause 0.7}e{pause 0.2}{Enter}1{Enter}";
  const std::string recording = path("run.gif");
  const ProgramResult recorded = run({"--keys", keys, "--until", "4", "--record", recording});
  ASSERT_EQ(recorded.exitStatus, 0) << recorded.standardError;
  EXPECT_EQ(recorded.standardError, "");
  const DecodedGif gif = decodeGifFile(recording);
  ASSERT_GE(gif.frames.size(), 15U);
  EXPECT_EQ(gif.frames.back().delayHundredths, 100) << "the last picture is held one second";

  // Frame k starts in hundredth S(k), the sum of the delays before it: the game shows its
  // picture from within half a hundredth of S(k) to within half a hundredth of S(k+1).
  GifCanvas canvas(gif);
  int startHundredths = 0;
  for (std::size_t k = 0; k < gif.frames.size(); ++k) {
    SCOPED_TRACE("frame " + std::to_string(k) + " from " + std::to_string(startHundredths));
    const GifFrameRecord& frame = gif.frames[k];
    canvas.draw(frame);
    ASSERT_GE(frame.delayHundredths, 1);
    const int endHundredths = startHundredths + frame.delayHundredths;
    std::vector<double> times = {(startHundredths + 0.5) / 100};
    if (k + 1 < gif.frames.size()) {
      times.push_back((endHundredths - 0.5) / 100);
    }
    for (const double time : times) {
      EXPECT_EQ(difference(canvas, screenshotAt(keys, time)), "") << "at " << time << " s";
    }
    startHundredths = endHundredths;
  }
}

// Rounding each frame's delay on its own would lose a third of a hundredth on every pass of the
// menu; rounding the times keeps the whole within a hundredth.
TEST_F(Recording, TenThousandShortFramesLastTheVirtualTimeTheyCover) {
  const std::string recording = path("menu.gif");
  const ProgramResult recorded =
      run({"--until", "340", "--record", recording, "--record-scale", "1"});
  ASSERT_EQ(recorded.exitStatus, 0) << recorded.standardError;
  const DecodedGif gif = decodeGifFile(recording);
  ASSERT_GE(gif.frames.size(), 10001U);

  // The menu shows a new picture at the start and after every pass.
  const std::size_t passes = gif.frames.size() - 1;
  long long totalHundredths = 0;
  for (std::size_t k = 0; k < passes; ++k) {
    const int delay = gif.frames[k].delayHundredths;
    ASSERT_TRUE(delay == 3 || delay == 4) << "frame " << k << " lasts " << delay;
    totalHundredths += delay;
  }
  const double coveredSeconds = static_cast<double>(passes) * kMenuPassSeconds;
  EXPECT_LE(std::abs(static_cast<double>(totalHundredths) / 100 - coveredSeconds), 0.01)
      << totalHundredths << " hundredths for " << coveredSeconds << " s";
}

struct BadScaleCase {
  std::string name;
  std::vector<std::string> arguments;
  std::string named;  // what the message must name
};

class BadRecordOptions : public ::testing::TestWithParam<BadScaleCase> {};

TEST_P(BadRecordOptions, Status2AndAMessage) {
  std::vector<std::string> arguments = {GRELVIN_BINARY};
  arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  const ProgramResult result = runProgram({arguments, {}, 30});
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_TRUE(result.standardError.starts_with("grelvin: ")) << result.standardError;
  EXPECT_NE(result.standardError.find(GetParam().named), std::string::npos) << result.standardError;
}

std::vector<std::string> withScale(const std::string& scale) {
  return {"--headless", "--record", "/nonexistent/never.gif", "--record-scale", scale};
}

INSTANTIATE_TEST_SUITE_P(
    Recording, BadRecordOptions,
    ::testing::Values(
        BadScaleCase{"Zero", withScale("0"), "--record-scale: must be 1, 2, 3, 4 or 5x6"},
        BadScaleCase{"Five", withScale("5"), "--record-scale: must be 1, 2, 3, 4 or 5x6"},
        BadScaleCase{"OtherShape", withScale("2x2"), "--record-scale"},
        BadScaleCase{"Fraction", withScale("1.5"), "--record-scale"},
        BadScaleCase{"Word", withScale("big"), "--record-scale"},
        BadScaleCase{"Empty", withScale(""), "--record-scale"},
        BadScaleCase{"ScaleWithoutRecord", {"--headless", "--record-scale", "2"}, "--record"},
        BadScaleCase{"RecordWithoutHeadless", {"--record", "x.gif"}, "--headless"}),
    [](const ::testing::TestParamInfo<BadScaleCase>& info) { return info.param.name; });

std::string contentsOf(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The file system refuses the bytes (a file size limit stands in for a full disk): the earlier
// recording stays as it was, and no temporary file is left beside it.
TEST_F(Recording, AFailedWriteKeepsTheEarlierFile) {
  const std::string recording = path("kept.gif");
  std::ofstream(recording, std::ios::binary) << "the earlier recording";
  ProgramLaunch launch;
  launch.arguments = {"sh",
                      "-c",
                      "ulimit -f 4 && trap '' XFSZ && exec \"$@\"",
                      "sh",
                      GRELVIN_BINARY,
                      "--headless",
                      "--until",
                      "3",
                      "--record",
                      recording};
  launch.timeoutSeconds = 60;
  const ProgramResult result = runProgram(launch);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.standardError, "grelvin: cannot write the recording: cannot write " + recording +
                                      ": " + std::strerror(EFBIG) + "\n");
  EXPECT_EQ(contentsOf(recording), "the earlier recording");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory_),
                          std::filesystem::directory_iterator()),
            1);
}

// The recording goes to its file as it is made: a run's memory stays far below the file's size.
TEST_F(Recording, ALongRecordingKeepsMemoryFlat) {
  const std::string recording = path("long.gif");
  const ProgramResult result =
      run({"--until", "900", "--record-scale", "5x6", "--record", recording});
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  const std::uintmax_t fileBytes = std::filesystem::file_size(recording);
  EXPECT_GT(fileBytes, std::uintmax_t{32} << 20);
#if !defined(__SANITIZE_ADDRESS__)
  // The largest child this test waited for; the sanitizers' own memory would swamp the figure.
  // Holding the GIF in memory would take more than the file's size; the window libraries the
  // program links take a few MiB of their own.
  rusage usage{};
  ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
  const auto peakBytes = static_cast<std::uintmax_t>(usage.ru_maxrss) * 1024;
  EXPECT_LT(peakBytes, fileBytes / 2) << peakBytes / (1024 * 1024) << " MiB";
#endif
}

}  // namespace
}  // namespace grelvin
