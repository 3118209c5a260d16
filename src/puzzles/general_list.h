#pragma once

#include <string_view>

namespace grelvin {

// The text of the shipped general list (data/puzzles/general.txt), built into the game so that
// today's puzzle comes from the very same list on the desktop and in the browser.
std::string_view generalListText();

}  // namespace grelvin
