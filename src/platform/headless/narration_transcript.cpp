/*
 * Passes narration lines on to standard output, flushing after each, or gathers them in memory
 * until write() puts them in a file.
 */
#include "platform/headless/narration_transcript.h"

#include <cstdio>

#include "platform/headless/output_file.h"

namespace grelvin {
namespace {

constexpr std::string_view kCutLine = "(The narration stops here: it grew too long to keep.)\n";

}  // namespace

void NarrationTranscript::narrate(std::string_view line) {
  if (toStandardOutput()) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    return;
  }
  if (cut_) {
    return;
  }
  // Counts the closing line in advance, so that it still fits within kMostBytes whenever the cut
  // comes.
  if (kept_.size() + line.size() + 1 + kCutLine.size() > kMostBytes) {
    kept_ += kCutLine;
    cut_ = true;
    return;
  }
  kept_ += line;
  kept_ += '\n';
}

std::string NarrationTranscript::write() const {
  return toStandardOutput() ? std::string() : writeFileAtomically(path_, kept_);
}

}  // namespace grelvin
