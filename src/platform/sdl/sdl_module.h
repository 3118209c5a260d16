#pragma once

#include <cstddef>

#include "platform/backend.h"
#include "platform/sdl/sdl_options.h"

// The window backend is built as a module of its own (grelvin-sdl.so), loaded only when a window
// is asked for, so that a headless run never loads SDL or the sound and window libraries it
// brings. This is the one function the module exports.

namespace grelvin {

// Why the module could not open a window.
struct SdlOpenFailure {
  bool noDisplay = false;  // no display to open a window on (rather than another fault)
  char message[512] = {};
};

}  // namespace grelvin

extern "C" {
// Opens the window, keyboard and speaker. Returns a backend the caller owns and deletes, or
// nullptr with `failure` filled in. Never throws.
[[gnu::visibility("default")]] grelvin::Backend* grelvinOpenSdlBackend(
    const grelvin::SdlOptions* options, grelvin::SdlOpenFailure* failure);
}

inline constexpr const char* kGrelvinSdlModuleName = "grelvin-sdl.so";
inline constexpr const char* kGrelvinSdlOpenFunctionName = "grelvinOpenSdlBackend";
