#pragma once

#include <cstdint>
#include <vector>

namespace grelvin {

// Tones at or above this are inaudible; the game uses 32766 Hz as a silent pause.
inline constexpr double kInaudibleHertz = 20000.0;
inline constexpr std::int16_t kSpeakerAmplitude = 4000;

// The PC speaker's square wave for one tone: `durationSeconds` of samples at `sampleRate`, mono,
// starting on the high half. An inaudible frequency gives silence of the same length.
std::vector<std::int16_t> squareWave(double frequencyHertz, double durationSeconds, int sampleRate);

}  // namespace grelvin
