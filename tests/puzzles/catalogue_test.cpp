/*
 * Checks the built-in puzzles by comparing whole PuzzleState values, so an unexpected change to
 * any compared field fails too. The first test builds each expected state from the table; the
 * second builds its own with loadBuiltinPuzzle and repeats the random draws from the same seed.
 * Puzzle numbers and letter positions count from 1, table and string indices from 0.
 */
#include "puzzles/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "platform/random.h"
#include "support/scripted_run.h"

namespace grelvin {
namespace {

struct ExpectedPuzzle {
  const char* category;
  const char* answer;
  // For each position, how often its letter occurs in the whole answer: both s of "skittles" have
  // 2.
  std::vector<float> occurrences;
};

// The order is part of the check: the entry at index 0 is puzzle number 1.
const std::array<ExpectedPuzzle, kBuiltinPuzzleCount> kExpected{{
    {"Kitchen Furniture", "cabinet", {1, 1, 1, 1, 1, 1, 1}},
    {"You're lookin at it..", "computer", {1, 1, 1, 1, 1, 1, 1, 1}},
    {"9th Wonder Of World", "vorst", {1, 1, 1, 1, 1}},
    {"Wrestler", "bloamsikam", {1, 1, 1, 2, 2, 1, 1, 1, 2, 2}},
    {"Popular Name", "michael", {1, 1, 1, 1, 1, 1, 1}},
    {"Video Game Series", "zelda", {1, 1, 1, 1, 1}},
    {"Movie Series", "rocky", {1, 1, 1, 1, 1}},
    {"Everything...", "universe", {1, 1, 1, 1, 2, 1, 1, 2}},
    {"Candy", "skittles", {2, 1, 1, 2, 2, 1, 1, 2}},
    {"Tissues", "kleenex", {1, 1, 3, 3, 1, 3, 1}},
}};

TEST(Catalogue, EachEntryLoadsItsAnswerCountsAndShownTailAndNothingElse) {
  for (int number = 1; number <= kBuiltinPuzzleCount; ++number) {
    const ExpectedPuzzle& entry = kExpected[static_cast<std::size_t>(number - 1)];
    SCOPED_TRACE(entry.category);
    PuzzleState state;
    resetGameState(state);
    state.guessesLeft = 7;  // left alone by the load
    loadBuiltinPuzzle(state, number);

    const std::string answer = entry.answer;
    const int count = static_cast<int>(answer.size());
    PuzzleState expected;
    resetGameState(expected);
    expected.guessesLeft = 7;
    expected.letterCount = static_cast<float>(count);
    expected.category = entry.category;
    for (int p = 1; p <= kPositionCount; ++p) {
      if (p <= count) {
        expected.letter(p) = answer.substr(static_cast<std::size_t>(p - 1), 1);
        expected.occurrencesAt(p) = entry.occurrences[static_cast<std::size_t>(p - 1)];
      } else {
        // Positions past the answer must be marked revealed: for "vorst", those from 6 on.
        expected.isRevealed(p) = true;
      }
    }
    EXPECT_EQ(state, expected);
    // The counts are what the answer says: how many positions hold each letter.
    for (int p = 1; p <= count; ++p) {
      const auto letter = answer[static_cast<std::size_t>(p - 1)];
      EXPECT_EQ(state.occurrencesAt(p),
                static_cast<float>(std::count(answer.begin(), answer.end(), letter)));
    }
  }
}

TEST(Catalogue, PickSeedsFromTheTimeOfDayThenDrawsNumberThenAllowance) {
  std::set<std::string> categories;
  std::set<float> allowances;
  for (int minute = 0; minute < 400; ++minute) {
    // Times 61 seconds apart, from 30000 to 54339, give 400 different seeds.
    const double clockSeconds = 30000.0 + minute * 61.0;
    ScriptedRun run("", std::nullopt, clockSeconds);
    PuzzleState state;
    resetGameState(state);
    pickOnePlayerPuzzle(run.services, state);

    RandomSource random;
    random.seed(clockSeconds);
    // Must be drawn before the allowance, as both come from one sequence. A draw of 0.37 gives
    // floor(3.7) + 1, puzzle 4.
    const int number = static_cast<int>(std::floor(random.next() * 10)) + 1;
    // The floor is 0 to 5, so the allowance is 5 to 10.
    const float allowance = static_cast<float>(std::floor(random.next() * 6) + 5);
    PuzzleState expected;
    resetGameState(expected);
    loadBuiltinPuzzle(expected, number);
    expected.guessesLeft = allowance;
    ASSERT_EQ(state, expected) << "clock " << clockSeconds;
    categories.insert(state.category);
    allowances.insert(state.guessesLeft);
  }
  // Shows that the seeds reached all ten puzzles and, below, all six allowances.
  EXPECT_EQ(categories.size(), 10U);
  EXPECT_EQ(allowances, (std::set<float>{5, 6, 7, 8, 9, 10}));
}

}  // namespace
}  // namespace grelvin
