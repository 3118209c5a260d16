// The program entry: reads the options, picks the backend, then runs the game.

#include <array>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "game/game_flow.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/key_script_file.h"
#include "platform/headless/output_file.h"
#include "platform/headless/run_outputs.h"
#include "platform/key_session.h"
#include "platform/program_exit.h"
#include "platform/services.h"
#include "platform/shown_text.h"
#include "program_options.h"
#include "standard_descriptors.h"
#include "statistics_file.h"

#if GRELVIN_WITH_SDL
#include "platform/sdl/sdl_loader.h"
#endif

namespace {

constexpr int kNoDisplayStatus = 1;
constexpr int kOutputFailedStatus = 1;

// What a game runs with besides its backend.
struct GameSetup {
  const grelvin::PuzzleList& onePlayerPuzzles;
  // --puzzles as given, or the key script's; empty for the built-in puzzles.
  std::string puzzlesNameOrPath;
  std::string saveKeysPath;
  // Where the rounds are counted; nullopt: nowhere.
  std::optional<std::string> statisticsPath;
};

int runGame(grelvin::Services& services, const GameSetup& setup) {
  grelvin::PuzzleState state;
  std::optional<grelvin::StatisticsFile> statistics;
  grelvin::RoundEnded countRound;
  if (setup.statisticsPath) {
    statistics.emplace(*setup.statisticsPath);
    const std::string onePlayerSource =
        setup.puzzlesNameOrPath.empty()
            ? grelvin::sourceName(grelvin::PuzzleSource::BuiltIn)
            : grelvin::sourceName(grelvin::PuzzleSource::List, setup.puzzlesNameOrPath);
    countRound = [&statistics, onePlayerSource](bool twoPlayer, grelvin::RoundOutcome outcome,
                                                const grelvin::PuzzleState& ended) {
      const std::string message = statistics->addRound(
          twoPlayer ? grelvin::sourceName(grelvin::PuzzleSource::TwoPlayer) : onePlayerSource,
          outcome == grelvin::RoundOutcome::Won, static_cast<int>(ended.wrongGuesses));
      if (!message.empty()) {
        std::cerr << "grelvin: " << message << '\n';
      }
    };
  }
  try {
    grelvin::runGameFlow(services, state, setup.onePlayerPuzzles, countRound);
  } catch (const grelvin::ProgramExit& exit) {
    return exit.status;
  }
}

// --stats: the statistics as a table on standard output.
int printStatistics(const grelvin::ProgramOptions& options) {
  const grelvin::StatisticsFile file(
      options.statisticsFile.empty() ? grelvin::defaultStatisticsPath() : options.statisticsFile);
  std::string problem;
  const std::optional<grelvin::Statistics> statistics = file.read(problem);
  if (!statistics) {
    std::cerr << "grelvin: " << problem << '\n';
    return kOutputFailedStatus;
  }
  std::cout << grelvin::statisticsTable(*statistics);
  return 0;
}

// The name a saved session gives the puzzle list: a file by its whole path, so that the session
// replays from any folder; a shipped list by its name.
std::string puzzlesForTheSession(const std::string& nameOrPath) {
  std::error_code error;
  if (nameOrPath.empty() || !std::filesystem::is_regular_file(nameOrPath, error)) {
    return nameOrPath;
  }
  const std::filesystem::path whole = std::filesystem::absolute(nameOrPath, error);
  return error ? nameOrPath : whole.lexically_normal().string();
}

// Runs the game, its keys saved as a key script when --save-keys asks for it. The status of the
// game, or kOutputFailedStatus when the keys could not be saved (the reason said).
int runSavingKeys(grelvin::Services& services, const GameSetup& setup) {
  if (setup.saveKeysPath.empty()) {
    return runGame(services, setup);
  }
  const std::string& saveKeysPath = setup.saveKeysPath;
  grelvin::KeySession session;
  services.recordKeysInto(&session);
  session.usePuzzles(puzzlesForTheSession(setup.puzzlesNameOrPath));
  const int status = runGame(services, setup);
  services.recordKeysInto(nullptr);
  session.ended(services.gameSeconds());
  std::string error;
  const std::string script = session.script(error);
  if (error.empty()) {
    error = grelvin::writeFileAtomically(saveKeysPath, script);
  }
  if (!error.empty()) {
    std::cerr << "grelvin: cannot save the keys: " << error << '\n';
    return kOutputFailedStatus;
  }
  return status;
}

// Two of the files a run reads and writes that are one file: the script would be overwritten,
// or one output by the other. "" when they are all apart.
std::string sharedFileMessage(const grelvin::ProgramOptions& options) {
  struct NamedFile {
    std::string_view option;
    const std::string& path;
  };
  const std::array<NamedFile, 5> files{{{"--keys-file", options.keysFile},
                                        {"--screenshot", options.screenshotPath},
                                        {"--text-dump", options.textDumpPath},
                                        {"--record", options.recordPath},
                                        {"--save-keys", options.saveKeysPath}}};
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
  // Beyond a file size limit a write then fails with a message, instead of ending the run.
  std::signal(SIGXFSZ, SIG_IGN);
  if (const std::string shared = sharedFileMessage(options); !shared.empty()) {
    std::cerr << "grelvin: " << shared << '\n';
    return grelvin::kBadUsageStatus;
  }
  std::optional<grelvin::KeyScript> keys = readKeyScript(options);
  if (!keys) {
    return grelvin::kBadUsageStatus;
  }
  // What the command line does not say, the script may (a saved session says it all).
  const grelvin::KeyScriptSettings settings = keys->settings;
  std::string puzzlesNameOrPath = options.puzzlesNameOrPath;
  grelvin::PuzzleList onePlayerPuzzles = options.onePlayerPuzzles;
  if (puzzlesNameOrPath.empty() && settings.puzzles) {
    std::optional<grelvin::PuzzleList> loaded = grelvin::loadOnePlayerPuzzles(*settings.puzzles);
    if (!loaded) {
      return grelvin::kBadUsageStatus;
    }
    puzzlesNameOrPath = *settings.puzzles;
    onePlayerPuzzles = std::move(*loaded);
  }
  grelvin::HeadlessOptions headless;
  headless.keys = std::move(*keys);
  headless.untilSeconds = options.untilSeconds ? options.untilSeconds : settings.untilSeconds;
  headless.clockSeconds = options.clockSeconds.value_or(
      settings.clockSeconds.value_or(grelvin::HeadlessOptions{}.clockSeconds));

  grelvin::HeadlessBackend backend(std::move(headless));
  if (!options.recordPath.empty()) {
    backend.startRecording(options.recordScale);
  }
  grelvin::Services services(backend);
  // A scripted run counts its rounds only where --stats-file says, never in the player's file.
  const int status =
      runSavingKeys(services, {onePlayerPuzzles, puzzlesNameOrPath, options.saveKeysPath,
                               options.statisticsFile.empty()
                                   ? std::nullopt
                                   : std::optional<std::string>(options.statisticsFile)});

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
  return runSavingKeys(
      services,
      {options.onePlayerPuzzles, options.puzzlesNameOrPath, options.saveKeysPath,
       options.statisticsFile.empty() ? grelvin::defaultStatisticsPath() : options.statisticsFile});
#else
  (void)options;
  std::cerr << "grelvin: this build has no window; run with --headless\n";
  return kNoDisplayStatus;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  grelvin::openClosedStandardDescriptors();
  const grelvin::CommandLine commandLine = grelvin::readCommandLine(argc, argv);
  if (commandLine.exitNow) {
    return *commandLine.exitNow;
  }
  if (commandLine.options.showStatistics) {
    return printStatistics(commandLine.options);
  }
  return commandLine.options.headless ? runHeadless(commandLine.options)
                                      : runWindowed(commandLine.options);
}
