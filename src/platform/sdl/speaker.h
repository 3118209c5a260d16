#pragma once

#include <SDL.h>

#include <limits>

#include "platform/sdl/verbose_log.h"

namespace grelvin {

// The PC speaker: square-wave tones on the sound device. The device and SDL's sound drivers run
// only while a tone sounds: a paused SDL device still wakes its thread for every buffer, and a
// sound driver may keep a thread of its own (ALSA's hot-plug watch), so both are closed once the
// last tone has played and opened again for the next audible one. An inaudible tone (32766 Hz)
// needs no device: the game times it by its own clock.
class Speaker {
 public:
  // Opens the device at once, so that a machine without one is told at start, once; the game
  // then plays without sound. With `mute` nothing is opened.
  Speaker(bool mute, const VerboseLog& log, double nowSeconds);
  ~Speaker();
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  // Starts a tone now. The game never starts one before the previous one has ended.
  void startTone(double frequencyHertz, double durationSeconds, double nowSeconds);

  // When the device may be closed: a moment after the last tone's end; infinity when closed.
  double closeDueSeconds() const { return open_ ? closeDueSeconds_ : kNever; }
  // Closes the device once its last tone has played out.
  void closeIfDone(double nowSeconds);

  // Time left after a tone's end for the device's own buffers to play out.
  static constexpr double kPlayOutSeconds = 0.1;

 private:
  static constexpr double kNever = std::numeric_limits<double>::infinity();
  bool open(double nowSeconds);
  void close();

  const VerboseLog& log_;
  bool available_;
  bool open_ = false;
  SDL_AudioDeviceID device_ = 0;
  int sampleRate_ = 0;
  double closeDueSeconds_ = kNever;
};

}  // namespace grelvin
