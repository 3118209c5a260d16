#include "platform/sdl/speaker.h"

#include <cstdint>
#include <iostream>
#include <vector>

#include "platform/sdl/square_wave.h"
#include "platform/sdl/startup_probe.h"

namespace grelvin {
namespace {

constexpr int kWantedSampleRate = 44100;
constexpr Uint16 kBufferSamples = 512;

}  // namespace

Speaker::Speaker(bool mute, const VerboseLog& log, double nowSeconds)
    : log_(log), available_(!mute) {
  // Nothing plays yet: the device closes again soon unless a tone comes first.
  if (available_) {
    open(nowSeconds);
  }
}

Speaker::~Speaker() {
  if (open_) {
    close();
  }
}

bool Speaker::open(double nowSeconds) {
  SDL_AudioSpec wanted{};
  wanted.freq = kWantedSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kBufferSamples;
  SDL_AudioSpec obtained{};
  {
    // Sound libraries print their own complaints when there is no sound card; the game says it
    // in one line instead.
    const QuietStandardError quiet;
    // Sound has its own subsystem, so that a machine without it still plays.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      device_ =
          SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
      if (device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
      }
    }
  }
  if (device_ == 0) {
    std::cerr << "grelvin: no audio device (" << SDL_GetError() << "); playing without sound\n";
    available_ = false;
    return false;
  }
  open_ = true;
  sampleRate_ = obtained.freq;
  closeDueSeconds_ = nowSeconds + kPlayOutSeconds;
  SDL_PauseAudioDevice(device_, 0);
  log_.note("sound device opened (", SDL_GetCurrentAudioDriver(), ", ", sampleRate_, " Hz)");
  return true;
}

void Speaker::close() {
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device_ = 0;
  open_ = false;
  log_.note("sound device closed: no tone to play");
}

void Speaker::startTone(double frequencyHertz, double durationSeconds, double nowSeconds) {
  if (!available_ || frequencyHertz >= kInaudibleHertz || frequencyHertz <= 0) {
    return;
  }
  if (!open_ && !open(nowSeconds)) {
    return;
  }
  const std::vector<std::int16_t> samples =
      squareWave(frequencyHertz, durationSeconds, sampleRate_);
  if (!samples.empty()) {
    SDL_QueueAudio(device_, samples.data(),
                   static_cast<Uint32>(samples.size() * sizeof(std::int16_t)));
  }
  closeDueSeconds_ = nowSeconds + durationSeconds + kPlayOutSeconds;
}

void Speaker::closeIfDone(double nowSeconds) {
  if (!open_ || nowSeconds < closeDueSeconds_) {
    return;
  }
  if (SDL_GetQueuedAudioSize(device_) == 0) {
    close();
  } else {
    // The device plays behind the clock; look again shortly.
    closeDueSeconds_ = nowSeconds + kPlayOutSeconds / 4;
  }
}

}  // namespace grelvin
