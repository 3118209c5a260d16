#pragma once

#include <string_view>

namespace grelvin {

// The text of the shipped general list (data/puzzles/general.txt), from which today's puzzle
// comes: built into the program; on the page, the site's copy of the same file, fetched when
// today's puzzle is asked for ("" when it could not be).
std::string_view generalListText();

}  // namespace grelvin
