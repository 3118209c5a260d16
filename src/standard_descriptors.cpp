#include "standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

namespace grelvin {

void openClosedStandardDescriptors() {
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

}  // namespace grelvin
