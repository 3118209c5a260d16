// The program entry: reads the options, picks the backend, then runs the game.

#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "game/game_flow.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/run_outputs.h"
#include "platform/program_exit.h"
#include "platform/services.h"
#include "program_options.h"

#if GRELVIN_WITH_SDL
#include "platform/sdl/sdl_loader.h"
#endif

namespace {

constexpr int kNoDisplayStatus = 1;
constexpr int kOutputFailedStatus = 1;

int runGame(grelvin::Services& services, const grelvin::PuzzleList& onePlayerPuzzles) {
  grelvin::PuzzleState state;
  try {
    grelvin::runGameFlow(services, state, onePlayerPuzzles);
  } catch (const grelvin::ProgramExit& exit) {
    return exit.status;
  }
}

std::optional<std::string> readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    return std::nullopt;
  }
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

int runHeadless(const grelvin::ProgramOptions& options) {
  std::string script = options.keys;
  if (!options.keysFile.empty()) {
    const auto fileScript = readFile(options.keysFile);
    if (!fileScript) {
      std::cerr << "grelvin: cannot read the key script file '" << options.keysFile << "'\n";
      return grelvin::kBadUsageStatus;
    }
    script += *fileScript;
  }
  grelvin::HeadlessOptions headless;
  try {
    headless.keys = grelvin::parseKeyScript(script);
  } catch (const grelvin::KeyScriptError& error) {
    std::cerr << "grelvin: bad key script: " << error.what() << '\n';
    return grelvin::kBadUsageStatus;
  }
  headless.untilSeconds = options.untilSeconds;
  headless.clockSeconds = options.clockSeconds;

  grelvin::HeadlessBackend backend(std::move(headless));
  if (!options.recordPath.empty()) {
    backend.startRecording(options.recordScale);
  }
  grelvin::Services services(backend);
  const int status = runGame(services, options.onePlayerPuzzles);

  if (!options.screenshotPath.empty()) {
    const std::string error =
        grelvin::writeScreenshotPng(backend.lastFrame(), options.screenshotPath);
    if (!error.empty()) {
      std::cerr << "grelvin: cannot write the screenshot: " << error << '\n';
      return kOutputFailedStatus;
    }
  }
  if (!options.textDumpPath.empty()) {
    const std::string error = grelvin::writeTextDump(services.display(), options.textDumpPath);
    if (!error.empty()) {
      std::cerr << "grelvin: cannot write the text dump: " << error << '\n';
      return kOutputFailedStatus;
    }
  }
  if (!options.recordPath.empty()) {
    const std::string error = grelvin::writeRecording(*backend.recorder(), options.recordPath);
    if (!error.empty()) {
      std::cerr << "grelvin: cannot write the recording: " << error << '\n';
      return kOutputFailedStatus;
    }
  }
  return status;
}

int runWindowed(const grelvin::ProgramOptions& options) {
#if GRELVIN_WITH_SDL
  std::unique_ptr<grelvin::Backend> backend;
  try {
    backend = grelvin::openSdlBackend(options.window);
  } catch (const grelvin::NoDisplay& error) {
    std::cerr << "grelvin: cannot open a display (" << error.what()
              << "); run with --headless to play without one\n";
    return kNoDisplayStatus;
  } catch (const std::runtime_error& error) {
    std::cerr << "grelvin: cannot open the window: " << error.what() << '\n';
    return kNoDisplayStatus;
  }
  grelvin::Services services(*backend);
  return runGame(services, options.onePlayerPuzzles);
#else
  (void)options;
  std::cerr << "grelvin: this build has no window; run with --headless\n";
  return kNoDisplayStatus;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  const grelvin::CommandLine commandLine = grelvin::readCommandLine(argc, argv);
  if (commandLine.exitNow) {
    return *commandLine.exitNow;
  }
  return commandLine.options.headless ? runHeadless(commandLine.options)
                                      : runWindowed(commandLine.options);
}
