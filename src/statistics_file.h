#pragma once

#include <optional>
#include <string>

#include "game/statistics.h"

namespace grelvin {

// The player's statistics file: $XDG_STATE_HOME/grelvin/statistics, by default
// ~/.local/state/grelvin/statistics; "" when neither variable gives a whole path.
std::string defaultStatisticsPath();

// One statistics file, shared by every game that runs at the same time: each round is added
// under a lock, to the file as it is then, and the file is written whole through a temporary
// file, so that no count is lost and a crash leaves the old file.
class StatisticsFile {
 public:
  explicit StatisticsFile(std::string path) : path_(std::move(path)) {}

  // Adds a round. A damaged file is kept aside (its name and ".damaged-" and the time) and
  // counting starts anew; a file that cannot be read is left alone and nothing is counted.
  // Returns what to say on standard error, each kind of trouble once; "" when all went well.
  std::string addRound(const std::string& source, bool won, int misses);

  // The statistics as the file holds them; nullopt with `problem` filled when it cannot be read
  // or is damaged (then left as it is).
  std::optional<Statistics> read(std::string& problem) const;

  const std::string& path() const { return path_; }

 private:
  std::string say(const std::string& message);

  std::string path_;
  std::string said_;
};

}  // namespace grelvin
