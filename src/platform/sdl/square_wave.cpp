/*
 * Builds a tone's samples in one go, working out each one from its index alone so that rounding
 * does not add up over a long tone.
 */
#include "platform/sdl/square_wave.h"

#include <algorithm>
#include <cmath>

namespace grelvin {

std::vector<std::int16_t> squareWave(double frequencyHertz, double durationSeconds,
                                     int sampleRate) {
  const auto sampleCount =
      static_cast<std::size_t>(std::max(0.0, std::round(durationSeconds * sampleRate)));
  std::vector<std::int16_t> samples(sampleCount, 0);
  if (frequencyHertz <= 0 || frequencyHertz >= kInaudibleHertz) {
    return samples;
  }
  // Which half of its period each sample falls in, counted from the tone's start.
  const double halfPeriodsPerSample = 2.0 * frequencyHertz / sampleRate;
  for (std::size_t i = 0; i < sampleCount; ++i) {
    // At 1000 Hz and 44100 samples a second a half period lasts 22.05 samples: samples 0 to 22 are
    // high, and 23 is the first low one.
    const auto halfPeriod = static_cast<long long>(std::floor(i * halfPeriodsPerSample));
    samples[i] = halfPeriod % 2 == 0 ? kSpeakerAmplitude : -kSpeakerAmplitude;
  }
  return samples;
}

}  // namespace grelvin
