#include "platform/files/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <random>
#include <utility>

#include "platform/shown_text.h"

namespace grelvin {
namespace {

constexpr std::string_view kTemporaryPrefix = ".grelvin-";
// As many links as the kernel follows in one name.
constexpr int kMostLinksFollowed = 40;
constexpr int kMostNameTries = 100;

// The named temporary files that exist right now, removed by the handler of the signals that
// end a run, so that a killed run leaves nothing behind. A signal handler can reach only static
// storage, so this one table is shared by every OutputFile of the process.
constexpr std::size_t kMostNamedTemporaries = 16;
constexpr std::array<int, 3> kEndingSignals = {SIGTERM, SIGHUP, SIGINT};
struct NamedTemporary {
  std::array<char, PATH_MAX> name{};
  volatile sig_atomic_t inUse = 0;
};
std::array<NamedTemporary, kMostNamedTemporaries> namedTemporaries;
std::array<struct sigaction, kEndingSignals.size()> previousActions{};
bool handlersInstalled = false;

void removeTemporariesAndEnd(int signalNumber) {
  for (NamedTemporary& temporary : namedTemporaries) {
    if (temporary.inUse != 0) {
      ::unlink(temporary.name.data());
    }
  }
  // The run ends the way the signal would have ended it.
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    if (kEndingSignals[i] == signalNumber) {
      ::sigaction(signalNumber, &previousActions[i], nullptr);
    }
  }
  ::raise(signalNumber);
}

// Blocks the ending signals while the table changes, so that the handler never sees half a name.
class EndingSignalsBlocked {
 public:
  EndingSignalsBlocked() {
    sigset_t blocked;
    sigemptyset(&blocked);
    for (const int signalNumber : kEndingSignals) {
      sigaddset(&blocked, signalNumber);
    }
    ::sigprocmask(SIG_BLOCK, &blocked, &previous_);
  }
  ~EndingSignalsBlocked() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  EndingSignalsBlocked(const EndingSignalsBlocked&) = delete;
  EndingSignalsBlocked& operator=(const EndingSignalsBlocked&) = delete;

 private:
  sigset_t previous_;
};

void installHandlers() {
  if (handlersInstalled) {
    return;
  }
  handlersInstalled = true;
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    ::sigaction(kEndingSignals[i], nullptr, &previousActions[i]);
    if (previousActions[i].sa_handler == SIG_IGN) {
      continue;  // a signal the run ignores (nohup) does not end it
    }
    struct sigaction action {};
    action.sa_handler = removeTemporariesAndEnd;
    sigemptyset(&action.sa_mask);
    ::sigaction(kEndingSignals[i], &action, nullptr);
  }
}

// Remembers a named temporary file; false when the table is full or the name too long. Call
// with the ending signals blocked.
bool rememberTemporary(const std::string& name) {
  if (name.size() >= PATH_MAX) {
    errno = ENAMETOOLONG;
    return false;
  }
  for (NamedTemporary& temporary : namedTemporaries) {
    if (temporary.inUse == 0) {
      std::memcpy(temporary.name.data(), name.c_str(), name.size() + 1);
      temporary.inUse = 1;
      installHandlers();
      return true;
    }
  }
  errno = EMFILE;
  return false;
}

void forgetTemporary(const std::string& name) {
  const EndingSignalsBlocked blocked;
  for (NamedTemporary& temporary : namedTemporaries) {
    if (temporary.inUse != 0 && name == temporary.name.data()) {
      temporary.inUse = 0;
      return;
    }
  }
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The name with every symbolic link on it followed, so that a link's target is written and the
// link stays; a link to nothing yet leads to the name it holds. "" with errno set when the links
// go round in a loop.
std::string followLinks(std::string path) {
  for (int hop = 0; hop < kMostLinksFollowed; ++hop) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
      return path;
    }
    std::array<char, PATH_MAX> target{};
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size() - 1);
    if (length < 0) {
      return path;
    }
    std::string next(target.data(), static_cast<std::size_t>(length));
    path = next.starts_with('/') || path.find('/') == std::string::npos
               ? next
               : folderOf(path) + "/" + next;
  }
  errno = ELOOP;
  return {};
}

// The descriptor that a name of the process's own descriptors stands for (/dev/stdout,
// /dev/fd/3), or -1. Such an output goes to that descriptor as it is, even when it is a file:
// `--text-dump /dev/stdout >> log` adds to the log instead of replacing it.
int ownDescriptorNamed(std::string_view path) {
  if (path == "/dev/stdout") {
    return STDOUT_FILENO;
  }
  if (path == "/dev/stderr") {
    return STDERR_FILENO;
  }
  for (const std::string_view prefix :
       {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/")}) {
    if (path.starts_with(prefix)) {
      const std::string_view number = path.substr(prefix.size());
      if (number.empty() || number.size() > 9 ||
          number.find_first_not_of("0123456789") != std::string_view::npos) {
        return -1;
      }
      return std::stoi(std::string(number));
    }
  }
  return -1;
}

// A new file gets the permissions fopen would give it: 0666 less the umask.
mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

// Gives an unnamed temporary file (O_TMPFILE) the name; false with errno set when it cannot.
bool linkUnnamed(int descriptor, const std::string& name) {
  if (::linkat(descriptor, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) {
    return true;
  }
  // Without the privilege that AT_EMPTY_PATH needs, through the descriptor's name in /proc.
  const std::string viaProc = "/proc/self/fd/" + std::to_string(descriptor);
  return ::linkat(AT_FDCWD, viaProc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

std::string randomSuffix() {
  static constexpr std::string_view kLetters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device device;
  std::string suffix;
  for (int i = 0; i < 6; ++i) {
    suffix += kLetters[device() % kLetters.size()];
  }
  return suffix;
}

}  // namespace

OutputFile::OutputFile(const std::string& path, Temporary temporary) : path_(path) {
  if (path.empty()) {
    error_ = "no file name";
    return;
  }
  if (const int own = ownDescriptorNamed(path); own >= 0) {
    descriptor_ = ::fcntl(own, F_DUPFD_CLOEXEC, 0);
    if (descriptor_ < 0) {
      failWith("cannot open");
      return;
    }
    kind_ = Kind::Straight;
    return;
  }
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) {
    if (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode)) {
      // Opened by the name given, which may be a link of /proc (/dev/stdout). Not waiting for a
      // reader: a FIFO that nobody reads fails at once (ENXIO).
      descriptor_ = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
      if (descriptor_ < 0) {
        failWith(errno == ENXIO ? "nothing reads the pipe" : "cannot open");
        return;
      }
      ::fcntl(descriptor_, F_SETFL, ::fcntl(descriptor_, F_GETFL) & ~O_NONBLOCK);
      kind_ = Kind::Straight;
      return;
    }
    if (S_ISDIR(status.st_mode)) {
      errno = EISDIR;
      failWith("cannot create");
      return;
    }
    if (!S_ISREG(status.st_mode)) {
      error_ = "cannot write " + shownExcerpt(path_, kFileNameCharacters) +
               ": it is not a file, a character device or a pipe";
      return;
    }
    std::array<char, PATH_MAX> real{};
    if (::realpath(path.c_str(), real.data()) == nullptr) {
      failWith("cannot create");
      return;
    }
    target_ = real.data();
    replacesFile_ = true;
    oldMode_ = status.st_mode & 07777;
    oldOwner_ = status.st_uid;
    oldGroup_ = status.st_gid;
  } else if (errno == ENOENT) {
    target_ = followLinks(path);
    if (target_.empty()) {
      failWith("cannot create");
      return;
    }
  } else {
    failWith("cannot create");
    return;
  }

  const std::string folder = folderOf(target_);
  const long longestName = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  if (longestName > 0 && baseNameOf(target_).size() > static_cast<std::size_t>(longestName)) {
    errno = ENAMETOOLONG;
    failWith("cannot create");
    return;
  }
  if (temporary == Temporary::UnnamedWherePossible) {
    descriptor_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  }
  if (descriptor_ < 0) {
    // A file system without unnamed files: a hidden name, removed if a signal ends the run.
    std::string pattern = folder + "/" + std::string(kTemporaryPrefix) + "XXXXXX";
    const EndingSignalsBlocked blocked;
    descriptor_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor_ < 0) {
      failWith("cannot create");
      return;
    }
    if (!rememberTemporary(pattern)) {
      const int reason = errno;
      ::unlink(pattern.c_str());
      ::close(descriptor_);
      descriptor_ = -1;
      errno = reason;
      failWith("cannot create");
      return;
    }
    temporaryName_ = pattern;
  }
  kind_ = Kind::Replacing;
}

bool OutputFile::writeAll(int descriptor, std::string_view bytes) {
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

bool OutputFile::closeDescriptor(int descriptor) {
  return ::close(descriptor) == 0;
}

void OutputFile::discard() {
  if (descriptor_ >= 0) {
    ::close(descriptor_);
    descriptor_ = -1;
  }
  if (!temporaryName_.empty()) {
    ::unlink(temporaryName_.c_str());
    forgetTemporary(temporaryName_);
    temporaryName_.clear();
  }
  kind_ = Kind::Closed;
}

std::string OutputFile::commitReplacing() {
  // The owner first: a change of owner clears the set-user-ID bits the mode may hold.
  if (replacesFile_) {
    if (::fchown(descriptor_, oldOwner_, oldGroup_) != 0) {
      // Only root may give a file away; the group stays where it may.
      (void)::fchown(descriptor_, static_cast<uid_t>(-1), oldGroup_);
    }
  }
  if (::fchmod(descriptor_, replacesFile_ ? oldMode_ : newFileMode()) != 0 ||
      ::fsync(descriptor_) != 0) {
    failWith("cannot write");
    return error_;
  }
  if (temporaryName_.empty()) {
    // A new file takes its name at once; one that is there is replaced in a single rename.
    if (!replacesFile_ && linkUnnamed(descriptor_, target_)) {
      discard();
      return error_;
    }
    if (!replacesFile_ && errno != EEXIST) {
      failWith("cannot write");
      return error_;
    }
    const std::string prefix = folderOf(target_) + "/" + std::string(kTemporaryPrefix);
    for (int attempt = 0; attempt < kMostNameTries && temporaryName_.empty(); ++attempt) {
      const std::string name = prefix + randomSuffix();
      const EndingSignalsBlocked blocked;
      if (!rememberTemporary(name)) {
        failWith("cannot write");
        return error_;
      }
      if (linkUnnamed(descriptor_, name)) {
        temporaryName_ = name;
      } else {
        const int reason = errno;
        forgetTemporary(name);
        if (reason != EEXIST) {
          errno = reason;
          failWith("cannot write");
          return error_;
        }
      }
    }
    if (temporaryName_.empty()) {
      errno = EEXIST;
      failWith("cannot write");
      return error_;
    }
  }
  if (::close(std::exchange(descriptor_, -1)) != 0 ||
      ::rename(temporaryName_.c_str(), target_.c_str()) != 0) {
    failWith("cannot write");
    return error_;
  }
  forgetTemporary(temporaryName_);
  temporaryName_.clear();
  kind_ = Kind::Closed;
  return error_;
}

}  // namespace grelvin
