#pragma once

#include <functional>

#include "game/puzzle_state.h"
#include "game/round.h"
#include "platform/services.h"
#include "puzzles/puzzle_list.h"

namespace grelvin {

// The whole game: the main menu, a puzzle source, the title screen, the round, its ending and
// the play-again prompt, over and over. It does not return: the program ends inside it, when the
// player declines to play again (ProgramExit).
// The one-player game picks from `onePlayerPuzzles` (not empty). `roundEnded`, when given, hears
// of every round as soon as it is won or lost, before its ending plays: whether it was the
// two-player game, the outcome, and the state (the misses in `wrongGuesses`).
using RoundEnded = std::function<void(bool twoPlayer, RoundOutcome outcome, const PuzzleState&)>;
[[noreturn]] void runGameFlow(Services& services, PuzzleState& state,
                              const PuzzleList& onePlayerPuzzles,
                              const RoundEnded& roundEnded = {});

// The game with the ten built-in one-player puzzles.
[[noreturn]] void runGameFlow(Services& services, PuzzleState& state);

}  // namespace grelvin
