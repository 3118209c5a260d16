#pragma once

#include <cstddef>
#include <string>

namespace grelvin {

// What reading a file gave: at most limitBytes + 1 bytes, so that a reader can tell a file at
// its limit from a larger one, or the reason it could not be read.
struct FileReading {
  std::string contents;
  std::string error;  // "" when read, else the system's reason ("No such file or directory")
};

enum class FileKinds {
  RegularOnly,  // refuse pipes and devices ("not a regular file")
  AnyReadable,  // also pipes and devices, such as a script piped in on /dev/stdin
};

// Reads the file at `path`, never more than limitBytes + 1 bytes. Opening never waits (a named
// pipe with no writer is refused, not waited for); a folder is refused.
FileReading readFileAtMost(const std::string& path, std::size_t limitBytes, FileKinds kinds);

}  // namespace grelvin
