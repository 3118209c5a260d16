#pragma once

#include <string>
#include <string_view>

#include "platform/os/os.h"

namespace grelvin {

// Where the game keeps a file of the player's between runs (os::playerStateFolder()); "" when
// the system names no place for it.
inline std::string playerStateFile(std::string_view name) {
  const std::string folder = os::playerStateFolder();
  return folder.empty() ? std::string{} : folder + "/" + std::string(name);
}

}  // namespace grelvin
