/*
 * Empties the shared puzzle record between games.
 */
#include "game/puzzle_state.h"

namespace grelvin {

void resetGameState(PuzzleState& state) {
  state.letters.fill("");
  state.revealed.fill(false);
  state.occurrences.fill(0);
  state.guessesLeft = 0;
  // playRound leaves this untouched for a fractional allowance, so a stale value would draw figure
  // parts.
  state.guessAllowance = 0;
  state.wrongGuesses = 0;
  state.letterCount = 0;
}

}  // namespace grelvin
