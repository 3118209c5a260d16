#include "platform/files/narration_transcript.h"

#include <csignal>
#include <cstdio>
#include <iostream>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace grelvin {
namespace {

// Home, erase the screen, erase the scrollback.
constexpr std::string_view kClearTerminal = "\x1b[H\x1b[2J\x1b[3J";

bool standardOutputIsATerminal() {
#ifdef _WIN32
  return _isatty(_fileno(stdout)) != 0;
#else
  return isatty(STDOUT_FILENO) != 0;
#endif
}

}  // namespace

NarrationTranscript::NarrationTranscript(const std::string& path) {
  if (path != "-") {
    file_ = std::make_unique<OutputFile>(path);
    return;
  }
#ifdef SIGPIPE
  // A reader that goes away (`| head -1`) makes a write fail, which ends the narration alone,
  // instead of a signal that ends the game with every other output unwritten.
  std::signal(SIGPIPE, SIG_IGN);
#endif
}

void NarrationTranscript::writeToStandardOutput(std::string_view text) {
  if (readerGone_) {
    return;
  }
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    readerGone_ = true;
    std::clearerr(stdout);
    std::cerr << "grelvin: the narration's reader has gone; playing on without narration\n";
  }
}

void NarrationTranscript::narrate(std::string_view line, bool /*unchanged*/) {
  if (!file_) {
    writeToStandardOutput(std::string(line) + '\n');
    return;
  }
  // A failed write is kept in error() and reported by commit(); the game plays on.
  if (file_->error().empty()) {
    file_->write(std::string(line) + '\n');
  }
}

void NarrationTranscript::handedOver() {
  if (!file_ && standardOutputIsATerminal()) {
    writeToStandardOutput(kClearTerminal);
  }
}

}  // namespace grelvin
