// What a run loads: the headless mode needs neither SDL nor the sound, window and graphics
// libraries SDL brings; only a window loads them. The dynamic loader lists every library it
// loads, dlopen's included, when LD_DEBUG=files is set.

#include <gtest/gtest.h>

#include <csignal>

#include <string>
#include <vector>

#include "support/run_program.h"

namespace grelvin {
namespace {

// Libraries of the window system, sound and SDL.
const std::vector<std::string> kWindowAndSoundLibraries = {
    "libSDL2", "libasound", "libpulse", "libX11",     "libxcb",  "libwayland",
    "libGL",   "libEGL",    "libdbus",  "libsystemd", "libdecor"};

std::vector<std::string> windowLibrariesLoaded(const ProgramResult& result) {
  std::vector<std::string> found;
  for (const std::string& library : kWindowAndSoundLibraries) {
    if (result.standardError.find("file=" + library) != std::string::npos) {
      found.push_back(library);
    }
  }
  return found;
}

TEST(Footprint, AHeadlessGameLoadsNoWindowOrSoundLibrary) {
  ProgramLaunch launch;
  launch.arguments = {GRELVIN_BINARY, "--headless", "--keys",
                      "{Space}xa{Enter}e{Enter}i{Enter}{pause 30}n{Enter}"};
  launch.environment["LD_DEBUG"] = "files";
  const ProgramResult result = runProgram(launch);
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  ASSERT_NE(result.standardError.find("file=libpng"), std::string::npos)
      << "the loader's list is missing: " << result.standardError.substr(0, 500);
  EXPECT_EQ(windowLibrariesLoaded(result), std::vector<std::string>{});
}

// The same check sees SDL when a window is opened (on SDL's offscreen driver, which needs no X
// server), so the test above cannot pass for want of looking.
TEST(Footprint, AWindowLoadsSdl) {
  ProgramLaunch launch;
  launch.arguments = {GRELVIN_BINARY, "--mute"};
  launch.environment["LD_DEBUG"] = "files";
  launch.environment["SDL_VIDEODRIVER"] = "offscreen";
  launch.environment["SDL_AUDIODRIVER"] = "dummy";
  RunningProgram game(launch);
  EXPECT_TRUE(game.waitForError("file=libSDL2", 10.0));
  game.sendSignal(SIGTERM);
  game.finish();
}

}  // namespace
}  // namespace grelvin
