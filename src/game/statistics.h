#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "game/puzzle_state.h"

namespace grelvin {

// A round's source as the statistics name it: "built-in" (or "list " and the list's name, when
// `listName` is not empty) for the one-player pick, "two-player", "today's puzzle",
// "challenges". Each keeps statistics of its own.
std::string sourceName(PuzzleSource source, std::string_view listName = {});

// A won game takes 0 to 9 misses (an allowance is at most 10 guesses).
inline constexpr std::size_t kMissCounts = 10;

struct SourceStatistics {
  std::uint64_t played = 0;
  std::uint64_t won = 0;
  std::uint64_t currentStreak = 0;
  std::uint64_t bestStreak = 0;
  // How many won games took 0, 1, ... 9 misses.
  std::array<std::uint64_t, kMissCounts> winsByMisses{};
  friend bool operator==(const SourceStatistics&, const SourceStatistics&) = default;
};

// The player's statistics, by source name.
struct Statistics {
  std::map<std::string, SourceStatistics, std::less<>> bySource;

  // A finished round: won or lost, and how many misses it took.
  void recordRound(const std::string& source, bool won, int misses);
  friend bool operator==(const Statistics&, const Statistics&) = default;
};

// The statistics as the file holds them: a first line naming the format, then one line a
// source: its name, then played, won, current and best streak and the wins by misses, separated
// by tabs.
std::string statisticsText(const Statistics& statistics);
// The most a statistics file holds; a larger one is damaged.
inline constexpr std::size_t kLargestStatisticsBytes = std::size_t{1} << 20;

// The statistics of a file's text; nullopt when the text is not such a file or is larger than
// kLargestStatisticsBytes (damaged). An empty text holds no statistics.
std::optional<Statistics> readStatisticsText(std::string_view text);

// Whether the text is a statistics file of a later format than this game's (not damaged: the
// newer game that wrote it reads it).
bool writtenByNewerGame(std::string_view text);

// The statistics as a small table for a terminal, one row a source.
std::string statisticsTable(const Statistics& statistics);

}  // namespace grelvin
