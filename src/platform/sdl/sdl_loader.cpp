/*
 * Finds the window module on disk, loads it with dlopen and wraps the backend it opens in an
 * ordinary Backend. Calls go out through the module's function table as plain pointers, numbers
 * and an opaque handle. Failures come back as data and are turned into exceptions on this side: a
 * failed opening into NoDisplay or std::runtime_error, a final status into ProgramExit.
 */
#include "platform/sdl/sdl_loader.h"

#include <dlfcn.h>

#include <array>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/program_exit.h"
#include "platform/sdl/sdl_module.h"

namespace grelvin {
namespace {

// Where the module may be: only beside the program's own file, never a path from outside.
std::vector<std::filesystem::path> moduleCandidates() {
  // With an error code nothing is thrown; an unreadable link gives no candidates, which
  // openSdlBackend reports as a module that is not installed.
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    return {};
  }
  const std::filesystem::path folder = program.parent_path();
  // For a program in /opt/game/bin this gives /opt/game/bin itself, then /opt/game/lib/grelvin.
  return {folder / kGrelvinSdlModuleName,
          folder.parent_path() / "lib" / "grelvin" / kGrelvinSdlModuleName};
}

// The module's backend seen as a Backend: each call goes through the module's table, and a
// status coming back ends the program here, on this side's own runtime.
class LoadedSdlBackend : public Backend {
 public:
  LoadedSdlBackend(const SdlModuleCalls& calls, void* handle) : calls_(calls), handle_(handle) {}
  ~LoadedSdlBackend() override { calls_.close(handle_); }
  LoadedSdlBackend(const LoadedSdlBackend&) = delete;
  LoadedSdlBackend& operator=(const LoadedSdlBackend&) = delete;

  double nowSeconds() override { return calls_.nowSeconds(handle_); }
  double startTimeOfDaySeconds() override { return calls_.startTimeOfDaySeconds(handle_); }
  void present(const Frame& frame) override {
    endIfOver(calls_.present(handle_, frame.pixels.data(), frame.palette.data(),
                             frame.palette.size(), frame.changed, frame.paletteChanged));
  }
  void collectKeys(bool /*readingEmptyBuffer*/, std::vector<std::string>& pressed) override {
    std::size_t length = 0;
    const int status = calls_.collectKeys(handle_, keys_.data(), keys_.size(), &length);
    // Keys come packed, each as a length byte and then its bytes. Keys of 1 and 2 bytes make a
    // length of 5, and at goes 0, 2, 5.
    for (std::size_t at = 0; at < length;) {
      // Through unsigned char, since a plain char may be signed and a length above 127 would turn
      // negative, then huge.
      const auto size = static_cast<std::size_t>(static_cast<unsigned char>(keys_[at]));
      pressed.emplace_back(keys_.data() + at + 1, size);
      at += 1 + size;
    }
    // Checked last, so that keys delivered along with a final status still reach the caller.
    endIfOver(status);
  }
  void waitUntil(double deadlineSeconds) override {
    endIfOver(calls_.waitUntil(handle_, deadlineSeconds));
  }
  void startTone(double frequencyHertz, double durationSeconds) override {
    endIfOver(calls_.startTone(handle_, frequencyHertz, durationSeconds));
  }

 private:
  static void endIfOver(int status) {
    if (status != kSdlStillRunning) {
      throw ProgramExit{status};
    }
  }

  // The table lies in the module's own memory, so the module must stay loaded as long as this
  // object lives.
  const SdlModuleCalls& calls_;
  void* handle_;
  std::array<char, 16 * 1024> keys_{};
};

}  // namespace

std::unique_ptr<Backend> openSdlBackend(const SdlOptions& options) {
  std::string reasons;
  void* module = nullptr;
  for (const std::filesystem::path& candidate : moduleCandidates()) {
    std::error_code error;
    if (!std::filesystem::exists(candidate, error)) {
      continue;
    }
    // RTLD_NOW resolves the module's functions at once, so a missing one fails here and not in the
    // middle of a game. RTLD_LOCAL keeps its symbols from serving libraries loaded later.
    module = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module != nullptr) {
      break;
    }
    // Read at once, as the next dl call may replace the message. A file that fails to load does
    // not end the search.
    const char* why = ::dlerror();
    reasons += why != nullptr ? why : candidate.string();
  }
  if (module == nullptr) {
    throw std::runtime_error(
        "the window module " + std::string(kGrelvinSdlModuleName) +
        (reasons.empty() ? " is not installed" : " cannot be loaded: " + reasons));
  }
  using CallsFunction = const SdlModuleCalls* (*)();
  auto* callsOf = reinterpret_cast<CallsFunction>(::dlsym(module, kGrelvinSdlModuleCallsName));
  if (callsOf == nullptr) {
    throw std::runtime_error("the window module has no " + std::string(kGrelvinSdlModuleCallsName));
  }
  const SdlModuleCalls& calls = *callsOf();
  SdlOpenFailure failure;
  void* handle = calls.open(&options, &failure);
  if (handle == nullptr) {
    // The flag stands for the exception type, which does not cross the module's edge.
    if (failure.noDisplay) {
      throw NoDisplay(failure.message);
    }
    throw std::runtime_error(failure.message);
  }
  // The module is never closed: the backend's code lives in it, and SDL's own exit handlers may
  // run after main returns.
  return std::make_unique<LoadedSdlBackend>(calls, handle);
}

}  // namespace grelvin
