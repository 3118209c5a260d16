/*
 * Tells whether two names lead to one file, and reports the first such pair among a run's files.
 * The file system is asked first, which also recognises links between existing files; otherwise
 * the resolved names are compared.
 */
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/files/output_file.h"
#include "platform/shown_text.h"

namespace grelvin {

bool nameTheSameFile(const std::string& first, const std::string& second) {
  namespace fs = std::filesystem;
  // Names are UTF-8 on every system.
  const auto pathOf = [](const std::string& name) {
    // Going through char8_t makes the path read the bytes as UTF-8 instead of the system's narrow
    // encoding.
    return fs::path(std::u8string(name.begin(), name.end()));
  };
  std::error_code error;
  if (fs::equivalent(pathOf(first), pathOf(second), error)) {
    return true;
  }
  // Files not there yet: the same name, once "." and ".." and links in the folders are resolved.
  const auto resolved = [&pathOf](const std::string& name) {
    // If resolving fails, the name is only tidied as text, so "./a.png" still equals "a.png".
    std::error_code absoluteError;
    std::error_code canonicalError;
    const fs::path path =
        fs::weakly_canonical(fs::absolute(pathOf(name), absoluteError), canonicalError);
    return absoluteError || canonicalError ? pathOf(name).lexically_normal()
                                           : path.lexically_normal();
  };
  return resolved(first) == resolved(second);
}

std::string sameFileMessage(const std::vector<RunFile>& files) {
  for (std::size_t first = 0; first < files.size(); ++first) {
    // Starting after `first` compares each pair once and no entry with itself: three files give
    // three comparisons.
    for (std::size_t second = first + 1; second < files.size(); ++second) {
      if (!files[first].path.empty() && !files[second].path.empty() &&
          nameTheSameFile(files[first].path, files[second].path)) {
        return std::string(files[first].option) + " and " + std::string(files[second].option) +
               " name the same file '" + shownExcerpt(files[second].path, kFileNameCharacters) +
               "'";
      }
    }
  }
  return {};
}

}  // namespace grelvin
