// The Windows side of the output writer. Names are UTF-8, opened through the system's
// wide-character calls. The bytes go to a hidden ".grelvin-NNNNNN" file in the target's folder,
// flushed to disk, which replaces the target in one step on commit (MoveFileEx: unlike rename,
// it replaces a file that is there). A device (NUL, CON) is written straight to; a folder is
// refused. The new file takes the permissions of its folder, as every new Windows file does.
// Windows has no unnamed files: a run killed while writing leaves its hidden file behind, and the
// next output into that folder removes it.

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <utility>

#include "platform/files/output_file.h"
#include "platform/os/windows_text.h"
#include "platform/shown_text.h"

namespace grelvin {
namespace {

constexpr std::string_view kTemporaryPrefix = ".grelvin-";
constexpr int kMostNameTries = 100;

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

// Removes the hidden files of writers that were killed: ".grelvin-" and digits, not written to
// for a minute, and not open (a live writer's file is open without sharing deletion, so Windows
// refuses to delete it).
void removeLeftTemporaries(const std::string& folder) {
  constexpr ULONGLONG kLeftAfter100ns = 60ULL * 10'000'000;
  WIN32_FIND_DATAW found{};
  const std::wstring wideFolder = os::wideFromUtf8(folder) + L"\\";
  const HANDLE search =
      FindFirstFileW((wideFolder + os::wideFromUtf8(kTemporaryPrefix) + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    return;
  }
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  const auto ticks = [](const FILETIME& time) {
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  };
  constexpr int kMostRemoved = 100;  // a folder full of them is not searched at length
  int removed = 0;
  do {
    const std::wstring_view name(found.cFileName);
    const std::wstring_view digits = name.substr(std::min(name.size(), kTemporaryPrefix.size()));
    const bool ours = !digits.empty() && digits.find_first_not_of(L"0123456789") == digits.npos &&
                      (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    if (ours && ticks(now) > ticks(found.ftLastWriteTime) + kLeftAfter100ns &&
        DeleteFileW((wideFolder + std::wstring(name)).c_str()) != 0) {
      ++removed;
    }
  } while (removed < kMostRemoved && FindNextFileW(search, &found) != 0);
  FindClose(search);
}

std::string randomSuffix() {
  std::random_device device;
  return std::to_string(device() % 1'000'000);
}

}  // namespace

OutputFile::OutputFile(const std::string& path, Temporary /*temporary*/) : path_(path) {
  if (path.empty()) {
    error_ = "no file name";
    return;
  }
  const std::wstring name = os::wideFromUtf8(path);
  struct _stat64 status {};
  if (::_wstat64(name.c_str(), &status) == 0) {
    if ((status.st_mode & _S_IFMT) == _S_IFDIR) {
      errno = EISDIR;
      failWith("cannot create");
      return;
    }
    if ((status.st_mode & _S_IFMT) == _S_IFCHR) {
      descriptor_ = ::_wopen(name.c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
      if (descriptor_ < 0) {
        failWith("cannot open");
        return;
      }
      kind_ = Kind::Straight;
      return;
    }
    replacesFile_ = true;
  } else if (errno != ENOENT) {
    failWith("cannot create");
    return;
  }
  target_ = path;
  removeLeftTemporaries(folderOf(path));
  const std::string prefix = folderOf(path) + "/" + std::string(kTemporaryPrefix);
  for (int attempt = 0; attempt < kMostNameTries && descriptor_ < 0; ++attempt) {
    const std::string candidate = prefix + randomSuffix();
    descriptor_ =
        ::_wopen(os::wideFromUtf8(candidate).c_str(),
                 _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (descriptor_ >= 0) {
      temporaryName_ = candidate;
    } else if (errno != EEXIST) {
      break;
    }
  }
  if (descriptor_ < 0) {
    failWith("cannot create");
    return;
  }
  kind_ = Kind::Replacing;
}

bool OutputFile::writeAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1u << 30));
    const int written = ::_write(descriptor, bytes.data(), chunk);
    if (written < 0) {
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool OutputFile::closeDescriptor(int descriptor) {
  return ::_close(descriptor) == 0;
}

void OutputFile::discard() {
  if (descriptor_ >= 0) {
    ::_close(descriptor_);
    descriptor_ = -1;
  }
  if (!temporaryName_.empty()) {
    ::_wunlink(os::wideFromUtf8(temporaryName_).c_str());
    temporaryName_.clear();
  }
  kind_ = Kind::Closed;
}

std::string OutputFile::commitReplacing() {
  if (::_commit(descriptor_) != 0 || ::_close(std::exchange(descriptor_, -1)) != 0) {
    failWith("cannot write");
    return error_;
  }
  if (MoveFileExW(os::wideFromUtf8(temporaryName_).c_str(), os::wideFromUtf8(target_).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
    const std::string reason = os::windowsErrorText(GetLastError());
    discard();
    error_ = "cannot write " + shownExcerpt(path_, kFileNameCharacters) + ": " + reason;
    return error_;
  }
  temporaryName_.clear();
  kind_ = Kind::Closed;
  return error_;
}

}  // namespace grelvin
