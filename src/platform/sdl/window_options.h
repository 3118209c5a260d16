#pragma once

#include <CLI/CLI.hpp>

#include <vector>

#include "platform/sdl/sdl_options.h"

namespace grelvin {

// The window's options (--fullscreen, --scale, ...), read into `options`. Returns those a run
// without a window refuses.
std::vector<CLI::Option*> addWindowOptions(CLI::App& app, SdlOptions& options);

}  // namespace grelvin
