#pragma once

#include "game/puzzle_state.h"
#include "platform/services.h"
#include "puzzles/puzzle_list.h"

namespace grelvin {

// The whole game: the main menu, a puzzle source, the title screen, the round, its ending and
// the play-again prompt, over and over. It does not return: the program ends inside it, when the
// player declines to play again (ProgramExit).
// The one-player game picks from `onePlayerPuzzles` (not empty).
[[noreturn]] void runGameFlow(Services& services, PuzzleState& state,
                              const PuzzleList& onePlayerPuzzles);

// The game with the ten built-in one-player puzzles.
[[noreturn]] void runGameFlow(Services& services, PuzzleState& state);

}  // namespace grelvin
