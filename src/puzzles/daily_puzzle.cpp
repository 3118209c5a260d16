#include "puzzles/daily_puzzle.h"

#include <numeric>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/calendar.h"
#include "platform/codepage437.h"
#include "puzzles/general_list.h"

namespace grelvin {
namespace {

// The first day of the shuffled order; any date before or after it has its place too.
constexpr std::int64_t kFirstDay = dayNumberOf({2026, 1, 1});
constexpr std::uint64_t kShuffleSeed = 0x4772656C56696E21u;
constexpr std::uint64_t kGuessesSeed = 0x6775657373657321u;

// SplitMix64: the same numbers from the same seed on every computer and in every browser.
std::uint64_t mixed(std::uint64_t value) {
  value += 0x9E3779B97F4A7C15u;
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9u;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBu;
  return value ^ (value >> 31);
}

// The fixed order of the days, a Fisher-Yates shuffle of the list's places.
std::vector<std::size_t> dayOrder(std::size_t count) {
  std::vector<std::size_t> order(count);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::uint64_t state = kShuffleSeed;
  for (std::size_t last = count; last > 1; --last) {
    state = mixed(state);
    std::swap(order[last - 1], order[static_cast<std::size_t>(state % last)]);
  }
  return order;
}

std::int64_t floorModulo(std::int64_t value, std::int64_t divisor) {
  const std::int64_t rest = value % divisor;
  return rest < 0 ? rest + divisor : rest;
}

}  // namespace

// The built-in list is the shipped file, which the tests hold to the list reader's rules; this
// only takes its lines apart (the whole reader, with its messages, would double the page's
// download).
const PuzzleList& generalPuzzles() {
  static const PuzzleList puzzles = [] {
    PuzzleList list;
    std::string_view text = generalListText();
    constexpr std::string_view kBlanks = " \t\r";
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
      const std::size_t wordStart = line.find_first_not_of(kBlanks);
      if (wordStart == std::string_view::npos || line[wordStart] == '#') {
        continue;
      }
      line.remove_prefix(wordStart);
      line = line.substr(0, line.find_last_not_of(kBlanks) + 1);
      const std::size_t wordEnd = line.find_first_of(kBlanks);
      const std::size_t categoryStart = line.find_first_not_of(kBlanks, wordEnd);
      if (wordEnd == std::string_view::npos || categoryStart == std::string_view::npos) {
        throw std::logic_error("the built-in general list has a line without a category");
      }
      list.push_back(puzzleFromAnswer(cp437FromUtf8(line.substr(0, wordEnd)).value_or(""),
                                      cp437FromUtf8(line.substr(categoryStart)).value_or("")));
    }
    return list;
  }();
  return puzzles;
}

DailyPuzzle dailyPuzzle(const PuzzleList& puzzles, std::int64_t dayNumber) {
  if (puzzles.empty()) {
    throw std::invalid_argument("today's puzzle needs at least one puzzle");
  }
  const auto count = static_cast<std::int64_t>(puzzles.size());
  const auto place = static_cast<std::size_t>(floorModulo(dayNumber - kFirstDay, count));
  const std::size_t index = dayOrder(puzzles.size())[place];
  const std::uint64_t draw = mixed(kGuessesSeed ^ static_cast<std::uint64_t>(dayNumber));
  const int guesses =
      kSmallestAllowance + static_cast<int>(draw % (kLargestAllowance - kSmallestAllowance + 1));
  return {puzzles[index], guesses};
}

std::optional<PuzzleLanguage> puzzleLanguage(std::string_view listName) {
  for (const PuzzleLanguage& language : kPuzzleLanguages) {
    if (language.code == listName) {
      return language;
    }
  }
  return std::nullopt;
}

std::string dailyResultLine(std::int64_t dayNumber, RoundOutcome outcome, int misses, int guesses,
                            std::optional<PuzzleLanguage> language) {
  const std::string inLanguage = language ? " in " + std::string(language->name) : "";
  return "Grel Vin " + isoDate(dayNumber) + inLanguage + ": " +
         (outcome == RoundOutcome::Won ? "won" : "lost") + " with " + std::to_string(misses) +
         (misses == 1 ? " miss" : " misses") + " of " + std::to_string(guesses) + " guesses";
}

}  // namespace grelvin
