#pragma once

#include <cstdint>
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
  // The time of day at the start; without --clock, the key script's or noon.
  std::optional<double> clockSeconds;
  std::string screenshotPath;
  std::string textDumpPath;
  // What the one-player game picks from: the built-in ten, or the list named by --puzzles.
  PuzzleList onePlayerPuzzles;
  // The file the list was read from; "" for the built-in ten.
  std::string puzzlesFile;
  // --puzzles as given; empty for the built-in ten.
  std::string puzzlesNameOrPath;
  // Where the session's keys go when it ends, as a key script (--save-keys).
  std::string saveKeysPath;
  // --stats: print the statistics and end.
  bool showStatistics = false;
  // --stats-file: the statistics file instead of the player's; a headless run counts only here.
  std::string statisticsFile;
  std::string recordPath;
  GifScale recordScale;
  // Narration: to a file, or "-" for standard output; "" for none.
  std::string narrationPath;
  bool speak = false;
  bool holdMessages = false;
  // --high-contrast: the menu and the credits in their high-contrast colours.
  bool highContrast = false;
  // --challenge: the code as typed; the run opens with its puzzle when it reads well.
  std::optional<std::string> challengeCode;
  // --daily: the run opens with today's puzzle.
  bool daily = false;
  // --date: the headless clock's date at the start, as a day number.
  std::optional<std::int64_t> startDayNumber;
};

// The options, or the status to exit with at once: 0 after --help, --version or
// --make-challenge (printed to standard output), 2 after a puzzle --make-challenge refuses, a bad
// command line or a --puzzles list that cannot be used (the messages on standard error). The list
// is read here, before any window opens.
struct CommandLine {
  ProgramOptions options;
  std::optional<int> exitNow;
};

inline constexpr int kBadUsageStatus = 2;

CommandLine readCommandLine(int argc, char** argv);

// The one-player puzzles of a --puzzles file or name (a key script may name one); nullopt, the
// faults written on standard error, when the list cannot be used.
std::optional<PuzzleList> loadOnePlayerPuzzles(const std::string& nameOrPath);

}  // namespace grelvin
