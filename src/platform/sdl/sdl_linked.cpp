// Opens the window backend linked into the program itself (the Windows build, where SDL is part
// of grelvin.exe).

#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_loader.h"

namespace grelvin {

std::unique_ptr<Backend> openSdlBackend(const SdlOptions& options) {
  try {
    return std::make_unique<SdlBackend>(options);
  } catch (const DisplayUnavailable& error) {
    throw NoDisplay(error.what());
  }
}

}  // namespace grelvin
