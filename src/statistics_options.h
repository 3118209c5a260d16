#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace grelvin {

// What the command line asked of the statistics.
struct StatisticsOptions {
  // --stats: print the statistics and end.
  bool show = false;
  // --stats-file: the statistics file instead of the player's; a headless run counts only here.
  std::string file;
};

// The statistics' options, read into `options`. Returns those a run without a window refuses.
std::vector<CLI::Option*> addStatisticsOptions(CLI::App& app, StatisticsOptions& options);

// --stats: the statistics as a table on standard output, or the problem on standard error. The
// status to exit with.
int printStatistics(const StatisticsOptions& options);

}  // namespace grelvin
