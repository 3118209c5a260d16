#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/narration_relay.h"

namespace grelvin {

// Speaks the narration through speech-dispatcher, the service Linux desktop screen readers use.
// Without the service the voice says so once on standard error and stays silent;
// the game plays on. A new turn of the round cuts short what is still being spoken.
class SpeechDispatcherVoice final : public NarrationListener {
 public:
  SpeechDispatcherVoice();
  ~SpeechDispatcherVoice() override;
  SpeechDispatcherVoice(const SpeechDispatcherVoice&) = delete;
  SpeechDispatcherVoice& operator=(const SpeechDispatcherVoice&) = delete;

  // Whether it reached the service.
  bool speaking() const;

  void narrate(std::string_view line) override;
  void narrateNewScreen(bool newTurn) override;

 private:
  void fail(const std::string& reason);

  struct Service;
  std::unique_ptr<Service> service_;
};

}  // namespace grelvin
