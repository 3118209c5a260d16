#pragma once

#include <optional>
#include <string>

#include "platform/headless/gif_recorder.h"
#include "platform/sdl/sdl_options.h"
#include "puzzles/puzzle_list.h"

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
  // What the one-player game picks from: the built-in ten, or the list named by --puzzles.
  PuzzleList onePlayerPuzzles;
  // The file the list was read from; "" for the built-in ten.
  std::string puzzlesFile;
  std::string recordPath;
  GifScale recordScale;
};

// The options, or the status to exit with at once: 0 after --help or --version (printed to
// standard output), 2 after a bad command line or a --puzzles list that cannot be used (the
// messages on standard error). The list is read here, before any window opens.
struct CommandLine {
  ProgramOptions options;
  std::optional<int> exitNow;
};

inline constexpr int kBadUsageStatus = 2;

CommandLine readCommandLine(int argc, char** argv);

}  // namespace grelvin
