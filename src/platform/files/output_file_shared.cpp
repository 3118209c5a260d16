// The output writer's parts that are the same on every system; the system's own sides are
// output_file_posix.cpp and output_file_windows.cpp.

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/files/output_file.h"
#include "platform/shown_text.h"

namespace grelvin {

OutputFile::~OutputFile() {
  discard();
}

void OutputFile::failWith(const std::string& what) {
  // Saved first, because building the message and discard() may overwrite errno.
  const int reason = errno;
  // The first failure wins: once a reason is stored, later ones leave it alone.
  if (error_.empty()) {
    error_ = what + " " + shownExcerpt(path_, kFileNameCharacters) + ": " + std::strerror(reason);
  }
  discard();
}

bool OutputFile::write(std::string_view bytes) {
  if (kind_ == Kind::Closed) {
    if (error_.empty()) {
      error_ = "cannot write " + shownExcerpt(path_, kFileNameCharacters) + ": already closed";
    }
    return false;
  }
  if (!writeAll(descriptor_, bytes)) {
    failWith("cannot write");
    return false;
  }
  return true;
}

std::string OutputFile::commit() {
  if (kind_ == Kind::Closed) {
    return error_.empty()
               ? "cannot write " + shownExcerpt(path_, kFileNameCharacters) + ": already closed"
               : error_;
  }
  if (kind_ == Kind::Straight) {
    // The descriptor is taken out before closing, because failWith() runs discard(), which would
    // otherwise close the same number a second time.
    const int descriptor = std::exchange(descriptor_, -1);
    kind_ = Kind::Closed;
    if (!closeDescriptor(descriptor)) {
      failWith("cannot write");
    }
    return error_;
  }
  return commitReplacing();
}

std::string writeOutputFile(const std::string& path, std::string_view bytes) {
  OutputFile output(path);
  if (!output.error().empty()) {
    return output.error();
  }
  // The result can be ignored: a failed write stores its reason and closes the output, so commit()
  // finds it closed and returns that reason.
  output.write(bytes);
  return output.commit();
}

}  // namespace grelvin
