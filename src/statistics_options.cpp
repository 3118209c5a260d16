/*
 * Binds the statistics flags to a caller-owned struct that CLI11 fills during parsing, so it must
 * outlive the parse; the printing step then reads the file chosen there.
 */
#include "statistics_options.h"

#include <iostream>
#include <optional>

#include "game/statistics.h"
#include "platform/option_checks.h"
#include "statistics_file.h"

namespace grelvin {

std::vector<CLI::Option*> addStatisticsOptions(CLI::App& app, StatisticsOptions& options) {
  auto* stats =
      app.add_flag("--stats", options.show, "Print the statistics of the games played, and end");
  app.add_option("--stats-file", options.file,
                 "Keep the statistics in FILE (a headless run keeps them only there)")
      ->transform(fileNameCheck())
      ->type_name("FILE");
  // `--stats-file` is left out because a headless run accepts it.
  return {stats};
}

int printStatistics(const StatisticsOptions& options) {
  // An empty name means no `--stats-file` was given, so the player's own file is read.
  const StatisticsFile file(options.file.empty() ? defaultStatisticsPath() : options.file);
  std::string problem;
  const std::optional<Statistics> statistics = file.read(problem);
  if (!statistics) {
    std::cerr << "grelvin: " << problem << '\n';
    return 1;
  }
  std::cout << statisticsTable(*statistics);
  return 0;
}

}  // namespace grelvin
