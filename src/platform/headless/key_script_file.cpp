#include "platform/headless/key_script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/shown_text.h"

namespace grelvin {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kReadChunkBytes = 64 * 1024;

// "<start> '<path>'<end>", the path quoted as a message may show it.
std::string aboutFile(std::string_view start, const std::string& path, std::string_view end) {
  std::string message(start);
  message.append(" '").append(shownExcerpt(path, kFileNameCharacters)).append("'").append(end);
  return message;
}

KeyScriptFile failure(const std::string& path) {
  return {"", aboutFile("cannot read the key script file", path, ": ") + std::strerror(errno)};
}

// Closes the file however the reading ends.
class OpenFile {
 public:
  explicit OpenFile(const std::string& path)
      : descriptor_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~OpenFile() {
    if (descriptor_ >= 0) {
      ::close(descriptor_);
    }
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int descriptor() const { return descriptor_; }

 private:
  int descriptor_;
};

}  // namespace

KeyScriptFile readKeyScriptFile(const std::string& path) {
  const OpenFile file(path);
  if (file.descriptor() < 0) {
    return failure(path);
  }
  std::string bytes;
  struct stat status {};
  if (::fstat(file.descriptor(), &status) == 0 && S_ISREG(status.st_mode)) {
    bytes.reserve(std::min(static_cast<std::size_t>(status.st_size), kMostKeyScriptFileBytes));
  }
  std::vector<char> chunk(kReadChunkBytes);
  for (;;) {
    const ssize_t got = ::read(file.descriptor(), chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      return failure(path);
    }
    if (got == 0) {
      break;
    }
    if (bytes.size() + static_cast<std::size_t>(got) > kMostKeyScriptFileBytes) {
      return {"", aboutFile("the key script file", path, " holds more than ") +
                      std::to_string(kMostKeyScriptFileBytes / (1024 * 1024)) + " MiB"};
    }
    bytes.append(chunk.data(), static_cast<std::size_t>(got));
  }
  if (std::string_view(bytes).starts_with(kByteOrderMark)) {
    bytes.erase(0, kByteOrderMark.size());
  }
  return {std::move(bytes), ""};
}

}  // namespace grelvin
