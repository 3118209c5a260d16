#include "platform/files/narration_transcript.h"

#include <cstdio>

namespace grelvin {

NarrationTranscript::NarrationTranscript(const std::string& path) {
  if (path != "-") {
    file_ = std::make_unique<OutputFile>(path);
  }
}

void NarrationTranscript::narrate(std::string_view line) {
  if (!file_) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    return;
  }
  // A failed write is kept in error() and reported by commit(); the game plays on.
  if (file_->error().empty()) {
    file_->write(std::string(line) + '\n');
  }
}

}  // namespace grelvin
