/*
 * Offers SdlBackend as a table of plain functions, reached through one exported C symbol. open
 * makes the object behind the opaque handle, the other calls work on it, and close deletes it.
 * Calls that may end the program run inside guarded and return a status. Keys pass through a
 * pending list, so that a full buffer loses none of them.
 */
#include "platform/sdl/sdl_module.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/program_exit.h"
#include "platform/sdl/sdl_backend.h"

namespace grelvin {
namespace {

// The backend and the keys it delivered that did not fit the program's buffer yet.
struct ModuleBackend {
  explicit ModuleBackend(const SdlOptions& options) : backend(options) {}
  SdlBackend backend;
  std::vector<std::string> pending;
};

ModuleBackend& of(void* handle) {
  return *static_cast<ModuleBackend*>(handle);
}

// Runs a call of the backend; the end of the program comes back as its status, never as an
// exception across the module's edge.
template <typename Call>
int guarded(Call call) {
  // A closed window comes back as 0 and a failure as 1, so kSdlStillRunning must differ from both
  // and from other exit statuses.
  try {
    call();
    return kSdlStillRunning;
  } catch (const ProgramExit& exit) {
    return exit.status;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "grelvin: the window failed: %s\n", error.what());
    return 1;
  }
}

void* open(const SdlOptions* options, SdlOpenFailure* failure) {
  try {
    return new ModuleBackend(*options);
  } catch (const DisplayUnavailable& error) {
    // DisplayUnavailable is itself a std::exception, so its handler has to stand first for the
    // flag to be set.
    failure->noDisplay = true;
    std::snprintf(failure->message, sizeof failure->message, "%s", error.what());
  } catch (const std::exception& error) {
    std::snprintf(failure->message, sizeof failure->message, "%s", error.what());
  }
  return nullptr;
}

void close(void* handle) {
  delete static_cast<ModuleBackend*>(handle);
}

double nowSeconds(void* handle) {
  return of(handle).backend.nowSeconds();
}

double startTimeOfDaySeconds(void* handle) {
  return of(handle).backend.startTimeOfDaySeconds();
}

int present(void* handle, const std::uint8_t* pixels, const Rgb* palette, std::size_t paletteSize,
            PixelArea changed, bool paletteChanged) {
  return guarded([&] {
    // The frame only views the program's memory, which must hold kScreenWidth * kScreenHeight
    // pixels and stay valid during the call.
    const Frame frame{std::span<const std::uint8_t, kScreenWidth * kScreenHeight>(
                          pixels, kScreenWidth * kScreenHeight),
                      std::span<const Rgb>(palette, paletteSize), changed, paletteChanged};
    of(handle).backend.present(frame);
  });
}

int collectKeys(void* handle, char* keys, std::size_t capacity, std::size_t* length) {
  ModuleBackend& module = of(handle);
  // Whatever the status, the keys gathered so far are still packed below.
  const int status = guarded([&] { module.backend.collectKeys(false, module.pending); });
  std::size_t used = 0;
  std::size_t sent = 0;
  for (; sent < module.pending.size(); ++sent) {
    const std::string& key = module.pending[sent];
    // The 1 is for the length byte. With a capacity of 5, keys of 1 and 2 bytes fill it exactly,
    // and a third waits for the next call.
    if (used + 1 + key.size() > capacity) {
      break;
    }
    keys[used++] = static_cast<char>(key.size());
    std::memcpy(keys + used, key.data(), key.size());
    used += key.size();
  }
  // New keys are appended behind those left over, so the order of typing is kept.
  module.pending.erase(module.pending.begin(),
                       module.pending.begin() + static_cast<std::ptrdiff_t>(sent));
  *length = used;
  return status;
}

int waitUntil(void* handle, double deadlineSeconds) {
  ModuleBackend& module = of(handle);
  // The backend has already handed these keys over and cannot see them, so its own wait would
  // sleep on them.
  if (!module.pending.empty()) {
    return kSdlStillRunning;  // keys are waiting to be collected
  }
  return guarded([&] { module.backend.waitUntil(deadlineSeconds); });
}

int startTone(void* handle, double frequencyHertz, double durationSeconds) {
  return guarded([&] { of(handle).backend.startTone(frequencyHertz, durationSeconds); });
}

// Filled by position: the order must match the fields of SdlModuleCalls.
constexpr SdlModuleCalls kCalls{open,    close,       nowSeconds, startTimeOfDaySeconds,
                                present, collectKeys, waitUntil,  startTone};

}  // namespace
}  // namespace grelvin

// C linkage keeps the name unmangled, so that dlsym can find it.
extern "C" const grelvin::SdlModuleCalls* grelvinSdlModuleCalls() {
  return &grelvin::kCalls;
}
