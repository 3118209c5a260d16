#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

#include "puzzles/puzzle_list.h"

namespace grelvin {

// What the command line asked of the run itself: the one-player list and the saved session.
struct RunOptions {
  // --puzzles as given; nullopt for the built-in ten.
  std::optional<std::string> puzzles;
  // Where the session's keys go when it ends, as a key script (--save-keys).
  std::string saveKeysPath;
};

void addRunOptions(CLI::App& app, RunOptions& options);

// A one-player list as a run plays it.
struct OnePlayerList {
  PuzzleList puzzles;
  // The file read; "" for the built-in ten.
  std::string file;
  // --puzzles (or a key script's {puzzles}) as given; "" for the built-in ten.
  std::string nameOrPath;
};

// The list named by `nameOrPath` (--puzzles, or a key script's), or the built-in ten for none;
// nullopt, the faults written on standard error, when it cannot be used. With `verbose`, says
// which file a name stood for.
std::optional<OnePlayerList> loadOnePlayerList(const std::optional<std::string>& nameOrPath,
                                               bool verbose = false);

}  // namespace grelvin
