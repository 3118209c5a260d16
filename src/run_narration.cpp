/*
 * Builds the narration listeners the options ask for, registers them, and reports transcript
 * errors on standard error around the run: opened before it, writeTranscript once there is a
 * transcript to put in place.
 */
#include "run_narration.h"

#include <iostream>

namespace grelvin {
namespace {

bool reported(const std::string& error) {
  if (!error.empty()) {
    std::cerr << "grelvin: cannot write the narration: " << error << '\n';
  }
  return error.empty();
}

}  // namespace

RunNarration::RunNarration(const NarrationOptions& options) : holdMessages_(options.holdMessages) {
  if (!options.path.empty()) {
    transcript_.emplace(options.path);
  }
#if GRELVIN_WITH_SDL
  // --speak goes with the window only; a build without one refuses to open it anyway.
  if (options.speak) {
    voice_.emplace();
  }
#endif
}

void RunNarration::listenTo(Narration& narration) {
  narration.holdMessages(holdMessages_);
  if (transcript_) {
    narration.listen(*transcript_);
  }
#if GRELVIN_WITH_SDL
  if (voice_) {
    narration.listen(*voice_);
  }
#endif
}

bool RunNarration::opened() const {
  // With no transcript the error is empty, so reported prints nothing and returns true: nothing
  // asked for counts as success.
  return reported(transcript_ ? transcript_->error() : std::string());
}

bool RunNarration::writeTranscript() {
  return reported(transcript_ ? transcript_->commit() : std::string());
}

}  // namespace grelvin
