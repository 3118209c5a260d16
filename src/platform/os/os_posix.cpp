/*
 * Asks a POSIX system for the player's folders, the program's arguments and path, the time,
 * sleeps, waits on descriptors, a file lock and the state of the standard streams. The folder
 * functions read variables through absoluteFolderIn, so one that is missing or relative counts as
 * unset and the next place is tried. A watch is a plain non-blocking descriptor: waitForReadable
 * sleeps on it, discardReadable empties it, and its owner ends it with closeWatch. The two classes
 * hold a descriptor each and give it back in their destructors.
 */
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#ifdef __linux__
#include <sys/inotify.h>
#endif
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <thread>

#include "platform/file_reading.h"
#include "platform/os/os.h"

namespace grelvin::os {
namespace {

// user-dirs.dirs is a few lines; a larger file is not one.
constexpr std::size_t kLongestUserDirs = 64 * 1024;

// An environment variable that names an absolute folder, or "".
std::string absoluteFolderIn(const char* variable) {
  const char* value = std::getenv(variable);
  // An empty value fails the same test, as its first character is the ending zero.
  return value != nullptr && value[0] == '/' ? std::string(value) : std::string{};
}

// The pictures folder ~/.config/user-dirs.dirs names: XDG_PICTURES_DIR="$HOME/Pictures".
std::string picturesFolderOfUserDirs(const std::string& home) {
  const std::string config = absoluteFolderIn("XDG_CONFIG_HOME");
  const std::string file = (config.empty() ? home + "/.config" : config) + "/user-dirs.dirs";
  const FileReading reading = readFileAtMost(file, kLongestUserDirs, FileKinds::RegularOnly);
  // A failed or overlong reading names no folder, and picturesFolder then falls back to Pictures
  // in the home folder.
  if (!reading.error.empty() || reading.contents.size() > kLongestUserDirs) {
    return {};
  }
  const std::string key = "XDG_PICTURES_DIR=\"";
  for (std::size_t start = 0; start < reading.contents.size();) {
    std::size_t end = reading.contents.find('\n', start);
    // A last line without a newline ends with the contents; start then lies past them and the loop
    // stops.
    if (end == std::string::npos) {
      end = reading.contents.size();
    }
    const std::string line = reading.contents.substr(start, end - start);
    start = end + 1;
    // The key must begin the line, so comment lines and indented ones are passed over.
    if (!line.starts_with(key) || !line.ends_with('"')) {
      continue;
    }
    // The key is 18 characters with its opening quote: of the 33 in
    // XDG_PICTURES_DIR="$HOME/Pictures", 33 - 18 - 1 = 14 are left, $HOME/Pictures.
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    if (value.starts_with("$HOME")) {
      value = home + value.substr(5);
    }
    // The first line with the key decides. Only $HOME is expanded, so a value that begins with
    // another variable fails the slash test.
    return value.starts_with('/') ? value : std::string{};
  }
  return {};
}

}  // namespace

std::string playerStateFolder() {
  if (const std::string state = absoluteFolderIn("XDG_STATE_HOME"); !state.empty()) {
    return state + "/grelvin";
  }
  const std::string home = absoluteFolderIn("HOME");
  return home.empty() ? std::string{} : home + "/.local/state/grelvin";
}

std::string playerSettingsFolder() {
  if (const std::string config = absoluteFolderIn("XDG_CONFIG_HOME"); !config.empty()) {
    return config + "/grelvin";
  }
  const std::string home = absoluteFolderIn("HOME");
  return home.empty() ? std::string{} : home + "/.config/grelvin";
}

std::string picturesFolder() {
  if (std::string pictures = absoluteFolderIn("XDG_PICTURES_DIR"); !pictures.empty()) {
    return pictures;
  }
  const std::string home = absoluteFolderIn("HOME");
  if (home.empty()) {
    return {};
  }
  const std::string named = picturesFolderOfUserDirs(home);
  return named.empty() ? home + "/Pictures" : named;
}

void openClosedStandardStreams() {
  for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
    // Reading the descriptor's flags changes nothing and fails when the number is not open.
    if (fcntl(descriptor, F_GETFD) != -1) {
      continue;
    }
    // The lowest free number is taken: this one, as those below it are open.
    const int opened = open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != descriptor) {
      close(opened);
    }
  }
}

std::vector<std::string> utf8Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

std::string programPath() {
  std::error_code error;
  // Systems without this link report an error, which becomes "".
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : program.string();
}

void keepRunningPastFileSizeLimit() {
  // The signal's default action ends the process; ignored, the write returns an error instead.
  std::signal(SIGXFSZ, SIG_IGN);
}

double localTimeOfDaySeconds() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t wholeSeconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&wholeSeconds, &local);
  // The clamp covers a conversion that rounds up to the next second, which would make the fraction
  // negative. 13:05:07.25 gives 46800 + 300 + 7 + 0.25 = 47107.25.
  const double fraction =
      duration<double>(now - time_point_cast<seconds>(system_clock::from_time_t(wholeSeconds)))
          .count();
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + std::max(0.0, fraction);
}

void sleepPrecisely(double seconds) {
  if (seconds > 0) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  }
}

void waitForReadable(std::span<const int> descriptors, double seconds) {
  constexpr std::size_t kMostWatched = 16;
  std::array<pollfd, kMostWatched> watched{};
  // Descriptors after the sixteenth are not watched.
  const std::size_t count = std::min(descriptors.size(), kMostWatched);
  for (std::size_t index = 0; index < count; ++index) {
    // poll skips negative descriptors, so the -1 of a watch that could not be made does no harm
    // here.
    watched[index] = {descriptors[index], POLLIN, 0};
  }
  // Infinity has no time_t value, so it is handled before the cast; a null timeout waits without
  // limit.
  if (std::isinf(seconds)) {
    ppoll(watched.data(), count, nullptr, nullptr);
    return;
  }
  // 2.25 becomes 2 s and 250,000,000 ns; a negative wait becomes zero, which only polls.
  const auto wholeSeconds = static_cast<std::time_t>(std::max(0.0, seconds));
  const timespec timeout{
      wholeSeconds,
      static_cast<long>((std::max(0.0, seconds) - static_cast<double>(wholeSeconds)) * 1e9)};
  ppoll(watched.data(), count, &timeout, nullptr);
}

int watchFolderChanges(const char* folder) {
#ifdef __linux__
  // Non-blocking, so that discardReadable gets EAGAIN once the events are read instead of hanging.
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watch >= 0 &&
      inotify_add_watch(watch, folder, IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVE) < 0) {
    close(watch);
    return -1;
  }
  return watch;
#else
  (void)folder;
  return -1;
#endif
}

int watchDeviceFile(const char* path) {
  return open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

bool discardReadable(int descriptor) {
  // Bounded: a device that never stops talking cannot hold the game here.
  constexpr int kMostReads = 64;
  std::array<char, 4096> scratch{};
  for (int reads = 0; reads < kMostReads; ++reads) {
    const ssize_t got = read(descriptor, scratch.data(), scratch.size());
    if (got == 0) {
      return false;
    }
    if (got < 0) {
      // Nothing left to read, or a signal, leaves the watch usable; another error means that it is
      // done for.
      return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    }
  }
  // After 64 reads (256 KiB) input may remain; the descriptor stays readable, so the next wait
  // returns at once.
  return true;
}

void closeWatch(int descriptor) {
  if (descriptor >= 0) {
    close(descriptor);
  }
}

std::optional<long> openFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return std::nullopt;
  }
  // The soft limit is the one that counts for opening files. The cap keeps a huge value from
  // turning negative as a long.
  return static_cast<long>(std::min<rlim_t>(limit.rlim_cur, LONG_MAX));
}

bool hasGraphicsDevice() {
  std::error_code error;
  // With the error argument a failed look-up gives false instead of throwing.
  return std::filesystem::exists("/dev/dri", error);
}

QuietStandardError::QuietStandardError() : saved_(dup(STDERR_FILENO)) {
  const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
  // Without a saved copy the stream could not be restored, so it is then left alone.
  if (saved_ >= 0 && devNull >= 0) {
    dup2(devNull, STDERR_FILENO);
  }
  if (devNull >= 0) {
    // Descriptor 2 now refers to /dev/null by itself, so this number is no longer needed.
    close(devNull);
  }
}

QuietStandardError::~QuietStandardError() {
  if (saved_ >= 0) {
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
}

ExclusiveFileLock::ExclusiveFileLock(const std::string& path, double longestWaitSeconds) {
  const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (descriptor < 0) {
    error_ = std::strerror(errno);
    return;
  }
  // Stored before the lock is had, so the destructor also closes the file after a failed wait.
  handle_ = descriptor;
  const auto giveUp = std::chrono::steady_clock::now() +
                      std::chrono::duration<double>(std::max(longestWaitSeconds, 0.0));
  // The lock is tried before the time is looked at, so a wait of zero still makes one attempt.
  // flock ties the lock to this opening of the file, so a second object in the same process has to
  // wait too.
  while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > giveUp) {
      error_ = errno == EWOULDBLOCK ? "another game holds it" : std::strerror(errno);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  locked_ = true;
}

ExclusiveFileLock::~ExclusiveFileLock() {
  if (handle_ >= 0) {
    ::close(static_cast<int>(handle_));  // lets the lock go
  }
}

}  // namespace grelvin::os
