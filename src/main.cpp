// The program entry: reads the options, picks the backend, then runs the game.

#include <array>
#include <csignal>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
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
#include "platform/sdl/sdl_backend.h"
#endif

namespace {

constexpr int kNoDisplayStatus = 1;
constexpr int kOutputFailedStatus = 1;
constexpr int kOutOfMemoryStatus = 1;

// What a game runs with besides its backend.
struct GameSetup {
  const grelvin::PuzzleList& onePlayerPuzzles;
  // --puzzles as given, or the key script's; empty for the built-in puzzles.
  std::string puzzlesNameOrPath;
  // The file --puzzles read; "" for the built-in puzzles or the key script's list.
  std::string puzzlesFile;
  // Where the session's keys go (--save-keys, opened before the game); null: nowhere.
  grelvin::OutputFile* savedKeys = nullptr;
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

// The name a saved session gives the puzzle list: a file named by its path by its whole path, so
// that the session replays from any folder; a shipped list by its name.
std::string puzzlesForTheSession(const GameSetup& setup) {
  if (setup.puzzlesFile.empty() || setup.puzzlesFile != setup.puzzlesNameOrPath) {
    return setup.puzzlesNameOrPath;
  }
  std::error_code error;
  const std::filesystem::path whole = std::filesystem::absolute(setup.puzzlesFile, error);
  return error ? setup.puzzlesFile : whole.lexically_normal().string();
}

// Opens the --save-keys output before the game, so that a bad name costs no game. False, the
// reason said, when it cannot be written.
bool openSavedKeys(const std::string& path, std::unique_ptr<grelvin::OutputFile>& file) {
  if (path.empty()) {
    return true;
  }
  file = std::make_unique<grelvin::OutputFile>(path);
  if (!file->error().empty()) {
    std::cerr << "grelvin: cannot save the keys: " << file->error() << '\n';
    return false;
  }
  return true;
}

// Runs the game, its keys saved as a key script when --save-keys asks for it. The status of the
// game, or kOutputFailedStatus when the keys could not be saved (the reason said).
int runSavingKeys(grelvin::Services& services, const GameSetup& setup) {
  if (setup.savedKeys == nullptr) {
    return runGame(services, setup);
  }
  grelvin::KeySession session;
  services.recordKeysInto(&session);
  session.usePuzzles(puzzlesForTheSession(setup));
  const int status = runGame(services, setup);
  services.recordKeysInto(nullptr);
  session.ended(services.gameSeconds());
  std::string error;
  const std::string script = session.script(error);
  if (error.empty() && !setup.savedKeys->write(script)) {
    error = setup.savedKeys->error();
  }
  if (error.empty()) {
    error = setup.savedKeys->commit();
  }
  if (!error.empty()) {
    std::cerr << "grelvin: cannot save the keys: " << error << '\n';
    return kOutputFailedStatus;
  }
  return status;
}

// Two of the files a run reads and writes that are one file: the puzzle list or the script
// would be overwritten, or one output by the other. "" when they are all apart.
std::string sharedFileMessage(const grelvin::ProgramOptions& options) {
  struct NamedFile {
    std::string_view option;
    const std::string& path;
  };
  const std::array<NamedFile, 6> files{{{"--puzzles", options.puzzlesFile},
                                        {"--keys-file", options.keysFile},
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

// A file the run writes: what the messages call it, its name, and the file once opened.
struct RunOutput {
  std::string_view what;
  const std::string& path;
  std::unique_ptr<grelvin::OutputFile> file;
};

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
  // Every output is opened before the run, so that a bad name costs no run and hides no other
  // fault.
  std::array<RunOutput, 3> outputs{{{"the screenshot", options.screenshotPath, nullptr},
                                    {"the text dump", options.textDumpPath, nullptr},
                                    {"the recording", options.recordPath, nullptr}}};
  RunOutput& screenshot = outputs[0];
  RunOutput& textDump = outputs[1];
  RunOutput& recording = outputs[2];
  bool allOpened = true;
  for (RunOutput& output : outputs) {
    if (output.path.empty()) {
      continue;
    }
    output.file = std::make_unique<grelvin::OutputFile>(output.path);
    if (!output.file->error().empty()) {
      std::cerr << "grelvin: cannot write " << output.what << ": " << output.file->error() << '\n';
      allOpened = false;
    }
  }
  std::unique_ptr<grelvin::OutputFile> savedKeys;
  if (!openSavedKeys(options.saveKeysPath, savedKeys)) {
    allOpened = false;
  }
  if (!allOpened) {
    return kOutputFailedStatus;
  }

  // What the command line does not say, the script may (a saved session says it all).
  const grelvin::KeyScriptSettings settings = keys->settings;
  std::string puzzlesNameOrPath = options.puzzlesNameOrPath;
  std::string puzzlesFile = options.puzzlesFile;
  grelvin::PuzzleList onePlayerPuzzles = options.onePlayerPuzzles;
  if (puzzlesNameOrPath.empty() && settings.puzzles) {
    std::optional<grelvin::PuzzleList> loaded = grelvin::loadOnePlayerPuzzles(*settings.puzzles);
    if (!loaded) {
      return grelvin::kBadUsageStatus;
    }
    puzzlesNameOrPath = *settings.puzzles;
    puzzlesFile.clear();
    onePlayerPuzzles = std::move(*loaded);
  }
  grelvin::HeadlessOptions headless;
  headless.keys = std::move(*keys);
  headless.untilSeconds = options.untilSeconds ? options.untilSeconds : settings.untilSeconds;
  headless.clockSeconds = options.clockSeconds.value_or(
      settings.clockSeconds.value_or(grelvin::HeadlessOptions{}.clockSeconds));
  grelvin::HeadlessBackend backend(std::move(headless));
  if (recording.file) {
    backend.startRecording(options.recordScale, [&recording](std::string_view bytes) {
      return recording.file->write(bytes);
    });
  }
  grelvin::Services services(backend);
  // A scripted run counts its rounds only where --stats-file says, never in the player's file.
  int status =
      runSavingKeys(services, {onePlayerPuzzles, puzzlesNameOrPath, puzzlesFile, savedKeys.get(),
                               options.statisticsFile.empty()
                                   ? std::nullopt
                                   : std::optional<std::string>(options.statisticsFile)});

  const auto report = [&status](const RunOutput& output, const std::string& error) {
    if (!error.empty()) {
      std::cerr << "grelvin: cannot write " << output.what << ": " << error << '\n';
      status = kOutputFailedStatus;
    }
  };
  if (screenshot.file) {
    report(screenshot, grelvin::writeScreenshotPng(backend.lastFrame(), *screenshot.file));
  }
  if (textDump.file) {
    report(textDump, grelvin::writeTextDump(services.display(), *textDump.file));
  }
  if (recording.file) {
    report(recording, grelvin::writeRecording(*backend.recorder(), *recording.file));
  }
  return status;
}

int runWindowed(const grelvin::ProgramOptions& options) {
#if GRELVIN_WITH_SDL
  std::optional<grelvin::SdlBackend> backend;
  try {
    backend.emplace(options.window);
  } catch (const grelvin::DisplayUnavailable& error) {
    std::cerr << "grelvin: cannot open a display (" << error.what()
              << "); run with --headless to play without one\n";
    return kNoDisplayStatus;
  } catch (const std::runtime_error& error) {
    std::cerr << "grelvin: cannot open the window: " << error.what() << '\n';
    return kNoDisplayStatus;
  }
  std::unique_ptr<grelvin::OutputFile> savedKeys;
  if (!openSavedKeys(options.saveKeysPath, savedKeys)) {
    return kOutputFailedStatus;
  }
  grelvin::Services services(*backend);
  try {
    return runSavingKeys(
        services,
        {options.onePlayerPuzzles, options.puzzlesNameOrPath, options.puzzlesFile, savedKeys.get(),
         options.statisticsFile.empty() ? grelvin::defaultStatisticsPath()
                                        : options.statisticsFile});
  } catch (const std::exception& error) {
    std::cerr << "grelvin: the window failed: " << error.what() << '\n';
    return kNoDisplayStatus;
  }
#else
  (void)options;
  std::cerr << "grelvin: this build has no window; run with --headless\n";
  return kNoDisplayStatus;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  grelvin::openClosedStandardDescriptors();
  try {
    const grelvin::CommandLine commandLine = grelvin::readCommandLine(argc, argv);
    if (commandLine.exitNow) {
      return *commandLine.exitNow;
    }
    if (commandLine.options.showStatistics) {
      return printStatistics(commandLine.options);
    }
    return commandLine.options.headless ? runHeadless(commandLine.options)
                                        : runWindowed(commandLine.options);
  } catch (const std::bad_alloc&) {
    // Unwound this far, every output not yet committed has been discarded.
    std::cerr << "grelvin: out of memory\n";
    return kOutOfMemoryStatus;
  }
}
