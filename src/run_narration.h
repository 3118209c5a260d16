#pragma once

#include <optional>
#include <string>

#include "platform/files/narration_transcript.h"
#include "platform/narration.h"
#include "platform/narration_options.h"

#if GRELVIN_WITH_SDL
#include "platform/speech/speech_dispatcher_voice.h"
#endif

namespace grelvin {

// What a run asked of the narration: a transcript (a file, or "-" for standard output), speech,
// held messages. Its listeners hear the game's narration once registered; the backend is the
// same whatever was asked.
class RunNarration {
 public:
  explicit RunNarration(const NarrationOptions& options);

  // Registers what was asked for with the game's narration, before the game starts.
  void listenTo(Narration& narration);
  // Whether the transcript file can be written, as it was opened before the run; false, the
  // message written, when it cannot.
  bool opened() const;
  // Puts the transcript file in place, if one was asked for; false, the message written, when
  // that fails.
  bool writeTranscript();

 private:
  bool holdMessages_;
  std::optional<NarrationTranscript> transcript_;
#if GRELVIN_WITH_SDL
  std::optional<SpeechDispatcherVoice> voice_;
#endif
};

}  // namespace grelvin
