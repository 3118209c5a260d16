#include "platform/os/screen_reader_status.h"

namespace grelvin::os {

ScreenReaderStatus screenReaderStatus(double /*longestWaitSeconds*/) {
  // The Windows build has no voice of its own to speak with.
  return {std::nullopt, "the screen reader is not looked for on Windows"};
}

}  // namespace grelvin::os
