/*
 * Runs scripted keys against a simulated clock and checks how the headless backend handles waits,
 * key reads and tones, then checks the screenshots and text dumps made from a display. In the run
 * tests a lambda plays the program's part, and its waits move the clock, so the expected times are
 * exact sums and no real time is measured. A run's status is 0 when the backend ended it from
 * inside a service call, and empty when the lambda returned by itself. The screenshot and dump
 * tests need no run: they draw on a Display and read the result back.
 */
#include "platform/headless/headless_backend.h"
#include "platform/files/run_outputs.h"

#include <gtest/gtest.h>

#include <png.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/keys.h"
#include "support/scripted_run.h"
#include "support/services_probe.h"
#include "support/test_folder.h"

namespace grelvin {
namespace {

// Sleeps last whole timer ticks at about 18.2 a second, so 1 second becomes 18 ticks, 3 become 55
// and 5 become 91. Tone lengths are not rounded: 0.1 stays ticks(0.1).
double ticks(double count) {
  return ticksToSeconds(count);
}

// An untimed key is handed over only by the read that asks for it, so the buffer stays empty and
// both sleeps run their full 18 and 91 ticks. With the script used up and no end time set, the
// next poll ends the run with status 0. The clock starts at noon, 43200 seconds, and has moved 127
// ticks by then.
TEST(HeadlessKeys, UntimedKeysComeOneAtATimeWhenReadAndNeverCutAWaitShort) {
  ScriptedRun run("ab");
  Services& services = run.services;
  std::vector<std::string> seen;
  const auto status = run.runScreen([&] {
    services.sleepSeconds(1);
    EXPECT_DOUBLE_EQ(run.nowSeconds(), ticks(18));
    EXPECT_EQ(ServicesProbe::bufferedKeys(services), 0u);
    seen.push_back(services.pollKey());
    EXPECT_EQ(ServicesProbe::bufferedKeys(services), 0u);  // b is not typed ahead
    services.sleepSeconds(5);
    EXPECT_DOUBLE_EQ(run.nowSeconds(), ticks(18 + 91));
    seen.push_back(services.pollKey());
    services.sleepSeconds(1);
    seen.push_back("reached");
    services.pollKey();  // no key left: the run ends here
    seen.push_back("not reached");
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "reached"}));
  EXPECT_DOUBLE_EQ(services.secondsSinceMidnight(), 43200 + ticks(18 + 91 + 18));
}

// A key with a pause arrives by the clock, not on request. The early poll returns nothing but does
// not end the run, because a key is still to come. The 2 second sleep stops at 0.5, and the key
// waits in the buffer until it is polled.
TEST(HeadlessKeys, PausedKeyEndsATimedWaitAtItsTimeAndStaysInTheBuffer) {
  ScriptedRun run("{pause 0.5}x");
  const auto status = run.runScreen([&] {
    EXPECT_EQ(run.services.pollKey(), "");  // polled for early, it is not there yet
    run.services.sleepSeconds(2);
    EXPECT_DOUBLE_EQ(run.nowSeconds(), 0.5);
    EXPECT_EQ(ServicesProbe::bufferedKeys(run.services), 1u);
    EXPECT_EQ(run.services.pollKey(), "x");
  });
  EXPECT_EQ(status, std::nullopt);
}

// The untimed a is read after a 3 second sleep, at 55 ticks, and b comes due one second after
// that, not one second into the run. The final wait finds no key left and ends the run without
// moving the clock.
TEST(HeadlessKeys, PauseCountsFromThePreviousKeyRead) {
  ScriptedRun run("a{pause 1}b");
  double readA = 0;
  const auto status = run.runScreen([&] {
    run.services.sleepSeconds(3);
    EXPECT_EQ(run.services.pollKey(), "a");
    readA = run.nowSeconds();
    EXPECT_EQ(run.services.pollKey(), "");
    run.services.sleepSeconds(5);
    EXPECT_DOUBLE_EQ(run.nowSeconds(), readA + 1.0);
    EXPECT_EQ(run.services.pollKey(), "b");
    run.services.waitForAnyKey();
  });
  EXPECT_EQ(status, 0);
  EXPECT_DOUBLE_EQ(readA, ticks(55));
  EXPECT_DOUBLE_EQ(run.nowSeconds(), readA + 1.0);
}

// The first wait takes a at time 0; the second has no key to take but runs the clock through the
// pause before the run ends.
TEST(HeadlessKeys, PauseAtTheEndDelaysTheEndOfTheRun) {
  ScriptedRun run("a{pause 3}");
  const auto status = run.runScreen([&] {
    run.services.waitForAnyKey();
    run.services.waitForAnyKey();
  });
  EXPECT_EQ(status, 0);
  EXPECT_DOUBLE_EQ(run.nowSeconds(), 3.0);
}

// The loop has no exit of its own: the run ends inside a wait, when the clock reaches 2.5. With an
// end time set, polling after the last key returns nothing instead of ending the run.
TEST(HeadlessUntil, PollingMenuRunsOnAfterTheKeysUntilTheClockReachesIt) {
  ScriptedRun run("{Down}{pause 1}{Space}", 2.5);
  std::vector<std::string> keysRead;
  const auto status = run.runScreen([&] {
    while (true) {
      if (std::string key = run.services.pollKey(); !key.empty()) {
        keysRead.push_back(key);
      }
      run.services.pauseSecondsOrUntilKeyPress(1.0 / 30);
    }
  });
  EXPECT_EQ(status, 0);
  EXPECT_DOUBLE_EQ(run.nowSeconds(), 2.5);
  EXPECT_EQ(keysRead, (std::vector<std::string>{keys::kDown, " "}));
}

// The third argument is the clock's start in seconds since midnight, so 7 seconds of waiting make
// it 107.
TEST(HeadlessUntil, WaitForAnyKeyWithoutKeysRunsTheClockToIt) {
  ScriptedRun run("", 7.0, 100.0);
  const auto status = run.runScreen([&] { run.services.waitForAnyKey(); });
  EXPECT_EQ(status, 0);
  EXPECT_DOUBLE_EQ(run.nowSeconds(), 7.0);
  EXPECT_DOUBLE_EQ(run.services.secondsSinceMidnight(), 107.0);
}

TEST(HeadlessUntil, TimedWaitPastItEndsTheRunThere) {
  ScriptedRun run("", 1.0);
  EXPECT_EQ(run.runScreen([&] { run.services.sleepSeconds(10); }), 0);
  EXPECT_DOUBLE_EQ(run.nowSeconds(), 1.0);
}

// Tones queue without holding up the caller: each starts when the one before it ends, so the third
// starts after ticks(0.1) + ticks(1) while the clock still stands at 0.
TEST(HeadlessTones, AreRecordedWithTheQueueTiming) {
  ScriptedRun run("");
  const auto status = run.runScreen([&] {
    run.services.playTone(250, 0.1);
    EXPECT_DOUBLE_EQ(run.nowSeconds(), 0.0);  // returns at once
    run.services.playTone(32766, 1);
    run.services.playTone(500, 2);
  });
  EXPECT_EQ(status, std::nullopt);
  const std::vector<HeadlessBackend::ToneRecord>& tones = run.backend.tones();
  ASSERT_EQ(tones.size(), 3u);
  // One row a tone: start, frequency, duration.
  const double expected[3][3] = {
      {0, 250, ticks(0.1)}, {ticks(0.1), 32766, ticks(1)}, {ticks(0.1) + ticks(1), 500, ticks(2)}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(tones[i].startSeconds, expected[i][0]) << i;
    EXPECT_DOUBLE_EQ(tones[i].frequencyHertz, expected[i][1]) << i;
    EXPECT_DOUBLE_EQ(tones[i].durationSeconds, expected[i][2]) << i;
  }
}

class HeadlessScreenshot : public ::testing::TestWithParam<ScreenMode> {};

// A run of millions of menu clicks keeps the first tones for tests and only counts the rest.
TEST(HeadlessTones, ALongRunKeepsTheFirstTonesAndCountsTheRest) {
  // Each tone has its own frequency, so the last one kept shows that the log holds the earliest
  // tones and not the latest.
  ScriptedRun run("");
  const std::size_t played = HeadlessBackend::kMostTonesLogged + 10;
  run.runScreen([&] {
    for (std::size_t i = 0; i < played; ++i) {
      run.services.playTone(250 + static_cast<double>(i), 0);
    }
  });
  EXPECT_EQ(run.backend.toneCount(), played);
  ASSERT_EQ(run.backend.tones().size(), HeadlessBackend::kMostTonesLogged);
  EXPECT_EQ(run.backend.tones().back().frequencyHertz,
            250 + static_cast<double>(HeadlessBackend::kMostTonesLogged - 1));
}

// The line ends at (319, 199) in the palette's last colour, which checks the far corner and the
// highest index at once; (10, 155) lies on the box's left edge. An empty string from the writer
// means success.
TEST_P(HeadlessScreenshot, IsAnIndexedPngOfTheModesPalette) {
  Display display;
  display.setMode(GetParam());
  const int lastColour = display.palette().size - 1;
  display.drawLine({0, 0}, {319, 199}, lastColour);
  display.drawBox({10, 150}, {20, 160}, 1);
  display.printText("Hi", LineEnd::No);
  const TestFolder folder("grelvin-screenshot");
  const std::string path = folder.path("screen.png");
  OutputFile output(path);
  ASSERT_EQ(writeScreenshotPng(Picture::of(display), output), "");

  const IndexedPng image = readIndexedPng(path);
  EXPECT_EQ(image.width, 320);
  EXPECT_EQ(image.height, 200);
  // Eight bits even for the four-colour mode, which would fit in two: each pixel stays one byte,
  // while the palette holds only the mode's own colours.
  EXPECT_EQ(image.bitDepth, 8);
  EXPECT_EQ(image.colourType, PNG_COLOR_TYPE_PALETTE);
  ASSERT_EQ(image.palette.size(), static_cast<std::size_t>(display.palette().size));
  for (std::size_t i = 0; i < image.palette.size(); ++i) {
    EXPECT_EQ(image.palette[i], display.palette().colours[i]) << i;
  }
  EXPECT_EQ(image.pixel(319, 199), lastColour);
  EXPECT_EQ(image.pixel(10, 155), 1);
  ASSERT_EQ(image.pixels.size(), display.pixels().size());
  EXPECT_TRUE(std::equal(image.pixels.begin(), image.pixels.end(), display.pixels().begin()));
}

INSTANTIATE_TEST_SUITE_P(Modes, HeadlessScreenshot,
                         ::testing::Values(ScreenMode::Vga256, ScreenMode::Cga4),
                         [](const ::testing::TestParamInfo<ScreenMode>& info) {
                           // GoogleTest needs a different name for each parameter, so a third mode
                           // would have to get its own here.
                           return info.param == ScreenMode::Vga256 ? "Vga256" : "Cga4";
                         });

// The missing directory keeps the file from being opened, and the failure comes back as text from
// the write call.
TEST(HeadlessScreenshotError, NamesTheFile) {
  const TestFolder folder("grelvin-screenshot-error");
  const std::string path = folder.path("no_such_directory/shot.png");
  OutputFile output(path);
  const std::string error = writeScreenshotPng(Picture{}, output);
  EXPECT_NE(error.find(path), std::string::npos) << error;
}

TEST(HeadlessTextDump, Is25LinesOf40CharactersInUtf8) {
  Display display;
  display.printText("Hi", LineEnd::No);
  display.moveCursor(2, 39);
  // In code page 437 these bytes are an accented e and a full block, expected below as U+00E9 and
  // U+2588 in UTF-8. Rows and columns count from 1, so they fill the last two places of lines[1],
  // after 38 blanks.
  display.printText("\x82\xDB", LineEnd::No);
  const std::string dump = textDump(display);

  std::vector<std::string> lines;
  for (std::size_t start = 0; start < dump.size();) {
    const std::size_t end = dump.find('\n', start);
    // Must be fatal: npos + 1 wraps round to 0, and the loop would start again from the top for
    // ever.
    ASSERT_NE(end, std::string::npos) << "every line ends with a line feed";
    lines.push_back(dump.substr(start, end - start));
    start = end + 1;
  }
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[0], "Hi" + std::string(38, ' '));
  EXPECT_EQ(lines[1], std::string(38, ' ') + "\xC3\xA9\xE2\x96\x88");
  for (std::size_t i = 2; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i], std::string(40, ' ')) << i;
  }
}

}  // namespace
}  // namespace grelvin
