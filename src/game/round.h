#pragma once

#include "game/puzzle_state.h"
#include "platform/services.h"

namespace grelvin {

enum class RoundOutcome { Won, Lost };

// Plays one round on the puzzle a source has filled in: every turn redraws the screen from the
// record, asks for one guess and evaluates it, until every position is shown or no guess is left.
RoundOutcome playRound(Services& services, PuzzleState& state);

// Shows every position after `position` (1 to 9) whose text equals the text at `position`.
void revealLaterMatches(PuzzleState& state, int position);

}  // namespace grelvin
