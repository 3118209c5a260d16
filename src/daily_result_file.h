#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace grelvin {

// The result of the first game of each day is kept between runs, so that playing today's puzzle
// again reports that first game: this returns the line to report after a game of today's puzzle
// on `dayNumber` whose own result is `line`. It is the line kept for that day when there is one;
// else `line`, which is kept from now on. A file that cannot be read or written changes only
// the keeping (the game's own line is reported).
std::string firstResultOfDay(const std::string& path, std::int64_t dayNumber,
                             const std::string& line);

// Where the window build keeps it: $XDG_STATE_HOME/grelvin/daily-result.txt, or
// ~/.local/state/grelvin/daily-result.txt; "" when neither variable names a folder. Today's
// puzzle in a language has a file of its own, daily-result-de.txt.
std::string dailyResultPath(std::string_view languageCode = {});

}  // namespace grelvin
