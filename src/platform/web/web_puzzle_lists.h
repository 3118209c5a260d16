#pragma once

#include "puzzles/puzzle_list.h"

namespace grelvin {

// The puzzle list the player chose on the page, if one came since the last call: read by the
// same parser as a --puzzles file, with the same bounds and messages. A good list replaces
// `onePlayerPuzzles` (a choice without a name stands for the ten built-in puzzles); a bad one
// leaves it as it was. Either way the page is told the outcome: how many puzzles, or the messages.
void takeChosenPuzzleList(PuzzleList& onePlayerPuzzles);

}  // namespace grelvin
