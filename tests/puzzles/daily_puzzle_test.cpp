#include "puzzles/daily_puzzle.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/calendar.h"
#include "puzzles/puzzle_list_file.h"

namespace grelvin {
namespace {

TEST(DailyPuzzle, TheBuiltInListIsTheShippedGeneralList) {
  const LoadedPuzzleList shipped =
      loadPuzzleList(GRELVIN_SOURCE_DIR "/data/puzzles/general.txt", {});
  // A list with faults would make the comparison pointless, so the test ends here. Editing
  // general.txt without the built-in copy fails on the next line.
  ASSERT_TRUE(shipped.messages.empty());
  EXPECT_EQ(generalPuzzles(), shipped.puzzles);
}

TEST(DailyPuzzle, ConsecutiveDatesGoThroughTheWholeListBeforeAnyComesBack) {
  const PuzzleList& puzzles = generalPuzzles();
  // The number is also the length of the cycle below, so it must change with the list.
  ASSERT_EQ(puzzles.size(), 456U);
  // From any first day, and across the start of the order and the turn of a year.
  for (const std::int64_t first :
       {dayNumberOf({2026, 1, 1}), dayNumberOf({2026, 12, 21}), dayNumberOf({1999, 6, 30})}) {
    std::set<std::string> seen;
    std::set<int> guesses;
    for (std::int64_t day = first; day < first + 456; ++day) {
      const DailyPuzzle daily = dailyPuzzle(puzzles, day);
      // The key joins answer and category, so one word under two categories counts twice.
      seen.insert(daily.puzzle.answer + "/" + daily.puzzle.category);
      guesses.insert(daily.guesses);
    }
    EXPECT_EQ(seen.size(), 456U) << isoDate(first);
    EXPECT_EQ(guesses, (std::set<int>{5, 6, 7, 8, 9, 10}));
    // One full cycle later the puzzle returns; the allowance is not compared.
    EXPECT_EQ(dailyPuzzle(puzzles, first + 456).puzzle, dailyPuzzle(puzzles, first).puzzle);
  }
}

TEST(DailyPuzzle, TheSameDateGivesTheSamePuzzleAndNeighboursDiffer) {
  const std::int64_t day = dayNumberOf({2026, 12, 21});
  const DailyPuzzle today = dailyPuzzle(generalPuzzles(), day);
  EXPECT_EQ(dailyPuzzle(generalPuzzles(), day).puzzle, today.puzzle);
  EXPECT_EQ(dailyPuzzle(generalPuzzles(), day).guesses, today.guesses);
  EXPECT_NE(dailyPuzzle(generalPuzzles(), day + 1).puzzle, today.puzzle);
  // The order is shuffled, not the list's own.
  EXPECT_NE(dailyPuzzle(generalPuzzles(), dayNumberOf({2026, 1, 1})).puzzle, generalPuzzles()[0]);
}

// The pinned table every build checks: tests/data/daily_puzzles.tsv.
TEST(DailyPuzzle, IsThePinnedTablesForItsDates) {
  std::ifstream table(GRELVIN_SOURCE_DIR "/tests/data/daily_puzzles.tsv");
  ASSERT_TRUE(table.is_open());
  int dates = 0;
  for (std::string line; std::getline(table, line);) {
    if (line.empty() || line.front() == '#') {
      continue;
    }
    std::istringstream fields(line);
    std::string date;
    std::string answer;
    std::string category;
    std::string guesses;
    ASSERT_TRUE(std::getline(fields, date, '\t') && std::getline(fields, answer, '\t') &&
                std::getline(fields, category, '\t') && std::getline(fields, guesses))
        << line;
    const std::optional<std::int64_t> day = parseIsoDate(date);
    ASSERT_TRUE(day) << line;
    const DailyPuzzle daily = dailyPuzzle(generalPuzzles(), *day);
    EXPECT_EQ(daily.puzzle.answer, answer) << date;
    EXPECT_EQ(daily.puzzle.category, category) << date;
    EXPECT_EQ(std::to_string(daily.guesses), guesses) << date;
    ++dates;
  }
  EXPECT_GE(dates, 6);
}

TEST(DailyPuzzle, TheResultLineSaysTheDateTheOutcomeAndTheMisses) {
  const std::int64_t day = dayNumberOf({2026, 12, 21});
  EXPECT_EQ(dailyResultLine(day, RoundOutcome::Won, 2, 7),
            "Grel Vin 2026-12-21: won with 2 misses of 7 guesses");
  EXPECT_EQ(dailyResultLine(day, RoundOutcome::Won, 1, 5),
            "Grel Vin 2026-12-21: won with 1 miss of 5 guesses");
  EXPECT_EQ(dailyResultLine(day, RoundOutcome::Won, 0, 9),
            "Grel Vin 2026-12-21: won with 0 misses of 9 guesses");
  EXPECT_EQ(dailyResultLine(day + 11, RoundOutcome::Lost, 10, 10),
            "Grel Vin 2027-01-01: lost with 10 misses of 10 guesses");
}

PuzzleList shippedList(const std::string& name) {
  const LoadedPuzzleList list = loadPuzzleList(name, {GRELVIN_SOURCE_DIR "/data/puzzles"});
  EXPECT_EQ(list.messages, std::vector<std::string>{});
  return list.puzzles;
}

// Everyone playing today's German puzzle on one date gets the same one, and each language (and
// the general list) has a puzzle of its own that day.
TEST(DailyPuzzle, ADateGivesEachLanguageItsOwnPuzzle) {
  const std::int64_t day = dayNumberOf({2026, 12, 21});
  std::set<std::string> answers = {dailyPuzzle(generalPuzzles(), day).puzzle.answer};
  for (const PuzzleLanguage& language : kPuzzleLanguages) {
    const PuzzleList puzzles = shippedList(std::string(language.code));
    const DailyPuzzle today = dailyPuzzle(puzzles, day);
    EXPECT_EQ(dailyPuzzle(shippedList(std::string(language.code)), day).puzzle, today.puzzle)
        << language.code;
    EXPECT_NE(dailyPuzzle(puzzles, day + 1).puzzle, today.puzzle) << language.code;
    EXPECT_TRUE(answers.insert(today.puzzle.answer).second) << language.code;
  }
}

TEST(DailyPuzzle, TheResultLineInALanguageNamesIt) {
  const std::int64_t day = dayNumberOf({2026, 12, 21});
  EXPECT_EQ(dailyResultLine(day, RoundOutcome::Won, 2, 7, puzzleLanguage("de")),
            "Grel Vin 2026-12-21 in German: won with 2 misses of 7 guesses");
  EXPECT_EQ(dailyResultLine(day, RoundOutcome::Lost, 6, 6, puzzleLanguage("pt")),
            "Grel Vin 2026-12-21 in Portuguese: lost with 6 misses of 6 guesses");
}

}  // namespace
}  // namespace grelvin
