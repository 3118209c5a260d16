#include "game/game_flow.h"

#include "game/round.h"
#include "puzzles/catalogue.h"
#include "puzzles/two_player_entry.h"
#include "screens/credits.h"
#include "screens/main_menu.h"
#include "screens/outcome_sequences.h"
#include "screens/play_again.h"
#include "screens/title_screen.h"

namespace grelvin {
namespace {

// From the menu's choice to a puzzle ready for the round. The one-player pick comes after the
// title screen's key, so its seed is the moment the player pressed it; in the two-player game the
// title screen's key hands the keyboard from the setter to the solver.
void preparePuzzle(Services& services, PuzzleState& state, MenuItem game,
                   const PuzzleList& onePlayerPuzzles) {
  if (game == MenuItem::OnePlayerGame) {
    showTitleScreen(services);
    pickOnePlayerPuzzle(services, state, onePlayerPuzzles);
  } else {
    enterTwoPlayerPuzzle(services, state);
    showTitleScreen(services);
  }
}

}  // namespace

void runGameFlow(Services& services, PuzzleState& state, const PuzzleList& onePlayerPuzzles,
                 const RoundEnded& roundEnded) {
  MenuMemory menuMemory;
  resetGameState(state);
  while (true) {
    const MenuItem choice = showMainMenu(services, menuMemory);
    if (choice == MenuItem::Credits) {
      showCredits(services);
      continue;  // back to the menu without a reset
    }
    preparePuzzle(services, state, choice, onePlayerPuzzles);
    const RoundOutcome outcome = playRound(services, state);
    if (roundEnded) {
      roundEnded(choice == MenuItem::TwoPlayerGame, outcome, state);
    }
    if (outcome == RoundOutcome::Won) {
      playWinSequence(services, state);
    } else {
      playLoseSequence(services);
    }
    if (askPlayAgain(services) == PlayAgainChoice::Stop) {
      services.terminate();
    }
    resetGameState(state);
  }
}

void runGameFlow(Services& services, PuzzleState& state) {
  runGameFlow(services, state, builtinPuzzles());
}

}  // namespace grelvin
