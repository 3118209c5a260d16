#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/files/output_file.h"
#include "platform/narration.h"

namespace grelvin {

// The narration as text, one line each: to standard output as the lines come ("-"), or into a
// file that is put in place whole at the end of the run, like the other outputs (OutputFile).
// A reader of standard output that goes away ends the narration, said once on standard error;
// the game plays on. On a terminal the handover to the solver clears the screen and its
// scrollback, so that the solver cannot read the answer there; a file keeps every line.
class NarrationTranscript final : public NarrationListener {
 public:
  explicit NarrationTranscript(const std::string& path);

  // Why the file cannot be written; "" while all is well (always for standard output).
  std::string error() const { return file_ ? file_->error() : std::string(); }

  void narrate(std::string_view line, bool unchanged) override;
  void handedOver() override;
  // Puts the file in place (nothing to do for standard output): "" on success, else the reason.
  std::string commit() { return file_ ? file_->commit() : std::string(); }

 private:
  void writeToStandardOutput(std::string_view text);

  std::unique_ptr<OutputFile> file_;  // null for standard output
  bool readerGone_ = false;
};

}  // namespace grelvin
