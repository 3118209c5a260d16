#include "flow/game_flow.h"

#include "puzzles/catalogue.h"
#include "puzzles/daily_puzzle.h"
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
    state.source = PuzzleSource::OnePlayerPick;
    showTitleScreen(services);
    pickOnePlayerPuzzle(services, state, onePlayerPuzzles);
  } else {
    state.source = PuzzleSource::TwoPlayerEntry;
    enterTwoPlayerPuzzle(services, state);
    services.handOverNarration();
    showTitleScreen(services);
  }
}

// A challenge or today's puzzle goes the one-player way: title screen, then its puzzle. Returns
// the date of today's puzzle.
std::int64_t prepareOpeningGame(Services& services, PuzzleState& state,
                                const OpeningGame& opening) {
  state.source = opening.source;
  showTitleScreen(services);
  if (opening.source != PuzzleSource::Daily) {
    loadPuzzle(state, opening.challenge.puzzle);
    state.guessesLeft = static_cast<float>(opening.challenge.guesses);
    return 0;
  }
  const std::int64_t dayNumber = services.localDayNumber();
  const DailyPuzzle daily = dailyPuzzle(
      opening.dailyPuzzles.empty() ? generalPuzzles() : opening.dailyPuzzles, dayNumber);
  loadPuzzle(state, daily.puzzle);
  state.guessesLeft = static_cast<float>(daily.guesses);
  return dayNumber;
}

}  // namespace

void runGameFlow(Services& services, PuzzleState& state, const GameFlowSetup& setup) {
  MenuMemory menuMemory;
  resetGameState(state);
  bool opening = setup.opening.has_value();
  while (true) {
    std::int64_t dayNumber = 0;
    if (opening) {
      dayNumber = prepareOpeningGame(services, state, *setup.opening);
      opening = false;
    } else {
      const MenuItem choice = showMainMenu(services, menuMemory);
      if (choice == MenuItem::Credits) {
        showCredits(services);
        continue;  // back to the menu without a reset
      }
      preparePuzzle(services, state, choice, setup.onePlayerPuzzles);
    }
    const RoundOutcome outcome = playRound(services, state);
    if (setup.roundEnded) {
      setup.roundEnded(outcome, state);
    }
    if (outcome == RoundOutcome::Won) {
      playWinSequence(services, state);
    } else {
      playLoseSequence(services);
    }
    if (setup.gameEnded) {
      setup.gameEnded(GameEnd{outcome, state, dayNumber});
    }
    if (askPlayAgain(services) == PlayAgainChoice::Stop) {
      services.terminate();
    }
    resetGameState(state);
  }
}

void runGameFlow(Services& services, PuzzleState& state, const PuzzleList& onePlayerPuzzles) {
  runGameFlow(services, state, GameFlowSetup{onePlayerPuzzles, std::nullopt, {}, {}});
}

void runGameFlow(Services& services, PuzzleState& state) {
  runGameFlow(services, state, builtinPuzzles());
}

}  // namespace grelvin
