/*
 * Starts a program as a child process with a pipe each for its output and its errors, gathers what
 * it writes and reports how it ended. The constructor spawns the child; the waiting methods then
 * alternate between draining the pipes through collectOutput and testing their own condition,
 * since nothing reads the pipes in the background. reap turns the child's wait status into result_
 * once and sets reaped_, after which the pid is no longer signalled. finish carries this through
 * to the end and returns the result, while the destructor kills a child that has not been reaped.
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <stdexcept>

extern char** environ;

namespace grelvin {

namespace {

double monotonicSeconds() {
  using Clock = std::chrono::steady_clock;
  return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// A game a test starts counts its rounds in no player's statistics, saves no capture among the
// player's pictures and reads no player's settings: under /dev/null there is no folder to make.
// Nor does it hear of a screen reader on the player's desktop: there is no bus at that address.
// A launch may say otherwise.
const std::map<std::string, std::string> kTestDefaults{
    {"XDG_STATE_HOME", "/dev/null"},
    {"XDG_PICTURES_DIR", "/dev/null"},
    {"XDG_CONFIG_HOME", "/dev/null"},
    {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null/no-bus"}};

// Builds the environment in three passes so that launch.environment wins over kTestDefaults, and
// those win over the inherited value. A nullopt for one of the default names removes it
// altogether: the first two passes skip the name and the last adds nothing.
std::vector<std::string> environmentFor(const ProgramLaunch& launch) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text(*entry);
    const std::string name = text.substr(0, text.find('='));
    if (!launch.environment.contains(name) && !kTestDefaults.contains(name)) {
      entries.push_back(text);
    }
  }
  for (const auto& [name, value] : kTestDefaults) {
    if (!launch.environment.contains(name)) {
      entries.push_back(name + "=" + value);
    }
  }
  for (const auto& [name, value] : launch.environment) {
    if (value) {
      entries.push_back(name + "=" + *value);
    }
  }
  return entries;
}

// The pointers lead into the strings themselves, so the vector must neither change nor go away
// before the spawn. The closing null marks the end of argv and envp.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) {
    pointers.push_back(text.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

// The caught-signals mask of a process, from the SigCgt line of /proc/<pid>/status.
unsigned long long caughtSignals(pid_t pid) {
  // The mask is hexadecimal, with signal n at bit n - 1. A status file that cannot be read yields
  // 0, as if nothing were caught.
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("SigCgt:")) {
      return std::stoull(line.substr(7), nullptr, 16);
    }
  }
  return 0;
}

// The -1 left behind marks the pipe as finished: poll skips negative descriptors, the waiting
// loops test for it, and a second call does nothing.
void closeIfOpen(int& descriptor) {
  if (descriptor >= 0) {
    close(descriptor);
    descriptor = -1;
  }
}

}  // namespace

RunningProgram::RunningProgram(const ProgramLaunch& launch)
    : timeoutSeconds_(launch.timeoutSeconds) {
  if (launch.arguments.empty()) {
    throw std::runtime_error("runProgram: no program given");
  }
  std::array<int, 2> output{};
  std::array<int, 2> error{};
  // Close-on-exec keeps the original pipe ends out of the child; the copies that dup2 puts on the
  // standard streams do not carry the flag and survive.
  if (pipe2(output.data(), O_CLOEXEC) != 0 || pipe2(error.data(), O_CLOEXEC) != 0) {
    throw std::runtime_error(std::string("runProgram: pipe: ") + std::strerror(errno));
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, error[1], STDERR_FILENO);
  // Only the three standard streams: whatever else the test program inherited (from ctest, say)
  // would count against the program's own limits and hold pipes open.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

  // The child starts with default signal handling and nothing blocked, whatever the test does.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t noSignals;
  sigemptyset(&noSignals);
  sigset_t allSignals;
  sigfillset(&allSignals);
  posix_spawnattr_setsigmask(&attributes, &noSignals);
  posix_spawnattr_setsigdefault(&attributes, &allSignals);
  // Without these flags the spawn would ignore the mask and the default set given above.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<std::string> arguments = launch.arguments;
  std::vector<std::string> environment = environmentFor(launch);
  std::vector<char*> argumentPointers = pointersTo(arguments);
  std::vector<char*> environmentPointers = pointersTo(environment);
  // Taken before the spawn, so starting the program counts towards both the elapsed time and the
  // timeout.
  startSeconds_ = monotonicSeconds();
  const int spawnError = posix_spawnp(&pid_, argumentPointers[0], &actions, &attributes,
                                      argumentPointers.data(), environmentPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // While the parent held the write ends itself, reading would never meet the end of the output.
  close(output[1]);
  close(error[1]);
  outputPipe_ = output[0];
  errorPipe_ = error[0];
  // The destructor does not run for an object whose constructor throws, so the read ends are
  // closed here.
  if (spawnError != 0) {
    closeIfOpen(outputPipe_);
    closeIfOpen(errorPipe_);
    throw std::runtime_error("runProgram: cannot start " + launch.arguments[0] + ": " +
                             std::strerror(spawnError));
  }
}

RunningProgram::~RunningProgram() {
  // Once reaped, the pid may belong to another process. A killed child still has to be waited for,
  // or it would stay a zombie.
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    reap(true);
  }
  closeIfOpen(outputPipe_);
  closeIfOpen(errorPipe_);
}

double RunningProgram::secondsSinceStart() const {
  return monotonicSeconds() - startSeconds_;
}

// Makes one round, with at most one read of 4096 bytes from each ready pipe, so callers loop. With
// both pipes closed it amounts to a sleep of the given time.
void RunningProgram::collectOutput(double waitSeconds) {
  std::array<pollfd, 2> watched{{{outputPipe_, POLLIN, 0}, {errorPipe_, POLLIN, 0}}};
  // Fractions of a millisecond are cut off: 0.01 becomes 10, while 0.0004 becomes 0 and does not
  // wait.
  const int waitMilliseconds = static_cast<int>(waitSeconds * 1000.0);
  if (poll(watched.data(), watched.size(), waitMilliseconds) <= 0) {
    return;
  }
  const std::array<std::pair<int*, std::string*>, 2> sinks{
      {{&outputPipe_, &result_.standardOutput}, {&errorPipe_, &result_.standardError}}};
  for (std::size_t index = 0; index < sinks.size(); ++index) {
    // A hang-up can set revents without POLLIN, and must still reach the read below to be noticed
    // as the end.
    if (watched[index].fd < 0 || watched[index].revents == 0) {
      continue;
    }
    std::array<char, 4096> chunk{};
    const ssize_t count = read(*sinks[index].first, chunk.data(), chunk.size());
    if (count > 0) {
      sinks[index].second->append(chunk.data(), static_cast<std::size_t>(count));
    } else if (count == 0 || errno != EINTR) {
      // A count of zero is the end of the stream; an interrupted read keeps the pipe for the next
      // round.
      closeIfOpen(*sinks[index].first);
    }
  }
}

// True means result_ holds how the child ended. Without block, waitpid answers 0 for a child still
// running, which is not pid_ and so gives false.
bool RunningProgram::reap(bool block) {
  if (reaped_) {
    return true;
  }
  int status = 0;
  pid_t ended = 0;
  do {
    ended = waitpid(pid_, &status, block ? 0 : WNOHANG);
  } while (ended < 0 && errno == EINTR);
  if (ended != pid_) {
    return false;
  }
  reaped_ = true;
  // This is when the end was noticed, which can be a little after it happened.
  result_.elapsedSeconds = secondsSinceStart();
  if (WIFEXITED(status)) {
    result_.exitStatus = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result_.endingSignal = WTERMSIG(status);
  }
  return true;
}

bool RunningProgram::running() {
  return !reap(false);
}

void RunningProgram::sendSignal(int signalNumber) {
  // Never a pid of 0 or -1, which would signal whole groups of processes.
  if (pid_ > 0 && !reaped_) {
    kill(pid_, signalNumber);
  }
}

bool RunningProgram::waitUntilHandling(int signalNumber, double seconds) {
  const double deadline = secondsSinceStart() + seconds;
  // SIGTERM, 15 on Linux, gives bit 14, or 0x4000.
  const unsigned long long bit = 1ULL << (signalNumber - 1);
  while (running() && secondsSinceStart() < deadline) {
    if ((caughtSignals(pid_) & bit) != 0) {
      return true;
    }
    // Doubles as the pause between two looks at /proc.
    collectOutput(0.01);
  }
  return false;
}

// The stream is a string inside result_, which collectOutput extends during the loop. The loop
// follows the pipes and not the process, so text left in them after the program's end is still
// found.
bool RunningProgram::waitForText(const std::string& stream, std::string_view text, double seconds) {
  const double deadline = secondsSinceStart() + seconds;
  while (stream.find(text) == std::string::npos && secondsSinceStart() < deadline &&
         (outputPipe_ >= 0 || errorPipe_ >= 0)) {
    // The lower bound matters: poll takes a negative time as no limit at all.
    collectOutput(std::min(0.01, std::max(0.0, deadline - secondsSinceStart())));
  }
  return stream.find(text) != std::string::npos;
}

bool RunningProgram::waitForOutput(std::string_view text, double seconds) {
  return waitForText(result_.standardOutput, text, seconds);
}

bool RunningProgram::waitForError(std::string_view text, double seconds) {
  return waitForText(result_.standardError, text, seconds);
}

void RunningProgram::runFor(double seconds) {
  const double deadline = secondsSinceStart() + seconds;
  while (secondsSinceStart() < deadline && running()) {
    if (outputPipe_ < 0 && errorPipe_ < 0) {
      usleep(2000);
    } else {
      collectOutput(std::min(0.01, std::max(0.0, deadline - secondsSinceStart())));
    }
  }
}

// Reads the pipes while waiting, since a child that filled one would block on writing and never
// end.
ProgramResult RunningProgram::finish() {
  while (!reap(false)) {
    // Counted from the start: with a timeout of 60, a call made 50 seconds in leaves 10.
    const double left = timeoutSeconds_ - secondsSinceStart();
    if (left <= 0.0) {
      result_.timedOut = true;
      kill(pid_, SIGKILL);
      reap(true);
      break;
    }
    if (outputPipe_ < 0 && errorPipe_ < 0) {
      // Both pipes closed but the program still runs: wait in small steps.
      usleep(2000);
    } else {
      collectOutput(std::min(left, 0.02));
    }
  }
  // Whatever is still in the pipes after the end.
  while (outputPipe_ >= 0 || errorPipe_ >= 0) {
    collectOutput(0.0);
    if (outputPipe_ >= 0 || errorPipe_ >= 0) {
      std::array<pollfd, 2> watched{{{outputPipe_, POLLIN, 0}, {errorPipe_, POLLIN, 0}}};
      // A pipe at its end still makes poll report it, so 0 here means open yet empty.
      if (poll(watched.data(), watched.size(), 0) <= 0) {
        // A grandchild may hold the pipe open; do not wait for it.
        break;
      }
    }
  }
  closeIfOpen(outputPipe_);
  closeIfOpen(errorPipe_);
  return result_;
}

ProgramResult runProgram(const ProgramLaunch& launch) {
  RunningProgram program(launch);
  return program.finish();
}

}  // namespace grelvin
