#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "platform/narration_relay.h"

namespace grelvin {

// The narration as text, one line each: to standard output as the lines come ("-"), or kept and
// written to a file whole at the end of the run, like the other outputs.
class NarrationTranscript final : public NarrationListener {
 public:
  explicit NarrationTranscript(std::string path) : path_(std::move(path)) {}

  void narrate(std::string_view line) override;
  // Writes the file (nothing for "-"): "" on success, else the reason.
  std::string write() const;

  // A transcript kept for a file stops growing here; a run that long says so in its last line.
  static constexpr std::size_t kMostBytes = 64 * 1024 * 1024;

 private:
  bool toStandardOutput() const { return path_ == "-"; }

  std::string path_;
  std::string kept_;
  bool cut_ = false;
};

}  // namespace grelvin
