#pragma once

namespace grelvin {

// Thrown to end the program from inside a screen: the player stopped, closed the window, or a
// scripted run reached its end. The program entry catches it and exits with `status`.
struct ProgramExit {
  int status = 0;
};

// The status of a run refused before it starts: a bad command line, or files it cannot use.
inline constexpr int kBadUsageStatus = 2;

}  // namespace grelvin
