#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

namespace grelvin {

// Where the game keeps a file of the player's between runs: $XDG_STATE_HOME/grelvin/NAME, else
// ~/.local/state/grelvin/NAME; "" when neither is set to an absolute folder.
inline std::string playerStateFile(std::string_view name) {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') {
    return std::string(state) + "/grelvin/" + std::string(name);
  }
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') {
    return std::string(home) + "/.local/state/grelvin/" + std::string(name);
  }
  return {};
}

}  // namespace grelvin
