#pragma once

#include <memory>
#include <string_view>
#include <thread>

#include "platform/narration.h"

namespace grelvin {

// Speaks the narration through speech-dispatcher, the service Linux desktop screen readers use.
// The lines go to the service from a thread of the voice's own, at its "message" priority: the
// service speaks each line whole, after the one before; no line cuts another short. The game's
// thread only hands lines over and never waits for the service. Every wait on the service is
// bounded: one that does not answer, or none at all, is said once on standard error ("speech is
// off: ...") and the game plays on silent. Where no service runs, the voice starts one and stops
// it when the game ends. Lines that say again what the last turn said are left out: time is
// what a listener pays.
class SpeechDispatcherVoice final : public NarrationListener {
 public:
  SpeechDispatcherVoice();
  // Ends the voice's thread at once, and a service the voice started.
  ~SpeechDispatcherVoice() override;
  SpeechDispatcherVoice(const SpeechDispatcherVoice&) = delete;
  SpeechDispatcherVoice& operator=(const SpeechDispatcherVoice&) = delete;

  void narrate(std::string_view line, bool unchanged) override;

 private:
  struct Speaker;
  std::shared_ptr<Speaker> speaker_;
  std::thread thread_;
};

}  // namespace grelvin
