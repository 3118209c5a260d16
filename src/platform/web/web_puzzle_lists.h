#pragma once

#include <optional>
#include <string>

#include "puzzles/puzzle_list.h"

namespace grelvin {

// The puzzle list the player chose on the page, if one came since the last call: read by the
// same parser as a --puzzles file, with the same bounds and messages. A good list replaces
// `onePlayerPuzzles` (a choice without a name stands for the ten built-in puzzles); a bad one
// leaves it as it was. Either way the page is told the outcome: how many puzzles, or the messages.
// Returns, when a good list was taken, the name a saved session and the statistics give it, as
// the desktop's --puzzles would: a shipped list's name, "./FILE" for the player's own file
// (found beside the session when it is replayed), "" for the built-in puzzles.
std::optional<std::string> takeChosenPuzzleList(PuzzleList& onePlayerPuzzles);

}  // namespace grelvin
