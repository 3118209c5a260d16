/*
 * Counts finished rounds per puzzle source and turns those counts into stored text, back again,
 * and into a table for people. A source's name is the key: sourceName builds one from where a
 * puzzle came from, and recordRound adds a round under it. statisticsText and readStatisticsText
 * share one line layout, so a change to the order or number of fields has to be made in both. The
 * reader accepts a text as a whole or not at all. Everything here works on strings in memory;
 * reading and writing storage is left to the caller.
 */
#include "game/statistics.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <vector>

#include "platform/shown_text.h"

namespace grelvin {
namespace {

// kFormatLine has to stay kFormatStart followed by kFormat: the reader compares the whole line,
// while writtenByNewerGame parses the number after the start.
constexpr std::string_view kFormatStart = "grelvin statistics ";
constexpr std::uint64_t kFormat = 1;
constexpr std::string_view kFormatLine = "grelvin statistics 1";
// The counts of a line after its name: played, won, two streaks, the wins by misses.
constexpr std::size_t kCountsPerLine = 4 + kMissCounts;
// A name longer than this is not one the game writes.
constexpr std::size_t kLongestName = 4096;

// Keeps empty parts, so "a\t\tb" gives "a", "" and "b", and an empty text gives one empty part;
// the result therefore has a front element. The parts are views into the text and last no longer
// than it does.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (true) {
    const std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) {
      return parts;
    }
    text.remove_prefix(at + 1);
  }
}

// The whole text must be decimal digits: "12" gives 12, while "", "-1", "12x" and a number beyond
// 64 bits give nothing.
std::optional<std::uint64_t> countOf(std::string_view text) {
  std::uint64_t count = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return count;
}

// Names are one line without tabs: anything else is written as '?'.
std::string cleanName(std::string_view name) {
  // The cut matches the reader's limit on names; a longer one would make it refuse the entire
  // text.
  std::string clean(name.substr(0, kLongestName));
  std::replace_if(
      clean.begin(), clean.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, '?');
  return clean;
}

// A count at its largest stays there: it never wraps back to zero.
void countOne(std::uint64_t& count) {
  if (count < std::numeric_limits<std::uint64_t>::max()) {
    ++count;
  }
}

}  // namespace

std::string sourceName(PuzzleSource source, std::string_view listName) {
  switch (source) {
    case PuzzleSource::OnePlayerPick:
      // The "list " prefix keeps a list that is itself named "challenges" apart from the fixed
      // source names.
      return listName.empty() ? "built-in" : "list " + cleanName(listName);
    case PuzzleSource::TwoPlayerEntry:
      return "two-player";
    case PuzzleSource::Daily:
      return "today's puzzle";
    case PuzzleSource::Challenge:
      return "challenges";
  }
  return "built-in";
}

// Won, won, lost, won leaves played 4, won 3, current streak 1 and best streak 2. A name's first
// round creates its entry.
void Statistics::recordRound(const std::string& source, bool won, int misses) {
  SourceStatistics& counts = bySource[cleanName(source)];
  countOne(counts.played);
  if (won) {
    // The wins by misses add up to the wins: both stop when the wins do.
    if (counts.won < std::numeric_limits<std::uint64_t>::max()) {
      ++counts.won;
      // Misses outside the slots go to the nearest one, so a win is still counted and the sum
      // stays equal to the wins.
      ++counts.winsByMisses[static_cast<std::size_t>(
          std::clamp(misses, 0, static_cast<int>(kMissCounts) - 1))];
    }
    countOne(counts.currentStreak);
    counts.bestStreak = std::max(counts.bestStreak, counts.currentStreak);
  } else {
    counts.currentStreak = 0;
  }
}

std::string statisticsText(const Statistics& statistics) {
  std::string text(kFormatLine);
  text += '\n';
  for (const auto& [name, counts] : statistics.bySource) {
    text += name;
    for (const std::uint64_t count :
         {counts.played, counts.won, counts.currentStreak, counts.bestStreak}) {
      text.append(1, '\t').append(std::to_string(count));
    }
    for (const std::uint64_t wins : counts.winsByMisses) {
      text.append(1, '\t').append(std::to_string(wins));
    }
    text += '\n';
  }
  return text;
}

// An empty text means no rounds yet and gives empty statistics; nullopt means the text is not
// valid, so a caller can tell the two apart.
std::optional<Statistics> readStatisticsText(std::string_view text) {
  Statistics statistics;
  if (text.empty()) {
    return statistics;
  }
  if (text.size() > kLargestStatisticsBytes || !text.ends_with('\n')) {
    return std::nullopt;
  }
  // Without this, the final newline would yield an extra empty line, which fails the field check
  // below.
  text.remove_suffix(1);
  const std::vector<std::string_view> lines = split(text, '\n');
  if (lines.front() != kFormatLine) {
    return std::nullopt;
  }
  for (std::size_t index = 1; index < lines.size(); ++index) {
    const std::vector<std::string_view> fields = split(lines[index], '\t');
    // A repeated name is refused because emplace would silently keep the first line and drop the
    // second.
    if (fields.size() != 1 + kCountsPerLine || fields[0].empty() ||
        fields[0].size() > kLongestName || statistics.bySource.contains(fields[0])) {
      return std::nullopt;
    }
    std::array<std::uint64_t, kCountsPerLine> counts{};
    for (std::size_t field = 0; field < kCountsPerLine; ++field) {
      const std::optional<std::uint64_t> count = countOf(fields[field + 1]);
      if (!count) {
        return std::nullopt;
      }
      counts[field] = *count;
    }
    SourceStatistics source{counts[0], counts[1], counts[2], counts[3], {}};
    std::copy(counts.begin() + 4, counts.end(), source.winsByMisses.begin());
    std::uint64_t wins = 0;
    for (const std::uint64_t byMisses : source.winsByMisses) {
      // Tested before adding, since an unsigned sum that wrapped round could happen to equal the
      // stored wins.
      if (byMisses > std::numeric_limits<std::uint64_t>::max() - wins) {
        return std::nullopt;
      }
      wins += byMisses;
    }
    // Counts that cannot come from games.
    if (source.won > source.played || source.bestStreak > source.won ||
        source.currentStreak > source.bestStreak || wins != source.won) {
      return std::nullopt;
    }
    statistics.bySource.emplace(std::string(fields[0]), source);
  }
  return statistics;
}

// Looks at the first line alone, so it can recognise a later format whose other lines
// readStatisticsText would reject: "grelvin statistics 2" gives true, "grelvin statistics 1"
// false.
bool writtenByNewerGame(std::string_view text) {
  if (!text.starts_with(kFormatStart)) {
    return false;
  }
  text.remove_prefix(kFormatStart.size());
  const std::string_view number = text.substr(0, text.find('\n'));
  const std::optional<std::uint64_t> format = countOf(number);
  return format && *format > kFormat;
}

std::string statisticsTable(const Statistics& statistics) {
  if (statistics.bySource.empty()) {
    return "No games played yet.\n";
  }
  // A name may come from a list's name or a file made elsewhere: what does not print is named,
  // never sent to the terminal.
  std::map<std::string_view, std::string> shownNames;
  std::size_t nameWidth = std::string_view("source").size();
  for (const auto& [name, counts] : statistics.bySource) {
    // Widths are measured on the shown form, which can differ in length from the stored name.
    const std::string& shown = shownNames[name] = shownExcerpt(name, kLongestName);
    nameWidth = std::max(nameWidth, shown.size());
  }
  const auto row = [nameWidth](std::string_view name, const std::array<std::string, 4>& counts,
                               std::string_view misses) {
    constexpr std::size_t kCountWidth = 8;
    std::string line(name);
    // The subtraction cannot go below zero: nameWidth is at least the length of "source" and of
    // every shown name.
    line.append(nameWidth - name.size(), ' ');
    for (const std::string& count : counts) {
      // One space always separates the columns: "12" gets 7 spaces, and a count of 8 or more
      // digits gets 1 and pushes the rest of its row to the right.
      line.append(1 + (count.size() < kCountWidth ? kCountWidth - count.size() : 0), ' ');
      line += count;
    }
    return line.append("  ").append(misses).append("\n");
  };
  std::string table = row("source", {"played", "won", "streak", "best"}, "wins by misses 0-9");
  for (const auto& [name, counts] : statistics.bySource) {
    std::string misses;
    for (const std::uint64_t wins : counts.winsByMisses) {
      misses.append(misses.empty() ? "" : " ").append(std::to_string(wins));
    }
    table += row(shownNames[name],
                 {std::to_string(counts.played), std::to_string(counts.won),
                  std::to_string(counts.currentStreak), std::to_string(counts.bestStreak)},
                 misses);
  }
  return table;
}

}  // namespace grelvin
