// The Windows side of the file reader: names are UTF-8, opened through the system's
// wide-character calls.

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/file_reading.h"
#include "platform/os/windows_text.h"

namespace grelvin {
namespace {

constexpr DWORD kReadChunkBytes = 64 * 1024;

// Closes the handle on every way out.
class OpenHandle {
 public:
  explicit OpenHandle(HANDLE handle) : handle_(handle) {}
  ~OpenHandle() {
    // CreateFileW marks failure with INVALID_HANDLE_VALUE, not null, so that value means there is
    // nothing to close.
    if (handle_ != INVALID_HANDLE_VALUE) {
      CloseHandle(handle_);
    }
  }
  OpenHandle(const OpenHandle&) = delete;
  OpenHandle& operator=(const OpenHandle&) = delete;
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

FileReading failed(const std::string& reason) {
  return FileReading{"", reason};
}

}  // namespace

FileReading readFileAtMost(const std::string& path, std::size_t limitBytes, FileKinds kinds) {
  const std::wstring name = os::wideFromUtf8(path);
  // Folders are picked out before opening, because CreateFileW as called below refuses one with
  // "access denied", which would hide the real reason.
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return failed(std::strerror(EISDIR));
  }
  // A pipe with no server is refused at once, never waited for.
  const OpenHandle file(CreateFileW(name.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    return failed(os::windowsErrorText(GetLastError()));
  }
  if (kinds == FileKinds::RegularOnly && GetFileType(file.get()) != FILE_TYPE_DISK) {
    return failed("not a regular file");
  }
  FileReading reading;
  // One byte more than the limit is wanted, so contents longer than limitBytes tell the caller
  // that the file is too large. With a limit of 65536, full reads take 65536 bytes and then 1.
  const std::size_t wanted = limitBytes + 1;
  while (reading.contents.size() < wanted) {
    const std::size_t before = reading.contents.size();
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(kReadChunkBytes, wanted - before));
    // ReadFile writes straight into the string, so it grows first and is cut back to the bytes
    // that came; a short read leaves no padding.
    reading.contents.resize(before + chunk);
    DWORD count = 0;
    if (ReadFile(file.get(), reading.contents.data() + before, chunk, &count, nullptr) == 0) {
      const DWORD error = GetLastError();
      // A pipe whose writer has closed reports an error rather than zero bytes; here it is the
      // normal end of the data.
      if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) {
        count = 0;
      } else {
        // What was read so far is dropped: a failed reading has a reason and no contents.
        return failed(os::windowsErrorText(error));
      }
    }
    reading.contents.resize(before + count);
    if (count == 0) {
      break;
    }
  }
  return reading;
}

}  // namespace grelvin
