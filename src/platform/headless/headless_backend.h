#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/calendar.h"
#include "platform/files/gif_recorder.h"
#include "platform/files/picture.h"
#include "platform/headless/key_script.h"

namespace grelvin {

struct HeadlessOptions {
  KeyScript keys;
  // The run ends when the virtual clock reaches this; without it, it ends when the game reads
  // the keyboard and no key is left to come.
  std::optional<double> untilSeconds;
  // The time of day at the start, in seconds since midnight.
  double clockSeconds = 43200.0;
  // The date at the start, as a day number: 2026-01-01 unless a run chooses another.
  std::int64_t startDayNumber = dayNumberOf({2026, 1, 1});
};

// A backend with a virtual clock and scripted keys, for tests and scripted runs: waits take no
// real time, and the run ends (ProgramExit with status 0) as HeadlessOptions says.
//
// A key without a pause is pressed when the game reads the keyboard with an empty buffer, so it
// never cuts a timed wait short. A key after {pause S} is pressed S seconds after the previous
// key was read (or after the start), whatever the game is doing then: a wait that would run past
// that moment stops there. A key with a time is pressed when the clock reaches it. Only a wait
// moves the clock: a game that polled the keyboard in a loop without ever waiting would see neither
// timed keys nor the end at untilSeconds.
class HeadlessBackend : public Backend {
 public:
  struct ToneRecord {
    double startSeconds = 0;
    double frequencyHertz = 0;
    double durationSeconds = 0;
  };

  explicit HeadlessBackend(HeadlessOptions options);

  double nowSeconds() override { return nowSeconds_; }
  double startTimeOfDaySeconds() override { return options_.clockSeconds; }
  std::int64_t startDayNumber() override { return options_.startDayNumber; }
  void present(const Frame& frame) override;
  void collectKeys(bool readingEmptyBuffer, std::vector<std::string>& pressed) override;
  void keyTaken() override;
  void waitUntil(double deadlineSeconds) override;
  void startTone(double frequencyHertz, double durationSeconds) override;

  // The first kMostTonesLogged tones, for tests; a long run keeps only their number.
  static constexpr std::size_t kMostTonesLogged = 1024;
  const std::vector<ToneRecord>& tones() const { return tones_; }
  std::size_t toneCount() const { return toneCount_; }
  std::size_t presentCount() const { return presentCount_; }
  // The last frame presented: what the player would see now.
  const Picture& lastFrame() const { return lastFrame_; }
  // Keys of the script not yet pressed.
  std::size_t keysLeft() const { return options_.keys.size() - nextKey_; }
  // From now on every presented frame goes into a GIF recording, at the virtual time it is
  // shown; its bytes go to the sink as they are made, or are kept when there is none.
  void startRecording(GifScale scale, GifRecorder::ByteSink sink = {});
  // The recording of the run so far; null until startRecording.
  GifRecorder* recorder() { return recorder_.get(); }

 private:
  [[noreturn]] void endRun();
  std::optional<double> nextTimedKeyDue() const;
  void pressNextKey();
  void pressKeyIfDue();

  HeadlessOptions options_;
  double nowSeconds_ = 0;
  double lastKeyReadSeconds_ = 0;
  std::size_t nextKey_ = 0;
  // Pressed keys not yet handed over by collectKeys.
  std::vector<std::string> pressedPending_;
  // Whether every key pressed so far has been read; a timed key counts from the previous read.
  bool previousKeyRead_ = true;
  std::vector<ToneRecord> tones_;
  std::size_t toneCount_ = 0;
  std::size_t presentCount_ = 0;
  Picture lastFrame_;
  std::unique_ptr<GifRecorder> recorder_;
};

}  // namespace grelvin
