#include "run_narration.h"

#include <iostream>
#include <utility>
#include <vector>

namespace grelvin {

RunNarration::RunNarration(const NarrationOptions& options) : hold_(options.holdMessages) {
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

Backend& RunNarration::around(Backend& backend) {
  std::vector<NarrationListener*> listeners;
  if (transcript_) {
    listeners.push_back(&*transcript_);
  }
#if GRELVIN_WITH_SDL
  if (voice_) {
    listeners.push_back(&*voice_);
  }
#endif
  if (listeners.empty() && !hold_) {
    return backend;
  }
  relay_.emplace(backend, std::move(listeners), hold_);
  return *relay_;
}

bool RunNarration::opened() const {
  return reported(transcript_ ? transcript_->error() : std::string());
}

bool RunNarration::writeTranscript() {
  return reported(transcript_ ? transcript_->commit() : std::string());
}

bool RunNarration::reported(const std::string& error) {
  if (!error.empty()) {
    std::cerr << "grelvin: cannot write the narration: " << error << '\n';
  }
  return error.empty();
}

}  // namespace grelvin
