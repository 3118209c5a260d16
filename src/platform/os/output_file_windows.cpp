// The Windows side of the output writer: names are UTF-8, opened through the system's
// wide-character calls, and an output replaces its old file in one step.

#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/headless/output_file.h"
#include "platform/os/windows_text.h"
#include "platform/shown_text.h"

namespace grelvin {
namespace {

// Closes the handle on every way out, or when asked.
class OpenHandle {
 public:
  explicit OpenHandle(HANDLE handle) : handle_(handle) {}
  ~OpenHandle() {
    if (valid()) {
      CloseHandle(handle_);
    }
  }
  OpenHandle(const OpenHandle&) = delete;
  OpenHandle& operator=(const OpenHandle&) = delete;
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  // Closes it now; false when the close failed.
  bool close() {
    const bool closed = CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

std::string reason(const std::string& what, const std::string& path, DWORD error) {
  return what + " " + shownExcerpt(path, kFileNameCharacters) + ": " + os::windowsErrorText(error);
}

bool writeAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (WriteFile(file, bytes.data(), chunk, &written, nullptr) == 0) {
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

}  // namespace

std::string writeFileAtomically(const std::string& path, std::string_view bytes) {
  if (path.empty()) {
    return "no file name";
  }
  // The temporary file is in the file's own folder, so that the replacing stays on one volume.
  const std::size_t slash = path.find_last_of("/\\");
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::wstring temporaryName;
  HANDLE created = INVALID_HANDLE_VALUE;
  DWORD error = ERROR_FILE_EXISTS;
  for (unsigned attempt = 0; attempt < 100 && created == INVALID_HANDLE_VALUE &&
                             (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS);
       ++attempt) {
    const unsigned long long unique =
        (static_cast<unsigned long long>(GetCurrentProcessId()) << 20) ^ GetTickCount64() ^
        (static_cast<unsigned long long>(attempt) * 0x9E3779B97F4A7C15ull);
    temporaryName =
        os::wideFromUtf8(folder + ".grelvin-" + std::to_string(unique % 1'000'000'000ull));
    created = CreateFileW(temporaryName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    error = created == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
  }
  OpenHandle file(created);
  if (!file.valid()) {
    return reason("cannot create", path, error);
  }
  const auto failWith = [&](const std::string& message) {
    DeleteFileW(temporaryName.c_str());
    return message;
  };
  if (!writeAll(file.get(), bytes)) {
    const std::string message = reason("cannot write", path, GetLastError());
    file.close();
    return failWith(message);
  }
  if (!file.close()) {
    return failWith(reason("cannot write", path, GetLastError()));
  }
  // Unlike rename, this replaces a file that is there.
  if (MoveFileExW(temporaryName.c_str(), os::wideFromUtf8(path).c_str(),
                  MOVEFILE_REPLACE_EXISTING) == 0) {
    return failWith(reason("cannot write", path, GetLastError()));
  }
  return {};
}

}  // namespace grelvin
