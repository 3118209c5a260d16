#pragma once

#include <CLI/CLI.hpp>

#include "platform/display.h"

namespace grelvin {

// What the command line asked of the picture's colours, in the window and headless alike.
struct DisplayOptions {
  // --high-contrast: the menu and the credits in colours that read well against black.
  bool highContrast = false;
};

// The picture's options (--high-contrast), read into `options`.
void addDisplayOptions(CLI::App& app, DisplayOptions& options);

// Shows `display` as the options ask, from its next frame on.
void useDisplayOptions(Display& display, const DisplayOptions& options);

}  // namespace grelvin
