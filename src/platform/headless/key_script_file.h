#pragma once

#include <cstddef>
#include <string>

namespace grelvin {

// The most a key script file may hold. A whole game's script is a few hundred bytes; the cap
// keeps a wrong file (/dev/zero, a disk image) from filling the memory.
inline constexpr std::size_t kMostKeyScriptFileBytes = std::size_t{16} * 1024 * 1024;

// What reading a key script file gave: its text, or why there is none.
struct KeyScriptFile {
  // The file's text, without the UTF-8 byte-order mark that some editors put at its start.
  std::string script;
  // "" when the file was read; else what went wrong, naming the file.
  std::string error;
};

// Reads a key script file whole. A file that cannot be opened or read (a folder, /proc/self/mem)
// or that holds more than kMostKeyScriptFileBytes gives an error and no script.
KeyScriptFile readKeyScriptFile(const std::string& path);

}  // namespace grelvin
