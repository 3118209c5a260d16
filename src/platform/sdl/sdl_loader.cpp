#include "platform/sdl/sdl_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/sdl/sdl_module.h"

namespace grelvin {
namespace {

// Where the module may be: only beside the program's own file, never a path from outside.
std::vector<std::filesystem::path> moduleCandidates() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    return {};
  }
  const std::filesystem::path folder = program.parent_path();
  return {folder / kGrelvinSdlModuleName,
          folder.parent_path() / "lib" / "grelvin" / kGrelvinSdlModuleName};
}

}  // namespace

std::unique_ptr<Backend> openSdlBackend(const SdlOptions& options) {
  std::string reasons;
  void* module = nullptr;
  for (const std::filesystem::path& candidate : moduleCandidates()) {
    std::error_code error;
    if (!std::filesystem::exists(candidate, error)) {
      continue;
    }
    module = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module != nullptr) {
      break;
    }
    const char* why = ::dlerror();
    reasons += why != nullptr ? why : candidate.string();
  }
  if (module == nullptr) {
    throw std::runtime_error(
        "the window module " + std::string(kGrelvinSdlModuleName) +
        (reasons.empty() ? " is not installed" : " cannot be loaded: " + reasons));
  }
  using OpenFunction = Backend* (*)(const SdlOptions*, SdlOpenFailure*);
  auto* open = reinterpret_cast<OpenFunction>(::dlsym(module, kGrelvinSdlOpenFunctionName));
  if (open == nullptr) {
    throw std::runtime_error("the window module has no " +
                             std::string(kGrelvinSdlOpenFunctionName));
  }
  SdlOpenFailure failure;
  std::unique_ptr<Backend> backend(open(&options, &failure));
  if (!backend) {
    if (failure.noDisplay) {
      throw NoDisplay(failure.message);
    }
    throw std::runtime_error(failure.message);
  }
  // The module is never closed: the backend's code lives in it, and SDL's own exit handlers may
  // run after main returns.
  return backend;
}

}  // namespace grelvin
