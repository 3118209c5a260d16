#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "support/x_server.h"

namespace grelvin {

// The X server of the window tests that look at the window's picture: started once, for all of
// them.
const std::string& testDisplay();
// The backend's window: the only one there is (nullptr when none is open).
SDL_Window* onlyWindow();
// What the backend's window shows on the X server, pixel by pixel, row by row; empty when it
// cannot be read.
std::vector<Rgb> shownOnXServer();

}  // namespace grelvin
