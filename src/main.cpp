// The program entry: reads the options, picks the backend, then runs the game.

#include <array>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/game_flow.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/key_script_file.h"
#include "platform/headless/output_file.h"
#include "platform/headless/run_outputs.h"
#include "platform/os/os.h"
#include "platform/program_exit.h"
#include "platform/services.h"
#include "platform/shown_text.h"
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

// Two of the files a run reads and writes that are one file: the script would be overwritten,
// or one output by the other. "" when they are all apart.
std::string sharedFileMessage(const grelvin::ProgramOptions& options) {
  struct NamedFile {
    std::string_view option;
    const std::string& path;
  };
  const std::array<NamedFile, 4> files{{{"--keys-file", options.keysFile},
                                        {"--screenshot", options.screenshotPath},
                                        {"--text-dump", options.textDumpPath},
                                        {"--record", options.recordPath}}};
  for (std::size_t first = 0; first < files.size(); ++first) {
    for (std::size_t second = first + 1; second < files.size(); ++second) {
      if (!files[first].path.empty() && !files[second].path.empty() &&
          grelvin::nameTheSameFile(files[first].path, files[second].path)) {
        return std::string(files[first].option) + " and " + std::string(files[second].option) +
               " name the same file '" +
               grelvin::shownExcerpt(files[second].path, grelvin::kFileNameCharacters) + "'";
      }
    }
  }
  return {};
}

// The run's keys: the script of --keys, then the file's. nullopt, the message written, when there
// is a fault in either.
std::optional<grelvin::KeyScript> readKeyScript(const grelvin::ProgramOptions& options) {
  std::string script = options.keys;
  if (!options.keysFile.empty()) {
    grelvin::KeyScriptFile file = grelvin::readKeyScriptFile(options.keysFile);
    if (!file.error.empty()) {
      std::cerr << "grelvin: " << file.error << '\n';
      return std::nullopt;
    }
    file.script.insert(0, script);
    script = std::move(file.script);
  }
  try {
    return grelvin::parseKeyScript(script);
  } catch (const grelvin::KeyScriptError& error) {
    std::cerr << "grelvin: bad key script: " << error.what() << '\n';
    return std::nullopt;
  }
}

int runHeadless(const grelvin::ProgramOptions& options) {
  grelvin::os::keepRunningPastFileSizeLimit();
  if (const std::string shared = sharedFileMessage(options); !shared.empty()) {
    std::cerr << "grelvin: " << shared << '\n';
    return grelvin::kBadUsageStatus;
  }
  std::optional<grelvin::KeyScript> keys = readKeyScript(options);
  if (!keys) {
    return grelvin::kBadUsageStatus;
  }
  grelvin::HeadlessOptions headless;
  headless.keys = std::move(*keys);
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
  grelvin::os::openClosedStandardStreams();
  std::vector<std::string> arguments = grelvin::os::utf8Arguments(argc, argv);
  std::vector<char*> argumentPointers;
  for (std::string& argument : arguments) {
    argumentPointers.push_back(argument.data());
  }
  const grelvin::CommandLine commandLine =
      grelvin::readCommandLine(static_cast<int>(argumentPointers.size()), argumentPointers.data());
  if (commandLine.exitNow) {
    return *commandLine.exitNow;
  }
  return commandLine.options.headless ? runHeadless(commandLine.options)
                                      : runWindowed(commandLine.options);
}
