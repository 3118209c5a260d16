// Today's puzzle's list on the page: the site's puzzles/general.txt, the file the program builds
// in, which the page fetches only when the address asks for today's puzzle (share.js), rather
// than a copy in every download of the game.

#include <emscripten.h>

#include <string>

#include "platform/web/page_text.h"
#include "puzzles/general_list.h"
#include "puzzles/puzzle_list.h"

// The list the page fetched ("" when none came), as page_text.h reads it.
EM_JS(int, grelvin_share_general_list, (char* out, int capacity),
      { return Module.grelvinCopyText(HEAPU8, Module.grelvinShare.generalList(), out, capacity); });

namespace grelvin {

std::string_view generalListText() {
  static const std::string text =
      textFromPage(grelvin_share_general_list, kLargestPuzzleListBytes).value_or("");
  return text;
}

}  // namespace grelvin
