#pragma once

#include "game/puzzle_state.h"
#include "platform/services.h"

namespace grelvin {

inline constexpr int kBuiltinPuzzleCount = 10;

// Loads built-in puzzle `number` (1 to 10): its letters, letter count, category, occurrence
// counts, and the positions after the answer marked as shown. Writes nothing else.
void loadBuiltinPuzzle(PuzzleState& state, int number);

// The one-player pick: seeds the random numbers from the time of day, draws a built-in puzzle,
// then a guess allowance from 5 to 10. Exactly two draws after the seeding.
void pickOnePlayerPuzzle(Services& services, PuzzleState& state);

}  // namespace grelvin
