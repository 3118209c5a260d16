#pragma once

#include <optional>
#include <string>

namespace grelvin::os {

// Whether the desktop's screen reader runs, as the desktop says: on Linux the accessibility bus
// (the session bus's org.a11y.Bus, property ScreenReaderEnabled of org.a11y.Status). The
// question never holds the start up longer than `longestWaitSeconds`: no bus, or one that does
// not answer, is "cannot tell".
struct ScreenReaderStatus {
  // nullopt when the desktop could not tell.
  std::optional<bool> running;
  // What was found, for --verbose: "the screen reader is on", "no session bus"...
  std::string found;
};

inline constexpr double kLongestScreenReaderWaitSeconds = 0.5;

ScreenReaderStatus screenReaderStatus(double longestWaitSeconds = kLongestScreenReaderWaitSeconds);

}  // namespace grelvin::os
