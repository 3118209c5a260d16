#include <filesystem>
#include <string>
#include <system_error>

#include "platform/files/output_file.h"

namespace grelvin {

bool nameTheSameFile(const std::string& first, const std::string& second) {
  namespace fs = std::filesystem;
  // Names are UTF-8 on every system.
  const auto pathOf = [](const std::string& name) {
    return fs::path(std::u8string(name.begin(), name.end()));
  };
  std::error_code error;
  if (fs::equivalent(pathOf(first), pathOf(second), error)) {
    return true;
  }
  // Files not there yet: the same name, once "." and ".." and links in the folders are resolved.
  const auto resolved = [&pathOf](const std::string& name) {
    std::error_code absoluteError;
    std::error_code canonicalError;
    const fs::path path =
        fs::weakly_canonical(fs::absolute(pathOf(name), absoluteError), canonicalError);
    return absoluteError || canonicalError ? pathOf(name).lexically_normal()
                                           : path.lexically_normal();
  };
  return resolved(first) == resolved(second);
}

}  // namespace grelvin
