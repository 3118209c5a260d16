// Where there is no speech-dispatcher (Windows), --speak says so once and the game plays on
// silent; --narration still writes the narration out.

#include <iostream>

#include "platform/speech/speech_dispatcher_voice.h"

namespace grelvin {

struct SpeechDispatcherVoice::Speaker {};

SpeechDispatcherVoice::SpeechDispatcherVoice() {
  std::cerr << "grelvin: speech is off: speech-dispatcher is not available (this system has "
               "none); playing on without it\n";
}

SpeechDispatcherVoice::~SpeechDispatcherVoice() = default;

void SpeechDispatcherVoice::narrate(std::string_view /*line*/, bool /*unchanged*/) {}

}  // namespace grelvin
