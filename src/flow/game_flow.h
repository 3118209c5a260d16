#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "game/puzzle_state.h"
#include "game/round.h"
#include "platform/services.h"
#include "puzzles/puzzle_list.h"

namespace grelvin {

// A puzzle and its number of guesses, set before the game starts.
struct SetPuzzle {
  Puzzle puzzle;
  int guesses = 0;
};

// A game the run opens with instead of the menu: a challenge or today's puzzle. It starts at the
// one-player title screen; after its key comes the challenge's puzzle, or today's puzzle for the
// date of that moment. After the play-again prompt the menu follows as usual.
struct OpeningGame {
  PuzzleSource source = PuzzleSource::Challenge;  // Challenge or Daily
  SetPuzzle challenge;                            // the puzzle of a challenge
  PuzzleList dailyPuzzles{};  // today's puzzle's list in a language; empty: the general list
};

// How a game ended, told after its outcome sequence and before the play-again prompt.
struct GameEnd {
  RoundOutcome outcome = RoundOutcome::Lost;
  const PuzzleState& state;    // its source, allowance and misses included
  std::int64_t dayNumber = 0;  // today's puzzle: the date it was picked for
};

struct GameFlowSetup {
  // What the one-player game picks from: not empty.
  PuzzleList onePlayerPuzzles;
  std::optional<OpeningGame> opening;
  std::function<void(const GameEnd&)> gameEnded;  // may be empty
  // Told as soon as a round is won or lost, before its outcome sequence (a game closed during
  // the sequence still counts): the outcome and the state, its source and misses included.
  std::function<void(RoundOutcome, const PuzzleState&)> roundEnded;  // may be empty
};

// The whole game: the main menu, a puzzle source, the title screen, the round, its ending and
// the play-again prompt, over and over. It does not return: the program ends inside it, when the
// player declines to play again (ProgramExit).
[[noreturn]] void runGameFlow(Services& services, PuzzleState& state, const GameFlowSetup& setup);

// The game whose one-player game picks from `onePlayerPuzzles` (not empty).
[[noreturn]] void runGameFlow(Services& services, PuzzleState& state,
                              const PuzzleList& onePlayerPuzzles);

// The game with the ten built-in one-player puzzles.
[[noreturn]] void runGameFlow(Services& services, PuzzleState& state);

}  // namespace grelvin
