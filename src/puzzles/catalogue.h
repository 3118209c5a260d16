#pragma once

#include "game/puzzle_state.h"
#include "platform/services.h"
#include "puzzles/puzzle_list.h"

namespace grelvin {

inline constexpr int kBuiltinPuzzleCount = 10;

// Loads built-in puzzle `number` (1 to 10): its letters, letter count, category, occurrence
// counts, and the positions after the answer marked as shown. Writes nothing else.
void loadBuiltinPuzzle(PuzzleState& state, int number);

// The ten built-in puzzles as a list, in their order, with their own counts.
PuzzleList builtinPuzzles();

// The one-player pick: seeds the random numbers from the time of day, draws one puzzle of the
// list (each equally likely), then a guess allowance from 5 to 10. Exactly two draws after the
// seeding. The list must not be empty.
void pickOnePlayerPuzzle(Services& services, PuzzleState& state, const PuzzleList& puzzles);

// The pick from the ten built-in puzzles.
void pickOnePlayerPuzzle(Services& services, PuzzleState& state);

}  // namespace grelvin
