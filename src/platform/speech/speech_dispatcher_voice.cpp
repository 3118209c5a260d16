#include "platform/speech/speech_dispatcher_voice.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <speech-dispatcher/libspeechd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/spoken_text.h"

extern char** environ;

namespace grelvin {
namespace {

using Clock = std::chrono::steady_clock;

// The service answers a command within milliseconds; one that has not answered in this time
// is taken as one that will not.
constexpr std::chrono::seconds kAnswerTime{5};
// A service the voice started has this long to open its socket.
constexpr std::chrono::seconds kStartTime{10};
constexpr std::chrono::milliseconds kStartPoll{50};
// Lines waiting for the voice's thread beyond this many are dropped, oldest first: a service
// that takes lines slower than the game makes them cannot make the game hold more and more.
constexpr std::size_t kMostWaitingLines = 200;
// Longer lines are cut (nothing the game says comes close).
constexpr std::size_t kMostLineBytes = 1000;

// Where the service listens, as speech-dispatcher's own library finds it (SPEECHD_ADDRESS, or
// the user's runtime folder).
struct ServiceAddress {
  bool unixSocket = true;
  std::string path;  // of the socket
  std::string host;
  int port = 0;
};

std::optional<ServiceAddress> findAddress(std::string& problem) {
  char* error = nullptr;
  SPDConnectionAddress* found = ::spd_get_default_address(&error);
  if (found == nullptr) {
    problem = error != nullptr ? error : "no address";
    std::free(error);
    return std::nullopt;
  }
  ServiceAddress address;
  address.unixSocket = found->method == SPD_METHOD_UNIX_SOCKET;
  if (address.unixSocket && found->unix_socket_name != nullptr) {
    address.path = found->unix_socket_name;
  } else if (!address.unixSocket && found->inet_socket_host != nullptr) {
    address.host = found->inet_socket_host;
    address.port = found->inet_socket_port;
  }
  ::SPDConnectionAddress__free(found);
  if (address.unixSocket ? address.path.empty() : address.host.empty()) {
    problem = "its address names no socket";
    return std::nullopt;
  }
  return address;
}

}  // namespace

// What the game's thread and the voice's thread share. It outlives both: the voice's thread
// holds it too.
struct SpeechDispatcherVoice::Speaker {
  std::mutex mutex;
  std::condition_variable linesCame;
  std::deque<std::string> lines;
  bool ending = false;
  // Written to when the game ends, so that a wait on the service ends at once.
  int wakeRead = -1;
  int wakeWrite = -1;
  // A service the voice started, stopped at the end; -1 for none.
  pid_t startedService = -1;

  void run();

 private:
  enum class Answer { Done, Ended, Failed };

  Answer connectTo(const ServiceAddress& address, int& socketOut, std::string& problem);
  Answer waitFor(short events, Clock::time_point deadline);
  Answer sendAll(std::string_view bytes);
  Answer readReply(char expectedClass, std::string& problem);
  Answer command(std::string_view line, char expectedClass, std::string& problem);
  Answer speak(const std::string& line, std::string& problem);
  bool startService(const ServiceAddress& address);

  int socket_ = -1;
  std::string received_;
};

namespace {

void sayOff(const std::string& reason) {
  std::cerr << "grelvin: speech is off: " << reason << "; playing on without it\n";
}

int connectUnix(const std::string& path) {
  sockaddr_un address{};
  if (path.size() >= sizeof(address.sun_path)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (socket < 0) {
    return -1;
  }
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    const int error = errno;
    ::close(socket);
    errno = error;
    return -1;
  }
  return socket;
}

int connectInet(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
    errno = EHOSTUNREACH;
    return -1;
  }
  int socket = -1;
  for (const addrinfo* each = found; each != nullptr && socket < 0; each = each->ai_next) {
    socket = ::socket(each->ai_family, each->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                      each->ai_protocol);
    // A connection still being made is waited for, with the rest, by the first command.
    if (socket >= 0 && ::connect(socket, each->ai_addr, each->ai_addrlen) != 0 &&
        errno != EINPROGRESS) {
      ::close(socket);
      socket = -1;
    }
  }
  ::freeaddrinfo(found);
  return socket;
}

}  // namespace

SpeechDispatcherVoice::Speaker::Answer SpeechDispatcherVoice::Speaker::waitFor(
    short events, Clock::time_point deadline) {
  while (true) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      return Answer::Failed;
    }
    pollfd watched[2] = {{socket_, events, 0}, {wakeRead, POLLIN, 0}};
    const int ready = ::poll(watched, 2, static_cast<int>(left));
    if (ready < 0 && errno != EINTR) {
      return Answer::Failed;
    }
    if (watched[1].revents != 0) {
      return Answer::Ended;
    }
    if (watched[0].revents != 0) {
      return Answer::Done;
    }
  }
}

SpeechDispatcherVoice::Speaker::Answer SpeechDispatcherVoice::Speaker::sendAll(
    std::string_view bytes) {
  const Clock::time_point deadline = Clock::now() + kAnswerTime;
  while (!bytes.empty()) {
    if (const Answer ready = waitFor(POLLOUT, deadline); ready != Answer::Done) {
      return ready;
    }
    const ssize_t sent = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0 && errno != EAGAIN && errno != EINTR) {
      return Answer::Failed;
    }
    bytes.remove_prefix(sent > 0 ? static_cast<std::size_t>(sent) : 0);
  }
  return Answer::Done;
}

// Reads up to the last line of the service's reply ("NNN text", after lines "NNN-data"); Done
// when its code starts with `expectedClass`.
SpeechDispatcherVoice::Speaker::Answer SpeechDispatcherVoice::Speaker::readReply(
    char expectedClass, std::string& problem) {
  const Clock::time_point deadline = Clock::now() + kAnswerTime;
  while (true) {
    for (std::size_t end = received_.find("\r\n"); end != std::string::npos;
         end = received_.find("\r\n")) {
      const std::string line = received_.substr(0, end);
      received_.erase(0, end + 2);
      if (line.size() >= 4 && line[3] == ' ') {
        if (line[0] == expectedClass) {
          return Answer::Done;
        }
        problem = "it refused the narration (" + line.substr(0, 80) + ")";
        return Answer::Failed;
      }
    }
    if (received_.size() > kMostLineBytes) {
      problem = "its answer made no sense";
      return Answer::Failed;
    }
    if (const Answer ready = waitFor(POLLIN, deadline); ready != Answer::Done) {
      problem = "speech-dispatcher stopped answering";
      return ready;
    }
    char bytes[512];
    const ssize_t got = ::recv(socket_, bytes, sizeof(bytes), MSG_DONTWAIT);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
      problem = "speech-dispatcher closed the connection";
      return Answer::Failed;
    }
    received_.append(bytes, got > 0 ? static_cast<std::size_t>(got) : 0);
  }
}

SpeechDispatcherVoice::Speaker::Answer SpeechDispatcherVoice::Speaker::command(
    std::string_view line, char expectedClass, std::string& problem) {
  if (const Answer sent = sendAll(std::string(line) + "\r\n"); sent != Answer::Done) {
    problem = "speech-dispatcher stopped answering";
    return sent;
  }
  return readReply(expectedClass, problem);
}

SpeechDispatcherVoice::Speaker::Answer SpeechDispatcherVoice::Speaker::speak(
    const std::string& line, std::string& problem) {
  if (const Answer ready = command("SPEAK", '2', problem); ready != Answer::Done) {
    return ready;
  }
  // A line of the text that starts with a full stop is sent with one more, as the protocol asks.
  const std::string text = (line.starts_with('.') ? "." : "") + line + "\r\n.";
  return command(text, '2', problem);
}

// Starts speech-dispatcher on the address's socket, as a program of the game's own (not a
// daemon of its own), so that the game can stop it at its end.
bool SpeechDispatcherVoice::Speaker::startService(const ServiceAddress& address) {
  posix_spawn_file_actions_t files;
  ::posix_spawn_file_actions_init(&files);
  for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    ::posix_spawn_file_actions_addopen(&files, descriptor, "/dev/null", O_RDWR, 0);
  }
  std::string path = address.path;
  char program[] = "speech-dispatcher";
  char single[] = "--run-single";
  char method[] = "--communication-method";
  char unixSocket[] = "unix_socket";
  char socketPath[] = "--socket-path";
  char timeout[] = "--timeout";
  char never[] = "0";
  char* arguments[] = {program,     single,  method, unixSocket, socketPath,
                       path.data(), timeout, never,  nullptr};
  pid_t started = -1;
  const int failed = ::posix_spawnp(&started, program, &files, nullptr, arguments, environ);
  ::posix_spawn_file_actions_destroy(&files);
  if (failed != 0) {
    return false;
  }
  const std::lock_guard lock(mutex);
  startedService = started;
  return true;
}

SpeechDispatcherVoice::Speaker::Answer SpeechDispatcherVoice::Speaker::connectTo(
    const ServiceAddress& address, int& socketOut, std::string& problem) {
  socketOut =
      address.unixSocket ? connectUnix(address.path) : connectInet(address.host, address.port);
  if (socketOut >= 0 || !address.unixSocket || (errno != ENOENT && errno != ECONNREFUSED)) {
    if (socketOut < 0) {
      problem = std::string("cannot reach speech-dispatcher (") + std::strerror(errno) + ")";
      return Answer::Failed;
    }
    return Answer::Done;
  }
  // Nothing listens there: start the service, as the desktop would, and wait for its socket.
  if (!startService(address)) {
    problem = "speech-dispatcher is not available (it cannot be started)";
    return Answer::Failed;
  }
  const Clock::time_point deadline = Clock::now() + kStartTime;
  while (Clock::now() < deadline) {
    pollfd wake{wakeRead, POLLIN, 0};
    if (::poll(&wake, 1, static_cast<int>(kStartPoll.count())) > 0) {
      return Answer::Ended;
    }
    socketOut = connectUnix(address.path);
    if (socketOut >= 0) {
      return Answer::Done;
    }
  }
  problem = "speech-dispatcher did not start";
  return Answer::Failed;
}

void SpeechDispatcherVoice::Speaker::run() {
  std::string problem;
  Answer answer = Answer::Failed;
  if (const std::optional<ServiceAddress> address = findAddress(problem)) {
    answer = connectTo(*address, socket_, problem);
  } else {
    problem = "speech-dispatcher is not available (" + problem + ")";
  }
  if (answer == Answer::Done) {
    answer = command("SET SELF CLIENT_NAME user:grelvin:narration", '2', problem);
  }
  if (answer == Answer::Done) {
    // Each line waits for the one before to end; none cuts another short.
    answer = command("SET SELF PRIORITY MESSAGE", '2', problem);
  }
  while (answer == Answer::Done) {
    std::string line;
    {
      std::unique_lock lock(mutex);
      linesCame.wait(lock, [this] { return ending || !lines.empty(); });
      if (ending) {
        break;
      }
      line = std::move(lines.front());
      lines.pop_front();
    }
    answer = speak(line, problem);
  }
  if (answer == Answer::Failed) {
    sayOff(problem);
  }
  if (socket_ >= 0) {
    ::close(socket_);
  }
}

SpeechDispatcherVoice::SpeechDispatcherVoice() : speaker_(std::make_shared<Speaker>()) {
  int wake[2];
  if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    sayOff("the voice cannot wait for the game");
    return;
  }
  speaker_->wakeRead = wake[0];
  speaker_->wakeWrite = wake[1];
  thread_ = std::thread([speaker = speaker_] { speaker->run(); });
}

SpeechDispatcherVoice::~SpeechDispatcherVoice() {
  if (thread_.joinable()) {
    {
      const std::lock_guard lock(speaker_->mutex);
      speaker_->ending = true;
    }
    speaker_->linesCame.notify_one();
    const char wake = 1;
    [[maybe_unused]] const ssize_t written = ::write(speaker_->wakeWrite, &wake, 1);
    // Every wait of the thread watches the wake pipe: it ends at once.
    thread_.join();
  }
  if (speaker_->startedService > 0) {
    // SIGTERM does not always end it; nothing of it is kept.
    ::kill(speaker_->startedService, SIGKILL);
    ::waitpid(speaker_->startedService, nullptr, 0);
  }
  for (const int descriptor : {speaker_->wakeRead, speaker_->wakeWrite}) {
    if (descriptor >= 0) {
      ::close(descriptor);
    }
  }
}

void SpeechDispatcherVoice::narrate(std::string_view line, bool unchanged) {
  if (unchanged || !thread_.joinable()) {
    return;
  }
  std::string spoken = spokenLine(line.substr(0, kMostLineBytes));
  if (spoken.empty()) {
    return;
  }
  {
    const std::lock_guard lock(speaker_->mutex);
    if (speaker_->lines.size() >= kMostWaitingLines) {
      speaker_->lines.pop_front();
    }
    speaker_->lines.push_back(std::move(spoken));
  }
  speaker_->linesCame.notify_one();
}

}  // namespace grelvin
