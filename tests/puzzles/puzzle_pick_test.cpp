// The one-player pick from a puzzle list: the same random source, seed and draws as the pick from
// the built-in ten, each entry equally likely.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/round.h"
#include "platform/codepage437.h"
#include "platform/random.h"
#include "puzzles/catalogue.h"
#include "puzzles/daily_puzzle.h"
#include "puzzles/puzzle_list.h"
#include "puzzles/puzzle_list_file.h"
#include "screens/outcome_sequences.h"
#include "support/scripted_run.h"
#include "support/text_checks.h"

namespace grelvin {
namespace {

// Made-up words "pickaaa", "pickaab", ...: distinct, seven letters each.
PuzzleList madeUpPuzzles(int count) {
  // The index is written as three digits in base 26, with a for 0: index 27 is 0, 1, 1 and gives
  // "pickabb". Words stay distinct up to 26 * 26 * 26 = 17,576 entries, and the category carries
  // the index, so it names the entry too.
  PuzzleList puzzles;
  for (int index = 0; index < count; ++index) {
    std::string word = "pick";
    for (int place = 2; place >= 0; --place) {
      word += static_cast<char>('a' + (index / static_cast<int>(std::pow(26, place))) % 26);
    }
    puzzles.push_back(puzzleFromAnswer(word, "Entry " + std::to_string(index)));
  }
  return puzzles;
}

// Builds a new run and a reset state on each call, so a result depends on the clock and the list
// and not on earlier picks.
PuzzleState pickAt(double clockSeconds, const PuzzleList& puzzles) {
  ScriptedRun run("", std::nullopt, clockSeconds);
  PuzzleState state;
  resetGameState(state);
  pickOnePlayerPuzzle(run.services, state, puzzles);
  return state;
}

TEST(PuzzlePick, TheBuiltInListPicksExactlyAsTheBuiltInGame) {
  for (int minute = 0; minute < 200; ++minute) {
    const double clockSeconds = 1000.0 + minute * 59.5;
    ScriptedRun run("", std::nullopt, clockSeconds);
    PuzzleState builtin;
    resetGameState(builtin);
    // The form without a list is the reference; the form with one must give an equal state for
    // each of the 200 times.
    pickOnePlayerPuzzle(run.services, builtin);
    ASSERT_EQ(pickAt(clockSeconds, builtinPuzzles()), builtin) << "clock " << clockSeconds;
  }
}

TEST(PuzzlePick, SeedsFromTheTimeOfDayThenDrawsTheEntryThenTheAllowance) {
  const PuzzleList puzzles = madeUpPuzzles(37);
  for (int step = 0; step < 100; ++step) {
    const double clockSeconds = 20000.0 + step * 7.25;
    RandomSource random;
    random.seed(clockSeconds);
    // The same steps by hand. The order of the two draws matters, as swapping them would give
    // other results from the same seed. A draw of 0.5 gives entry 18, and as the second draw it
    // gives 8 guesses.
    const auto index = static_cast<std::size_t>(std::floor(random.next() * 37));
    PuzzleState expected;
    resetGameState(expected);
    loadPuzzle(expected, puzzles[index]);
    expected.guessesLeft = static_cast<float>(std::floor(random.next() * 6) + 5);
    ASSERT_EQ(pickAt(clockSeconds, puzzles), expected) << "clock " << clockSeconds;
  }
}

TEST(PuzzlePick, EveryEntryOfThreeHundredComesUpAndTheCountsPassAChiSquareTest) {
  constexpr int kEntries = 300;
  // Thirty picks are expected for each entry, 9000 in all, which puts the times 9.6 seconds apart.
  // The times are fixed, so the result is the same on each run.
  constexpr int kPicks = 30 * kEntries;
  // The 1% point of the chi-square distribution with 299 degrees of freedom.
  constexpr double kChiSquareLimit = 358.81;
  const PuzzleList puzzles = madeUpPuzzles(kEntries);
  std::map<std::string, int> timesPicked;
  std::set<float> allowances;
  for (int pick = 0; pick < kPicks; ++pick) {
    // Times of day spread over the whole day, as players press the title screen's key.
    const PuzzleState state = pickAt(pick * (86400.0 / kPicks), puzzles);
    ++timesPicked[state.category];
    allowances.insert(state.guessesLeft);
  }
  EXPECT_EQ(timesPicked.size(), static_cast<std::size_t>(kEntries)) << "some entry never came up";
  const double expected = static_cast<double>(kPicks) / kEntries;
  double chiSquare = 0;
  for (const auto& [category, times] : timesPicked) {
    // An entry picked 36 times adds 6 * 6 / 30 = 1.2.
    chiSquare += (times - expected) * (times - expected) / expected;
  }
  // The map holds only entries that were picked. One that never was would add (0 - 30) squared
  // over 30, which is 30.
  chiSquare += (kEntries - static_cast<double>(timesPicked.size())) * expected;  // entries at 0
  EXPECT_LT(chiSquare, kChiSquareLimit);
  EXPECT_EQ(allowances, (std::set<float>{5, 6, 7, 8, 9, 10}));
}

TEST(PuzzlePick, AOnePuzzleListAlwaysGivesThatPuzzle) {
  const PuzzleList one = {puzzleFromAnswer("coffee", "Drinks")};
  for (int step = 0; step < 50; ++step) {
    // With one entry the draw can only lead to index 0, whatever the time, but the allowance is
    // still drawn.
    const PuzzleState state = pickAt(step * 1000.0, one);
    EXPECT_EQ(state.category, "Drinks");
    EXPECT_EQ(state.letterCount, 6);
    EXPECT_TRUE(isWholeAllowance(state.guessesLeft));
  }
}

// A one-player game on each list in another language, picked from the list and played to its
// end: each letter of the answer typed once, as a keyboard types it, wins the round, and the
// win sequence shows the answer with its own letters.
TEST(PuzzlePick, AGameOnEachLanguageListIsWonByTypingItsLetters) {
  for (const PuzzleLanguage& language : kPuzzleLanguages) {
    const std::string code(language.code);
    const LoadedPuzzleList list = loadPuzzleList(code, {GRELVIN_SOURCE_DIR "/data/puzzles"});
    ASSERT_EQ(list.messages, std::vector<std::string>{}) << code;
    for (const double clockSeconds : {43200.0, 1234.5}) {
      PuzzleState state = pickAt(clockSeconds, list.puzzles);
      std::string answer;
      for (int position = 1; position <= static_cast<int>(state.letterCount); ++position) {
        answer += state.letter(position);
      }
      ScriptedRun round(guessEachCellOnce(answer));
      RoundOutcome outcome = RoundOutcome::Lost;
      EXPECT_EQ(round.runScreen([&] { outcome = playRound(round.services, state); }), std::nullopt)
          << code << " " << utf8FromCp437(answer);
      EXPECT_EQ(outcome, RoundOutcome::Won) << code << " " << utf8FromCp437(answer);
      EXPECT_EQ(state.wrongGuesses, 0) << code;
      ScriptedRun ending("");
      EXPECT_EQ(ending.runScreen([&] { playWinSequence(ending.services, state); }), std::nullopt);
      EXPECT_EQ(ending.services.display().textRow(2).substr(0, 16 + answer.size()),
                "The answer was: " + answer)
          << code;
    }
  }
}

}  // namespace
}  // namespace grelvin
