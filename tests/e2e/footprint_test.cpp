// What a run loads: the program built without SDL (-DGRELVIN_WITH_SDL=OFF) needs neither SDL
// nor the sound, window and graphics libraries SDL brings; the program with a window links SDL.
// The dynamic loader lists every library it loads, dlopen's included, when LD_DEBUG=files is set.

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

ProgramResult headlessGameListingLibraries(const char* program) {
  ProgramLaunch launch;
  launch.arguments = {program, "--headless", "--keys",
                      "{Space}xa{Enter}e{Enter}i{Enter}{pause 30}n{Enter}"};
  launch.environment["LD_DEBUG"] = "files";
  return runProgram(launch);
}

TEST(Footprint, AHeadlessGameWithoutSdlLoadsNoWindowOrSoundLibrary) {
  const ProgramResult result = headlessGameListingLibraries(GRELVIN_BINARY_WITHOUT_SDL);
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  ASSERT_NE(result.standardError.find("file=libpng"), std::string::npos)
      << "the loader's list is missing: " << result.standardError.substr(0, 500);
  EXPECT_EQ(windowLibrariesLoaded(result), std::vector<std::string>{});
}

// The same look sees SDL in the program with a window, so the test above cannot pass for want
// of looking.
TEST(Footprint, TheProgramWithAWindowLinksSdl) {
  const ProgramResult result = headlessGameListingLibraries(GRELVIN_BINARY);
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_NE(result.standardError.find("file=libSDL2"), std::string::npos);
}

}  // namespace
}  // namespace grelvin
