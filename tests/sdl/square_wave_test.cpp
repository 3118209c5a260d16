/*
 * Checks the samples made for a tone: their exact values over two periods, and their number.
 */
#include "platform/sdl/square_wave.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace grelvin {
namespace {

TEST(SquareWave, AlternatesHalfPeriodsFromTheHighHalf) {
  // 1000 Hz at 8000 samples a second: four samples high, four low.
  const std::vector<std::int16_t> samples = squareWave(1000, 0.002, 8000);
  const std::int16_t h = kSpeakerAmplitude;
  const std::int16_t l = -kSpeakerAmplitude;
  EXPECT_EQ(samples, (std::vector<std::int16_t>{h, h, h, h, l, l, l, l, h, h, h, h, l, l, l, l}));
}

TEST(SquareWave, LastsItsDurationAndInaudibleTonesAreSilent) {
  EXPECT_EQ(squareWave(440, 0.5, 44100).size(), 22050u);
  // 32766 Hz is above half the sample rate, 22050 Hz, so the result must be silence, still 0.25 *
  // 44100 = 11025 samples long.
  const std::vector<std::int16_t> inaudible = squareWave(32766, 0.25, 44100);
  EXPECT_EQ(inaudible.size(), 11025u);
  EXPECT_TRUE(std::all_of(inaudible.begin(), inaudible.end(), [](auto s) { return s == 0; }));
}

}  // namespace
}  // namespace grelvin
