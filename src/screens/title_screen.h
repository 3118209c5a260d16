#pragma once

#include "platform/services.h"

namespace grelvin {

// The title screen before every round: the block banner, the maker's lines, the standing figure
// and the hint; switches to the four-colour mode, waits for a key and throws it away.
void showTitleScreen(Services& services);

}  // namespace grelvin
