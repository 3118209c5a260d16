// The program entry: reads the options and the player's settings, then acts on them
// (--make-challenge, --stats) or runs the game in its window or headless.

#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "desktop_run.h"
#include "platform/os/os.h"
#include "program_options.h"

int main(int argc, char** argv) {
  grelvin::os::openClosedStandardStreams();
  // Every file the game writes (outputs, captures, statistics) fails with a message at a size
  // limit instead of ending the game.
  grelvin::os::keepRunningPastFileSizeLimit();
  try {
    std::vector<std::string> arguments = grelvin::os::utf8Arguments(argc, argv);
    std::vector<char*> argumentPointers;
    for (std::string& argument : arguments) {
      argumentPointers.push_back(argument.data());
    }
    grelvin::CommandLine commandLine;
    grelvin::DesktopOptions options;
    grelvin::addDesktopOptions(commandLine.app(), options);
    grelvin::PlayerSettings settings(commandLine.app());
    if (const std::optional<int> exitNow =
            commandLine.read(static_cast<int>(argumentPointers.size()), argumentPointers.data())) {
      return *exitNow;
    }
    if (const std::optional<int> exitNow = grelvin::readPlayerSettings(settings, options)) {
      return *exitNow;
    }
    if (options.sharing.challengeToMake) {
      return grelvin::printChallenge(options.sharing);
    }
    if (options.statistics.show) {
      return grelvin::printStatistics(options.statistics);
    }
    return options.headless.headless ? grelvin::runHeadless(options)
                                     : grelvin::runWindowed(options);
  } catch (const std::bad_alloc&) {
    // Unwound this far, every output not yet committed has been discarded.
    std::cerr << "grelvin: out of memory\n";
    return 1;
  }
}
