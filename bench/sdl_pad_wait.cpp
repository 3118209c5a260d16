// A screen that waits for a key in the SDL window, with SDL's virtual game controller plugged
// in or not, for bench/measure_sdl_pads.sh (run it under an X server):
//
//   grelvin_sdl_pad_wait none           no controller: the game's wait
//   grelvin_sdl_pad_wait pad            a virtual controller plugged in: the game's wait
//   grelvin_sdl_pad_wait pad-sdl-wait   a virtual controller plugged in: SDL's own event wait,
//                                       as the window waited before it watched the pads itself
//
// It prints "ready" once it waits; SIGTERM ends it.

#include <SDL.h>

#include <iostream>
#include <string_view>

#include "platform/program_exit.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/services.h"

namespace grelvin {
namespace {

int run(std::string_view mode) {
  const bool withPad = mode != "none";
  SDL_InitSubSystem(SDL_INIT_JOYSTICK);
  if (withPad) {
    SDL_VirtualJoystickDesc description{};
    description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    description.naxes = SDL_CONTROLLER_AXIS_MAX;
    description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    description.name = "virtual pad";
    if (SDL_JoystickAttachVirtualEx(&description) < 0) {
      std::cerr << "grelvin_sdl_pad_wait: no virtual controller: " << SDL_GetError() << '\n';
      return 1;
    }
  }
  SdlBackend backend(SdlOptions{});
  Services services(backend);
  services.clearScreen();
  services.printText("Press Any Key To Continue..", LineEnd::Yes);
  std::vector<std::string> keys;
  backend.collectKeys(false, keys);  // the window takes the pad
  std::cout << "ready " << SDL_NumJoysticks() << " controller(s)" << std::endl;
  try {
    if (mode == "pad-sdl-wait") {
      SDL_Event event;
      while (SDL_WaitEvent(&event) != 0 && event.type != SDL_QUIT) {
      }
    } else {
      services.waitForAnyKey();
    }
  } catch (const ProgramExit&) {
  }
  return 0;
}

}  // namespace
}  // namespace grelvin

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "pad";
  if (mode != "none" && mode != "pad" && mode != "pad-sdl-wait") {
    std::cerr << "usage: grelvin_sdl_pad_wait none|pad|pad-sdl-wait\n";
    return 2;
  }
  return grelvin::run(mode);
}
