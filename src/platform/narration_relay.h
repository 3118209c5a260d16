#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "platform/backend.h"

namespace grelvin {

// Where narration lines go besides the backend: a transcript, a speech service.
class NarrationListener {
 public:
  virtual ~NarrationListener() = default;
  virtual void narrate(std::string_view line) = 0;
  // A new screen begins; `newTurn`: a new turn of the round (speech still going stops).
  virtual void narrateNewScreen(bool /*newTurn*/) {}
};

// A backend that passes every call on to another one, and the narration to listeners as well:
// the program's way to add a transcript, speech or held messages to any backend.
class NarrationRelay final : public Backend {
 public:
  NarrationRelay(Backend& inner, std::vector<NarrationListener*> listeners, bool holdMessages)
      : inner_(inner), listeners_(std::move(listeners)), holdMessages_(holdMessages) {}

  double nowSeconds() override { return inner_.nowSeconds(); }
  double startTimeOfDaySeconds() override { return inner_.startTimeOfDaySeconds(); }
  void present(const Frame& frame) override { inner_.present(frame); }
  void collectKeys(bool readingEmptyBuffer, std::vector<std::string>& pressed) override {
    inner_.collectKeys(readingEmptyBuffer, pressed);
  }
  void keyTaken() override { inner_.keyTaken(); }
  void waitUntil(double deadlineSeconds) override { inner_.waitUntil(deadlineSeconds); }
  void startTone(double frequencyHertz, double durationSeconds) override {
    inner_.startTone(frequencyHertz, durationSeconds);
  }

  NarrationWishes narrationWishes() override {
    NarrationWishes wishes = inner_.narrationWishes();
    wishes.lines = wishes.lines || !listeners_.empty();
    wishes.holdMessages = wishes.holdMessages || holdMessages_;
    return wishes;
  }
  void narrate(std::string_view line) override {
    inner_.narrate(line);
    for (NarrationListener* listener : listeners_) {
      listener->narrate(line);
    }
  }
  void narrateNewScreen(bool newTurn) override {
    inner_.narrateNewScreen(newTurn);
    for (NarrationListener* listener : listeners_) {
      listener->narrateNewScreen(newTurn);
    }
  }

 private:
  Backend& inner_;
  std::vector<NarrationListener*> listeners_;
  bool holdMessages_;
};

}  // namespace grelvin
