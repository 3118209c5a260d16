// Where there is no speech-dispatcher (Windows), --speak says so once and the game plays on
// silent; --narration still writes the narration out.

#include <iostream>

#include "platform/speech/speech_dispatcher_voice.h"

namespace grelvin {

struct SpeechDispatcherVoice::Service {};

SpeechDispatcherVoice::SpeechDispatcherVoice() {
  fail("this system has none");
}

SpeechDispatcherVoice::~SpeechDispatcherVoice() = default;

bool SpeechDispatcherVoice::speaking() const {
  return false;
}

void SpeechDispatcherVoice::fail(const std::string& reason) {
  std::cerr << "grelvin: speech is off: speech-dispatcher is not available (" << reason
            << "); playing on without it\n";
}

void SpeechDispatcherVoice::narrate(std::string_view /*line*/) {}

void SpeechDispatcherVoice::narrateNewScreen(bool /*newTurn*/) {}

}  // namespace grelvin
