// Today's puzzle's list on the page: the site's puzzles/general.txt, the file the program builds
// in, which the page fetches only when the address asks for today's puzzle (share.js), rather
// than a copy in every download of the game.

#include <emscripten.h>

#include <algorithm>
#include <string>

#include "puzzles/general_list.h"
#include "puzzles/puzzle_list.h"

// The list the page fetched ("" when none came), at most `capacity` bytes of it copied to `out`;
// returns its whole length in bytes.
EM_JS(int, grelvin_share_general_list, (char* out, int capacity), {
  const bytes = new TextEncoder().encode(Module.grelvinShare.generalList());
  HEAPU8.set(bytes.subarray(0, capacity), out);
  return bytes.length;
});

namespace grelvin {

std::string_view generalListText() {
  static constexpr int kMostListBytes = static_cast<int>(kLargestPuzzleListBytes);
  static const std::string text = [] {
    const int length = std::min(grelvin_share_general_list(nullptr, 0), kMostListBytes);
    std::string fetched(static_cast<std::size_t>(length), '\0');
    grelvin_share_general_list(fetched.data(), length);
    return fetched;
  }();
  return text;
}

}  // namespace grelvin
