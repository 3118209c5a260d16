#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace grelvin {

// What a finished program left behind.
struct ProgramResult {
  int exitStatus = -1;    // the status passed to exit, -1 when a signal ended the program
  int endingSignal = 0;   // the signal that ended it, 0 when it exited by itself
  bool timedOut = false;  // killed with SIGKILL because it ran past the timeout
  std::string standardOutput;
  std::string standardError;
  double elapsedSeconds = 0.0;  // real time from the start to the end
};

// How to start a program. arguments[0] is the program: a path, or a name looked up in PATH.
// The environment is this process's own, with `environment` entries set (a value) or removed
// (nullopt). Standard input is /dev/null; no other descriptor of the test program is inherited.
struct ProgramLaunch {
  std::vector<std::string> arguments;
  std::map<std::string, std::optional<std::string>> environment;
  double timeoutSeconds = 60.0;
};

// A program started in the background, for tests that act on it while it runs (signals).
// Its output is collected while waiting. The destructor kills and reaps it if it still runs.
//
//   RunningProgram game({{GRELVIN_BINARY}, {{"SDL_VIDEODRIVER", "offscreen"}}});
//   game.waitUntilHandling(SIGTERM, 5.0);
//   game.sendSignal(SIGTERM);
//   ProgramResult result = game.finish();
class RunningProgram {
 public:
  // Throws std::runtime_error when the program cannot be started.
  explicit RunningProgram(const ProgramLaunch& launch);
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  pid_t pid() const { return pid_; }
  bool running();
  void sendSignal(int signalNumber);

  // Waits, collecting output, until the program has installed a handler for the signal (read
  // from /proc), or has ended, or the seconds have passed. True when the handler is there.
  bool waitUntilHandling(int signalNumber, double seconds);

  // Waits, collecting output, until standard output (standard error) holds the text, or the
  // program has ended, or the seconds have passed. True when the text is there.
  bool waitForOutput(std::string_view text, double seconds);
  bool waitForError(std::string_view text, double seconds);
  // Lets the program run for the seconds (or until it ends), collecting its output.
  void runFor(double seconds);
  // What the program has written so far (collected while waiting).
  const std::string& outputSoFar() const { return result_.standardOutput; }
  const std::string& errorSoFar() const { return result_.standardError; }

  // Waits for the end, at most timeoutSeconds from the start (then SIGKILL).
  ProgramResult finish();

  // Real seconds since the start.
  double secondsSinceStart() const;

 private:
  // Reads what the pipes hold, waiting at most the given time for something to arrive.
  void collectOutput(double waitSeconds);
  bool waitForText(const std::string& stream, std::string_view text, double seconds);
  bool reap(bool block);

  pid_t pid_ = -1;
  int outputPipe_ = -1;
  int errorPipe_ = -1;
  double startSeconds_ = 0.0;
  double timeoutSeconds_ = 0.0;
  bool reaped_ = false;
  ProgramResult result_;
};

// Starts the program, waits for it (killing it at the timeout) and returns what it left.
ProgramResult runProgram(const ProgramLaunch& launch);

}  // namespace grelvin
