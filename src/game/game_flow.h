#pragma once

#include "game/puzzle_state.h"
#include "platform/services.h"

namespace grelvin {

// The whole game: the main menu, a puzzle source, the title screen, the round, its ending and
// the play-again prompt, over and over. It does not return: the program ends inside it, when the
// player declines to play again (ProgramExit).
[[noreturn]] void runGameFlow(Services& services, PuzzleState& state);

}  // namespace grelvin
