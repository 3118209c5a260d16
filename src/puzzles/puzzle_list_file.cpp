#include "puzzles/puzzle_list_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace grelvin {
namespace {

constexpr std::string_view kListExtension = ".txt";
constexpr std::size_t kLongestListName = 64;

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

}  // namespace

FileReading readFileAtMost(const std::string& path, std::size_t limitBytes) {
  FileReading reading;
  // Without O_NONBLOCK a named pipe with no writer would hold the open forever.
  const OpenFile file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.descriptor() < 0) {
    reading.error = std::strerror(errno);
    return reading;
  }
  struct stat status {};
  if (::fstat(file.descriptor(), &status) != 0) {
    reading.error = std::strerror(errno);
    return reading;
  }
  if (S_ISDIR(status.st_mode)) {
    reading.error = std::strerror(EISDIR);
    return reading;
  }
  if (!S_ISREG(status.st_mode)) {
    reading.error = "not a regular file";
    return reading;
  }
  const std::size_t wanted = limitBytes + 1;
  reading.contents.resize(wanted);
  std::size_t got = 0;
  while (got < wanted) {
    const ssize_t count = ::read(file.descriptor(), reading.contents.data() + got, wanted - got);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count < 0) {
      reading.error = std::strerror(errno);
      reading.contents.clear();
      return reading;
    }
    if (count == 0) {
      break;
    }
    got += static_cast<std::size_t>(count);
  }
  reading.contents.resize(got);
  return reading;
}

bool isPuzzleListName(std::string_view text) {
  return !text.empty() && text.size() <= kLongestListName &&
         text.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-") == std::string_view::npos;
}

std::string puzzleListPath(std::string_view nameOrPath, const std::vector<std::string>& folders) {
  if (isPuzzleListName(nameOrPath)) {
    for (const std::string& folder : folders) {
      const std::filesystem::path candidate =
          std::filesystem::path(folder) / (std::string(nameOrPath) + std::string(kListExtension));
      std::error_code error;
      if (std::filesystem::is_regular_file(candidate, error)) {
        return candidate.string();
      }
    }
  }
  return std::string(nameOrPath);
}

LoadedPuzzleList loadPuzzleList(std::string_view nameOrPath,
                                const std::vector<std::string>& folders) {
  LoadedPuzzleList loaded;
  const std::string path = puzzleListPath(nameOrPath, folders);
  const FileReading file = readFileAtMost(path, kLargestPuzzleListBytes);
  if (!file.error.empty()) {
    std::string reason = file.error;
    if (isPuzzleListName(nameOrPath) && path == nameOrPath) {
      reason += "; no shipped list has that name either";
    }
    loaded.messages.push_back("cannot read the puzzle list '" + path + "': " + reason);
    return loaded;
  }
  PuzzleListReading reading = readPuzzleList(file.contents);
  if (!reading.good()) {
    loaded.messages = faultMessages(path, reading);
    return loaded;
  }
  loaded.puzzles = std::move(reading.puzzles);
  return loaded;
}

}  // namespace grelvin
