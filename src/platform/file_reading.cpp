/*
 * Loads a file into memory up to a byte limit and hands back a reason with empty contents when a
 * system call or check fails. The path is used once, to open; the later checks and reads go
 * through the descriptor, so the file that was checked is the one read. The checks must come
 * before the first read.
 */
#include "platform/file_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace grelvin {
namespace {

constexpr std::size_t kReadChunkBytes = 64 * 1024;

// Closes the file on every way out.
class OpenFile {
 public:
  explicit OpenFile(int descriptor) : descriptor_(descriptor) {}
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

FileReading failed(const char* reason) {
  return FileReading{"", reason};
}

}  // namespace

FileReading readFileAtMost(const std::string& path, std::size_t limitBytes, FileKinds kinds) {
  // Without O_NONBLOCK a named pipe with no writer would hold the open forever; the reads
  // themselves then block as usual.
  const OpenFile file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.descriptor() < 0) {
    return failed(std::strerror(errno));
  }
  struct stat status {};
  if (::fstat(file.descriptor(), &status) != 0) {
    return failed(std::strerror(errno));
  }
  // A folder can be opened read-only without an error, so it has to be refused here.
  if (S_ISDIR(status.st_mode)) {
    return failed(std::strerror(EISDIR));
  }
  if (kinds == FileKinds::RegularOnly && !S_ISREG(status.st_mode)) {
    return failed("not a regular file");
  }
  // Clears only O_NONBLOCK and keeps the other flags. Left set, it would make a read from a pipe
  // that is empty for the moment fail with EAGAIN instead of waiting.
  const int flags = ::fcntl(file.descriptor(), F_GETFL);
  if (flags < 0 || ::fcntl(file.descriptor(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    return failed(std::strerror(errno));
  }
  FileReading reading;
  // With a limit of 10 the loop stops once it holds 11 bytes; a file of exactly 10 ends at the
  // zero-byte read instead.
  const std::size_t wanted = limitBytes + 1;
  while (reading.contents.size() < wanted) {
    const std::size_t before = reading.contents.size();
    const std::size_t chunk = std::min(kReadChunkBytes, wanted - before);
    reading.contents.resize(before + chunk);
    const ssize_t count = ::read(file.descriptor(), reading.contents.data() + before, chunk);
    // A signal arrived before any data: drop the added space so the retry reads to the same
    // offset.
    if (count < 0 && errno == EINTR) {
      reading.contents.resize(before);
      continue;
    }
    if (count < 0) {
      return failed(std::strerror(errno));
    }
    // A read may bring fewer bytes than asked for, so the string shrinks to what came.
    reading.contents.resize(before + static_cast<std::size_t>(count));
    if (count == 0) {
      break;
    }
  }
  return reading;
}

}  // namespace grelvin
