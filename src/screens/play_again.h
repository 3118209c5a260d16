#pragma once

#include "platform/services.h"

namespace grelvin {

enum class PlayAgainChoice { PlayAgain, Stop };

// Asks whether to play again until the answer is exactly "yes", "y", "no" or "n".
PlayAgainChoice askPlayAgain(Services& services);

}  // namespace grelvin
