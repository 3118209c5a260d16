#pragma once

#include "platform/services.h"

namespace grelvin {

// The credits and information screen, then the screen about the game's future, each until a key.
void showCredits(Services& services);

}  // namespace grelvin
