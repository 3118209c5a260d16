#pragma once

#include "game/puzzle_state.h"
#include "platform/services.h"

namespace grelvin {

// The setter's screens of the two-player game: the directions, the number of letters, the letters
// one by one, the confirmation, the category and the guess allowance.
void enterTwoPlayerPuzzle(Services& services, PuzzleState& state);

// Counts, for every position of all ten, how many positions hold the same text, itself included.
void countOccurrences(PuzzleState& state);

}  // namespace grelvin
