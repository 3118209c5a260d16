#include "platform/headless/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/shown_text.h"

namespace grelvin {
namespace {

std::string reason(const std::string& what, const std::string& path) {
  return what + " " + shownExcerpt(path, kFileNameCharacters) + ": " + std::strerror(errno);
}

// The temporary file's name: in the file's own folder, so that the rename stays on one file
// system, and short, so that any name the folder can hold leaves room for it.
std::string temporaryPattern(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  return folder + ".grelvin-XXXXXX";
}

// A new file gets the permissions fopen would give it: 0666 less the umask.
mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

bool writeAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

std::string writeFileAtomically(const std::string& path, std::string_view bytes) {
  if (path.empty()) {
    return "no file name";
  }
  std::string temporaryName = temporaryPattern(path);
  std::vector<char> nameBuffer(temporaryName.begin(), temporaryName.end());
  nameBuffer.push_back('\0');
  const int descriptor = ::mkstemp(nameBuffer.data());
  if (descriptor < 0) {
    return reason("cannot create", path);
  }
  temporaryName = nameBuffer.data();
  const auto failWith = [&](const std::string& message) {
    ::unlink(temporaryName.c_str());
    return message;
  };
  if (!writeAll(descriptor, bytes)) {
    const std::string message = reason("cannot write", path);
    ::close(descriptor);
    return failWith(message);
  }
  if (::fchmod(descriptor, newFileMode()) != 0) {
    const std::string message = reason("cannot write", path);
    ::close(descriptor);
    return failWith(message);
  }
  if (::close(descriptor) != 0) {
    return failWith(reason("cannot write", path));
  }
  if (::rename(temporaryName.c_str(), path.c_str()) != 0) {
    return failWith(reason("cannot write", path));
  }
  return {};
}

}  // namespace grelvin
