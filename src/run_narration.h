#pragma once

#include <optional>
#include <string>

#include "platform/backend.h"
#include "platform/files/narration_transcript.h"
#include "platform/narration_options.h"
#include "platform/narration_relay.h"

#if GRELVIN_WITH_SDL
#include "platform/speech/speech_dispatcher_voice.h"
#endif

namespace grelvin {

// What a run asked of the narration: a transcript, speech, held messages.
class RunNarration {
 public:
  explicit RunNarration(const NarrationOptions& options);

  // The backend to play on: `backend` itself when nothing of the narration was asked for, so
  // such a game is the same to the tick.
  Backend& around(Backend& backend);

  // Whether the transcript file can be written, as it was opened before the run; false, the
  // message written, when it cannot.
  bool opened() const;
  // Puts the transcript file in place, if one was asked for; false, the message written, when
  // that fails.
  bool writeTranscript();

 private:
  static bool reported(const std::string& error);

  bool hold_;
  std::optional<NarrationTranscript> transcript_;
#if GRELVIN_WITH_SDL
  std::optional<SpeechDispatcherVoice> voice_;
#endif
  std::optional<NarrationRelay> relay_;
};

}  // namespace grelvin
