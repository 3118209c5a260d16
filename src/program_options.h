#pragma once

#include <optional>
#include <string>

#include "platform/sdl/sdl_options.h"

namespace grelvin {

// Everything the command line can ask for.
struct ProgramOptions {
  SdlOptions window;
  bool headless = false;
  std::string keys;
  std::string keysFile;
  std::optional<double> untilSeconds;
  double clockSeconds = 43200.0;
  std::string screenshotPath;
  std::string textDumpPath;
};

// The options, or the status to exit with at once: 0 after --help or --version (printed to
// standard output), 2 after a bad command line (the message on standard error).
struct CommandLine {
  ProgramOptions options;
  std::optional<int> exitNow;
};

inline constexpr int kBadUsageStatus = 2;

CommandLine readCommandLine(int argc, char** argv);

}  // namespace grelvin
