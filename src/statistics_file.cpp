#include "statistics_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/file_reading.h"
#include "platform/headless/output_file.h"
#include "platform/shown_text.h"

namespace grelvin {
namespace {

// Another game holds the lock only while it adds a round: a few milliseconds.
constexpr auto kLongestLockWait = std::chrono::seconds(5);
constexpr auto kLockRetry = std::chrono::milliseconds(5);

std::string shownPath(const std::string& path) {
  return shownExcerpt(path, kFileNameCharacters);
}

// Holds the file's lock (a lock file beside it) for its lifetime, if it got it.
class FileLock {
 public:
  explicit FileLock(const std::string& path) {
    descriptor_ = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor_ < 0) {
      error_ = std::strerror(errno);
      return;
    }
    const auto giveUp = std::chrono::steady_clock::now() + kLongestLockWait;
    while (::flock(descriptor_, LOCK_EX | LOCK_NB) != 0) {
      if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > giveUp) {
        error_ = errno == EWOULDBLOCK ? "another game holds it" : std::strerror(errno);
        return;
      }
      std::this_thread::sleep_for(kLockRetry);
    }
    locked_ = true;
  }
  ~FileLock() {
    if (descriptor_ >= 0) {
      ::close(descriptor_);  // lets the lock go
    }
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool locked() const { return locked_; }
  const std::string& error() const { return error_; }

 private:
  int descriptor_ = -1;
  bool locked_ = false;
  std::string error_;
};

enum class Found { Statistics, Missing, Damaged, Unreadable };

struct FileState {
  Found found = Found::Missing;
  Statistics statistics;
  std::string error;
};

FileState readFile(const std::string& path) {
  FileState state;
  std::error_code error;
  if (std::filesystem::symlink_status(path, error).type() ==
      std::filesystem::file_type::not_found) {
    return state;
  }
  FileReading reading = readFileAtMost(path, StatisticsFile::kMostBytes, FileKinds::RegularOnly);
  if (!reading.error.empty()) {
    state.found = Found::Unreadable;
    state.error = reading.error;
    return state;
  }
  std::optional<Statistics> statistics;
  if (reading.contents.size() <= StatisticsFile::kMostBytes) {
    statistics = readStatisticsText(reading.contents);
  }
  if (!statistics) {
    state.found = Found::Damaged;
    return state;
  }
  state.found = Found::Statistics;
  state.statistics = std::move(*statistics);
  return state;
}

}  // namespace

std::string defaultStatisticsPath() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') {
    return std::string(state) + "/grelvin/statistics";
  }
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') {
    return std::string(home) + "/.local/state/grelvin/statistics";
  }
  return {};
}

std::string StatisticsFile::say(const std::string& message) {
  if (said_.find(message) != std::string::npos) {
    return {};
  }
  said_ += message + '\n';
  return message;
}

std::string StatisticsFile::addRound(const std::string& source, bool won, int misses) {
  if (path_.empty()) {
    return say("no place for the statistics (neither XDG_STATE_HOME nor HOME is set)");
  }
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
  if (!folder.empty()) {
    std::filesystem::create_directories(folder, error);
    if (error) {
      return say("cannot keep the statistics in " + shownPath(folder.string()) + ": " +
                 error.message());
    }
  }
  const FileLock lock(path_);
  if (!lock.locked()) {
    return say("cannot lock the statistics " + shownPath(path_) + ": " + lock.error());
  }
  FileState state = readFile(path_);
  std::string message;
  if (state.found == Found::Unreadable) {
    return say("cannot read the statistics " + shownPath(path_) + " (" + state.error +
               "); this game is not counted");
  }
  if (state.found == Found::Damaged) {
    const std::string aside =
        path_ + ".damaged-" +
        std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count());
    std::filesystem::rename(path_, aside, error);
    if (error) {
      return say("the statistics " + shownPath(path_) + " are damaged and cannot be put aside (" +
                 error.message() + "); this game is not counted");
    }
    message = "the statistics " + shownPath(path_) + " were damaged: kept as " + shownPath(aside) +
              ", counting starts anew";
  }
  state.statistics.recordRound(source, won, misses);
  const std::string written = writeOutputFile(path_, statisticsText(state.statistics));
  if (!written.empty()) {
    message += (message.empty() ? "" : "; ") + ("cannot save the statistics: " + written);
  }
  return message.empty() ? std::string{} : say(message);
}

std::optional<Statistics> StatisticsFile::read(std::string& problem) const {
  FileState state = readFile(path_);
  switch (state.found) {
    case Found::Statistics:
      return std::move(state.statistics);
    case Found::Missing:
      return Statistics{};
    case Found::Damaged:
      problem = "the statistics " + shownPath(path_) + " are damaged";
      return std::nullopt;
    case Found::Unreadable:
      problem = "cannot read the statistics " + shownPath(path_) + ": " + state.error;
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace grelvin
