#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <thread>

#include "platform/os/os.h"

namespace grelvin::os {

void openClosedStandardStreams() {
  for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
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
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : program.string();
}

void keepRunningPastFileSizeLimit() {
  std::signal(SIGXFSZ, SIG_IGN);
}

double localTimeOfDaySeconds() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t wholeSeconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&wholeSeconds, &local);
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

void waitForReadable(int descriptor, double seconds) {
  pollfd watched{descriptor, POLLIN, 0};
  const auto wholeSeconds = static_cast<std::time_t>(std::max(0.0, seconds));
  const timespec timeout{
      wholeSeconds,
      static_cast<long>((std::max(0.0, seconds) - static_cast<double>(wholeSeconds)) * 1e9)};
  ppoll(&watched, 1, &timeout, nullptr);
}

std::optional<long> openFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return std::nullopt;
  }
  return static_cast<long>(std::min<rlim_t>(limit.rlim_cur, LONG_MAX));
}

bool hasGraphicsDevice() {
  std::error_code error;
  return std::filesystem::exists("/dev/dri", error);
}

QuietStandardError::QuietStandardError() : saved_(dup(STDERR_FILENO)) {
  const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved_ >= 0 && devNull >= 0) {
    dup2(devNull, STDERR_FILENO);
  }
  if (devNull >= 0) {
    close(devNull);
  }
}

QuietStandardError::~QuietStandardError() {
  if (saved_ >= 0) {
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
}

}  // namespace grelvin::os
