#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/frame.h"
#include "platform/sdl/sdl_options.h"

// The window backend is built as a module of its own (grelvin-sdl.so), loaded only when a window
// is asked for, so that a headless run never loads SDL or the sound and window libraries it
// brings. Only plain data crosses between the program and the module, through the C functions
// of one table: no C++ object, allocation or exception. Each side may so carry its own C++
// runtime; both link their own in, which keeps a headless run small and quick to start.

namespace grelvin {

// Why the module could not open a window.
struct SdlOpenFailure {
  bool noDisplay = false;  // no display to open a window on (rather than another fault)
  char message[512] = {};
};

// What a call into the module returns: kSdlStillRunning, or the status the program ends with
// (the window was closed, or a signal came).
inline constexpr int kSdlStillRunning = -1;

// The module's backend as C functions on an opaque handle; each mirrors the Backend call of the
// same name.
struct SdlModuleCalls {
  // A backend, or nullptr with `failure` filled in.
  void* (*open)(const SdlOptions* options, SdlOpenFailure* failure);
  void (*close)(void* backend);
  double (*nowSeconds)(void* backend);
  double (*startTimeOfDaySeconds)(void* backend);
  int (*present)(void* backend, const std::uint8_t* pixels, const Rgb* palette,
                 std::size_t paletteSize, PixelArea changed, bool paletteChanged);
  // Writes the keys pressed, each as its length (1 or 2) and its bytes, into `keys`, at most
  // `capacity` bytes; the rest wait for the next call.
  int (*collectKeys)(void* backend, char* keys, std::size_t capacity, std::size_t* length);
  int (*waitUntil)(void* backend, double deadlineSeconds);
  int (*startTone)(void* backend, double frequencyHertz, double durationSeconds);
};

}  // namespace grelvin

extern "C" {
// The module's one export: its table of calls.
[[gnu::visibility("default")]] const grelvin::SdlModuleCalls* grelvinSdlModuleCalls();
}

inline constexpr const char* kGrelvinSdlModuleName = "grelvin-sdl.so";
inline constexpr const char* kGrelvinSdlModuleCallsName = "grelvinSdlModuleCalls";
