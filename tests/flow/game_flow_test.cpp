#include "flow/game_flow.h"

#include <gtest/gtest.h>

#include <string>

#include "game/puzzle_state.h"
#include "support/scripted_run.h"
#include "support/text_checks.h"

namespace grelvin {
namespace {

// The setter's keys for a two-player puzzle after the menu: the directions' key, the length,
// the letters, the confirmation, the category and the allowance; then the title screen's key.
std::string twoPlayerEntry(const std::string& word, const std::string& category, int allowance) {
  std::string keys = "{Down}{Space}x" + std::to_string(word.size()) + "{Enter}";
  for (const char letter : word) {
    keys += std::string(1, letter) + "{Enter}";
  }
  return keys + "yes{Enter}" + category + "{Enter}" + std::to_string(allowance) + "{Enter}x";
}

PuzzleState resetState() {
  PuzzleState state;
  resetGameState(state);
  return state;
}

TEST(GameFlow, CreditsTwiceLeaveTheRecordAsResetAndTheMenuAtItemOne) {
  PuzzleState state;
  state.letters.fill("junk");
  state.wrongGuesses = 4;
  ScriptedRun run("{Down}{Down}{Space}ab{Down}{Down}{Space}ab");
  EXPECT_EQ(run.runScreen([&] { runGameFlow(run.services, state); }), 0);

  EXPECT_EQ(state, resetState());
  const Display& display = run.services.display();
  EXPECT_EQ(display.mode(), ScreenMode::Vga256);
  EXPECT_EQ(trimmed(display.textRow(12)), "      1Plyr Game");
  // The menu is back with its first selection box (pixels (46, 84)-(128, 98)) drawn.
  EXPECT_NE(display.pixel(46, 84), 0);
  EXPECT_EQ(display.pixel(46, 100), 0);
}

TEST(GameFlow, NoAtThePlayAgainPromptEndsTheProgramWithoutTheMenu) {
  PuzzleState state;
  ScriptedRun run(twoPlayerEntry("coffee", "Drinks", 7) + guessEachLetterOnce("coffee") +
                  "n{Enter}x");
  EXPECT_EQ(run.runScreen([&] { runGameFlow(run.services, state); }), 0);
  EXPECT_EQ(run.backend.keysLeft(), 1U) << "the key after the answer is never read";
  EXPECT_EQ(run.services.display().mode(), ScreenMode::Cga4);
  EXPECT_EQ(trimmed(run.services.display().textRow(1)), "Would you like to play again? (yes/no):");
}

TEST(GameFlow, YesStartsTheNextGameFromAFullyResetRecord) {
  // A ten-letter game with misses, then a five-letter game: nothing of the first survives.
  PuzzleState state;
  const std::string firstGame = twoPlayerEntry("abcdefghij", "Letters", 10) + "z{Enter}q{Enter}" +
                                guessEachLetterOnce("abcdefghij") + "y{Enter}";
  const std::string secondEntry = twoPlayerEntry("vwxyz", "More", 5);
  ScriptedRun run(firstGame + secondEntry);
  EXPECT_EQ(run.runScreen([&] { runGameFlow(run.services, state); }), 0);

  // The run stopped at the first prompt of the second round.
  PuzzleState expected = resetState();
  const std::string word = "vwxyz";
  for (int position = 1; position <= 5; ++position) {
    expected.letter(position) = word.substr(static_cast<std::size_t>(position - 1), 1);
    expected.occurrencesAt(position) = 1;
  }
  for (int position = 6; position <= kPositionCount; ++position) {
    expected.isRevealed(position) = true;
    expected.occurrencesAt(position) = 5;  // the five empty positions count one another
  }
  expected.letterCount = 5;
  expected.category = "More";
  expected.guessesLeft = 5;
  expected.guessAllowance = 5;
  expected.source = PuzzleSource::TwoPlayerEntry;
  EXPECT_EQ(state, expected);

  // The first turn shows the gallows alone: nothing cyan (the figure's colour) on the screen.
  const Display& display = run.services.display();
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 100; ++x) {
      ASSERT_NE(display.pixel(x, y), 1) << "figure pixel at " << x << "," << y;
    }
  }
  EXPECT_EQ(trimmed(display.textRow(13)), "There are 5 letters in the puzzle.");
}

TEST(GameFlow, OnePlayerGameSeedsFromTheTitleKeyAndReachesTheRound) {
  PuzzleState first;
  PuzzleState second;
  ScriptedRun runA("{Space}x", std::nullopt, 1000.0);
  ScriptedRun runB("{Space}x", std::nullopt, 1000.0);
  runA.runScreen([&] { runGameFlow(runA.services, first); });
  runB.runScreen([&] { runGameFlow(runB.services, second); });
  EXPECT_EQ(first, second) << "the same clock and keys pick the same puzzle";
  EXPECT_GE(first.guessAllowance, 5);
  EXPECT_LE(first.guessAllowance, 10);
  EXPECT_EQ(first.guessesLeft, first.guessAllowance);
  EXPECT_GE(first.letterCount, 5);
  EXPECT_EQ(trimmed(runA.services.display().textRow(20)), "Letter:");
}

}  // namespace
}  // namespace grelvin
