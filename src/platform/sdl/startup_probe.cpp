/*
 * Answers start-up questions about the video driver and renderer SDL ended up with, going by the
 * names they report.
 */
#include "platform/sdl/startup_probe.h"

#include <string_view>

#include "platform/renderer_names.h"

namespace grelvin {

bool showsNothingUnasked() {
  const char* const current = SDL_GetCurrentVideoDriver();
  const std::string_view driver = current != nullptr ? current : "";
  const char* const asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  // The hint may list several drivers, so one counts as asked for when its name stands anywhere in
  // it: with "x11,dummy", ending up on dummy is no surprise.
  return (driver == "offscreen" || driver == "dummy") &&
         (asked == nullptr || std::string_view(asked).find(driver) == std::string_view::npos);
}

bool keepsWindowsInMemory() {
  const char* const driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::string_view(driver) == "offscreen";
}

bool drawsOpenGlInSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 ||
      std::string_view(info.name).find("opengl") == std::string_view::npos) {
    return false;
  }
  constexpr unsigned kGlRenderer = 0x1F01;
  using GetString = const unsigned char* (*)(unsigned);
  // Looked up at run time, so this needs no OpenGL library at link time; without the function the
  // answer is false.
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
  if (name == nullptr) {
    return false;
  }
  return namesSoftwareRenderer(reinterpret_cast<const char*>(name));
}

}  // namespace grelvin
