#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The program's file names are UTF-8 on every system (arguments, known folders and the program's
// own path are turned into UTF-8 where they come in). std::filesystem takes a narrow string in
// the system's code page, which on Windows is not UTF-8: every name goes to and from
// std::filesystem through these two.
namespace grelvin {

inline std::filesystem::path filePath(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string utf8Name(const std::filesystem::path& path) {
  const std::u8string name = path.u8string();
  return std::string(name.begin(), name.end());
}

}  // namespace grelvin
