/*
 * Runs the game against a clock that moves only in waitUntil, with key presses taken from a
 * script. Due keys gather in a pending list, which collectKeys empties to the game; keyTaken then
 * notes the moment from which a following pause counts. The run ends by an exception thrown out of
 * a wait or a keyboard read.
 */
#include "platform/headless/headless_backend.h"

#include <cmath>
#include <utility>

#include "platform/program_exit.h"

namespace grelvin {

HeadlessBackend::HeadlessBackend(HeadlessOptions options) : options_(std::move(options)) {}

void HeadlessBackend::startRecording(GifScale scale, GifRecorder::ByteSink sink) {
  recorder_ = std::make_unique<GifRecorder>(scale);
  if (sink) {
    recorder_->sendBytesTo(std::move(sink));
  }
}

void HeadlessBackend::present(const Frame& frame) {
  ++presentCount_;
  lastFrame_.update(frame);
  if (recorder_) {
    recorder_->addPicture(frame.pixels, frame.palette, nowSeconds_);
  }
}

void HeadlessBackend::endRun() {
  throw ProgramExit{0};
}

// No value means no due time is known: the script is over, the next key has no timing, or its
// pause cannot start because the key before is unread. A key read at 2.0 followed by a pause of
// 1.5 makes the next one due at 3.5.
std::optional<double> HeadlessBackend::nextTimedKeyDue() const {
  if (nextKey_ >= options_.keys.size()) {
    return std::nullopt;
  }
  if (const std::optional<double> at = options_.keys.timeOf(nextKey_)) {
    return at;
  }
  if (!previousKeyRead_) {
    return std::nullopt;
  }
  const std::optional<double> pause = options_.keys.pauseBefore(nextKey_);
  if (!pause) {
    return std::nullopt;
  }
  return lastKeyReadSeconds_ + *pause;
}

void HeadlessBackend::pressNextKey() {
  ScriptedKey scripted = options_.keys[nextKey_++];
  // An empty key is the pause at the end of the script: nothing to press.
  if (!scripted.key.empty()) {
    pressedPending_.push_back(std::move(scripted.key));
    previousKeyRead_ = false;
  }
}

// Pressing a key marks it unread, so a key with a pause behind it ends the loop until keyTaken is
// called.
void HeadlessBackend::pressKeyIfDue() {
  // Keys with one time are pressed together, as a live keyboard delivered them.
  for (std::optional<double> due = nextTimedKeyDue(); due && *due <= nowSeconds_;
       due = nextTimedKeyDue()) {
    pressNextKey();
  }
}

void HeadlessBackend::collectKeys(bool readingEmptyBuffer, std::vector<std::string>& pressed) {
  pressKeyIfDue();
  // An untimed key is pressed only when nothing is pending, and one per call, so the game gets
  // such keys one read at a time.
  if (readingEmptyBuffer && pressedPending_.empty()) {
    if (nextKey_ == options_.keys.size()) {
      if (!options_.untilSeconds) {
        endRun();
      }
    } else if (options_.keys.untimed(nextKey_)) {
      pressNextKey();
    }
  }
  for (std::string& key : pressedPending_) {
    pressed.push_back(std::move(key));
  }
  pressedPending_.clear();
}

void HeadlessBackend::keyTaken() {
  lastKeyReadSeconds_ = nowSeconds_;
  previousKeyRead_ = true;
}

void HeadlessBackend::waitUntil(double deadlineSeconds) {
  double targetSeconds = deadlineSeconds;
  if (const std::optional<double> due = nextTimedKeyDue(); due && *due < targetSeconds) {
    targetSeconds = *due;
  }
  // A key may have fallen due before now; the clock must not run backwards to it.
  if (targetSeconds < nowSeconds_) {
    targetSeconds = nowSeconds_;
  }
  // The clock stops exactly at the end time: with an end of 10, a wait until 12 leaves it at 10. A
  // key due at that same moment is not pressed, since endRun throws first.
  if (options_.untilSeconds && targetSeconds >= *options_.untilSeconds) {
    if (*options_.untilSeconds > nowSeconds_) {
      nowSeconds_ = *options_.untilSeconds;
    }
    endRun();
  }
  if (std::isinf(targetSeconds)) {
    // Waiting for a key that will never come, with no time to run to: the run is over.
    endRun();
  }
  nowSeconds_ = targetSeconds;
  // The wait may have been cut short for this key, so it is pressed before the game goes on.
  pressKeyIfDue();
}

void HeadlessBackend::startTone(double frequencyHertz, double durationSeconds) {
  ++toneCount_;
  if (tones_.size() < kMostTonesLogged) {
    tones_.push_back({nowSeconds_, frequencyHertz, durationSeconds});
  }
}

}  // namespace grelvin
