#pragma once

#include <memory>
#include <stdexcept>

#include "platform/backend.h"
#include "platform/sdl/sdl_options.h"

namespace grelvin {

// No display to open a window on.
class NoDisplay : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Loads the window module (beside the program in a build tree, in ../lib/grelvin/ when
// installed) and opens the window backend. Throws NoDisplay, or std::runtime_error when the
// module is missing or the window cannot be opened for another reason. The module stays loaded
// until the program ends.
std::unique_ptr<Backend> openSdlBackend(const SdlOptions& options);

}  // namespace grelvin
