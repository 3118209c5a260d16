#pragma once

#include "game/puzzle_state.h"
#include "platform/services.h"

namespace grelvin {

// After a win: the gallows vanishes, the figure steps down and waves twice, then the answer and
// two messages. 12 seconds of waits, each cut short by a key.
void playWinSequence(Services& services, const PuzzleState& state);

// After a loss: the rope grows, the head sinks, then two messages. 5 seconds of waits.
void playLoseSequence(Services& services);

}  // namespace grelvin
