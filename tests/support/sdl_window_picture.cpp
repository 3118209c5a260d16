#include "support/sdl_window_picture.h"

#include <optional>

// Last: the X11 headers it brings define macros (Bool, Status, None) that clash with others.
#include <SDL_syswm.h>

namespace grelvin {

const std::string& testDisplay() {
  static const XServer server;
  return server.name();
}

SDL_Window* onlyWindow() {
  for (Uint32 id = 1; id < 64; ++id) {
    if (SDL_Window* window = SDL_GetWindowFromID(id)) {
      return window;
    }
  }
  return nullptr;
}

std::vector<Rgb> shownOnXServer() {
  SDL_Window* window = onlyWindow();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11) {
    return {};
  }
  // One client for all the tests: it keeps Xlib loaded, which SDL cannot load again once it
  // has unloaded it.
  static XClient client(testDisplay());
  const std::optional<XClient::Image> image = client.image(info.info.x11.window);
  return image ? image->colours() : std::vector<Rgb>{};
}

}  // namespace grelvin
