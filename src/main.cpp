// The program entry: reads the options, picks the backend, then runs the game.

#include <array>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "daily_result_file.h"
#include "game/game_flow.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/key_script_file.h"
#include "platform/headless/output_file.h"
#include "platform/headless/run_outputs.h"
#include "platform/key_session.h"
#include "platform/os/os.h"
#include "platform/program_exit.h"
#include "platform/services.h"
#include "platform/shown_text.h"
#include "program_options.h"
#include "puzzles/challenge_code.h"
#include "puzzles/daily_puzzle.h"
#include "run_narration.h"
#include "statistics_file.h"

#if GRELVIN_WITH_SDL
#include "platform/sdl/sdl_backend.h"
#endif

namespace {

constexpr int kNoDisplayStatus = 1;
constexpr int kOutputFailedStatus = 1;
constexpr int kOutOfMemoryStatus = 1;

// Whether the first game of each day is kept between runs (the window's), so that today's
// result names it; a headless run keeps nothing.
enum class DailyKeeping { KeepFirstResult, None };

// The game the options ask for: a challenge or today's puzzle first, when asked, then the menu.
// A damaged code is said on standard error, and the game starts at the menu as usual.
grelvin::GameFlowSetup gameSetup(const grelvin::ProgramOptions& options, DailyKeeping keeping) {
  grelvin::GameFlowSetup setup{options.onePlayerPuzzles, std::nullopt, {}, {}};
  if (options.challengeCode) {
    const std::optional<grelvin::Challenge> challenge =
        grelvin::readChallengeCode(*options.challengeCode);
    if (!challenge) {
      std::cerr << "grelvin: " << grelvin::kDamagedCodeMessage << '\n';
      return setup;
    }
    setup.opening = grelvin::OpeningGame{
        grelvin::PuzzleSource::Challenge,
        {grelvin::puzzleFromAnswer(challenge->word, challenge->category), challenge->guesses}};
  } else if (options.daily) {
    setup.opening = grelvin::OpeningGame{grelvin::PuzzleSource::Daily, {}};
    setup.gameEnded = [keeping](const grelvin::GameEnd& end) {
      if (end.state.source != grelvin::PuzzleSource::Daily) {
        return;
      }
      std::string line = grelvin::dailyResultLine(end.dayNumber, end.outcome,
                                                  static_cast<int>(end.state.wrongGuesses),
                                                  static_cast<int>(end.state.guessAllowance));
      const std::string path = grelvin::dailyResultPath();
      if (keeping == DailyKeeping::KeepFirstResult && !path.empty()) {
        line = grelvin::firstResultOfDay(path, end.dayNumber, line);
      }
      std::cout << line << std::endl;
    };
  }
  return setup;
}

int runGame(grelvin::Services& services, const grelvin::GameFlowSetup& setup) {
  grelvin::PuzzleState state;
  try {
    grelvin::runGameFlow(services, state, setup);
  } catch (const grelvin::ProgramExit& exit) {
    return exit.status;
  }
}

// What a game keeps beyond itself: its keys (--save-keys) and its rounds in the statistics.
struct Keeping {
  // --puzzles as given, or the key script's; empty for the built-in puzzles.
  std::string puzzlesNameOrPath;
  // The file --puzzles read; "" for the built-in puzzles or the key script's list.
  std::string puzzlesFile;
  // Where the session's keys go (--save-keys, opened before the game); null: nowhere.
  grelvin::OutputFile* savedKeys = nullptr;
  // Where the rounds are counted; nullopt: nowhere.
  std::optional<std::string> statisticsPath;
  // The code of the challenge the game opens with, as it was made; "" for none.
  std::string challengeCode;
};

// The challenge --challenge opens the game with, as a saved session names it: the code as it was
// made (whatever its case or blanks were as typed); "" when there is none or the code is damaged.
std::string openingChallengeCode(const grelvin::ProgramOptions& options) {
  const std::optional<grelvin::Challenge> challenge =
      options.challengeCode ? grelvin::readChallengeCode(*options.challengeCode) : std::nullopt;
  return challenge ? grelvin::makeChallengeCode(*challenge) : std::string();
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
std::string puzzlesForTheSession(const Keeping& keeping) {
  if (keeping.puzzlesFile.empty() || keeping.puzzlesFile != keeping.puzzlesNameOrPath) {
    return keeping.puzzlesNameOrPath;
  }
  std::error_code error;
  const std::filesystem::path whole = std::filesystem::absolute(keeping.puzzlesFile, error);
  return error ? keeping.puzzlesFile : whole.lexically_normal().string();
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

// Runs the game, counting its rounds and saving its keys as `keeping` asks. The status of the
// game, or kOutputFailedStatus when the keys could not be saved (the reason said).
int runKeeping(grelvin::Services& services, grelvin::GameFlowSetup setup, const Keeping& keeping) {
  std::optional<grelvin::StatisticsFile> statistics;
  if (keeping.statisticsPath) {
    statistics.emplace(*keeping.statisticsPath);
    setup.roundEnded = [&statistics, &keeping](grelvin::RoundOutcome outcome,
                                               const grelvin::PuzzleState& ended) {
      const std::string message = statistics->addRound(
          grelvin::sourceName(ended.source, keeping.puzzlesNameOrPath),
          outcome == grelvin::RoundOutcome::Won, static_cast<int>(ended.wrongGuesses));
      if (!message.empty()) {
        std::cerr << "grelvin: " << message << '\n';
      }
    };
  }
  if (keeping.savedKeys == nullptr) {
    return runGame(services, setup);
  }
  grelvin::KeySession session;
  services.recordKeysInto(&session);
  session.usePuzzles(puzzlesForTheSession(keeping));
  if (setup.opening && setup.opening->source == grelvin::PuzzleSource::Daily) {
    session.openedWithDaily(services.localDayNumber());
  } else if (setup.opening && !keeping.challengeCode.empty()) {
    session.openedWithChallenge(keeping.challengeCode);
  }
  const int status = runGame(services, setup);
  services.recordKeysInto(nullptr);
  session.ended(services.gameSeconds());
  std::string error;
  const std::string script = session.script(error);
  if (error.empty() && !keeping.savedKeys->write(script)) {
    error = keeping.savedKeys->error();
  }
  if (error.empty()) {
    error = keeping.savedKeys->commit();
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
  const std::string standardOutput;
  const std::array<NamedFile, 7> files{
      {{"--puzzles", options.puzzlesFile},
       {"--save-keys", options.saveKeysPath},
       {"--keys-file", options.keysFile},
       {"--screenshot", options.screenshotPath},
       {"--text-dump", options.textDumpPath},
       {"--record", options.recordPath},
       {"--narration", options.narrationPath == "-" ? standardOutput : options.narrationPath}}};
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
  grelvin::os::keepRunningPastFileSizeLimit();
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
  grelvin::RunNarration narration(options.narrationPath, options.speak, options.holdMessages);
  if (!narration.opened()) {
    allOpened = false;
  }
  std::unique_ptr<grelvin::OutputFile> savedKeys;
  if (!openSavedKeys(options.saveKeysPath, savedKeys)) {
    allOpened = false;
  }
  if (!allOpened) {
    return kOutputFailedStatus;
  }

  // What the command line does not say, the script may (a saved session says it all). A scripted
  // run counts its rounds only where --stats-file says, never in the player's file.
  const grelvin::KeyScriptSettings settings = keys->settings;
  grelvin::ProgramOptions run = options;
  if (!run.challengeCode && !run.daily) {
    run.challengeCode = settings.challengeCode;
    run.daily = settings.dailyDayNumber.has_value();
  }
  if (!run.startDayNumber) {
    run.startDayNumber = settings.dailyDayNumber;
  }
  grelvin::GameFlowSetup setup = gameSetup(run, DailyKeeping::None);
  Keeping keeping{options.puzzlesNameOrPath, options.puzzlesFile, savedKeys.get(),
                  options.statisticsFile.empty()
                      ? std::nullopt
                      : std::optional<std::string>(options.statisticsFile),
                  openingChallengeCode(run)};
  if (keeping.puzzlesNameOrPath.empty() && settings.puzzles) {
    std::optional<grelvin::PuzzleList> loaded = grelvin::loadOnePlayerPuzzles(*settings.puzzles);
    if (!loaded) {
      return grelvin::kBadUsageStatus;
    }
    keeping.puzzlesNameOrPath = *settings.puzzles;
    keeping.puzzlesFile.clear();
    setup.onePlayerPuzzles = std::move(*loaded);
  }
  grelvin::HeadlessOptions headless;
  headless.keys = std::move(*keys);
  headless.untilSeconds = options.untilSeconds ? options.untilSeconds : settings.untilSeconds;
  headless.clockSeconds = options.clockSeconds.value_or(
      settings.clockSeconds.value_or(grelvin::HeadlessOptions{}.clockSeconds));
  if (run.startDayNumber) {
    headless.startDayNumber = *run.startDayNumber;
  }
  grelvin::HeadlessBackend backend(std::move(headless));
  if (recording.file) {
    backend.startRecording(options.recordScale, [&recording](std::string_view bytes) {
      return recording.file->write(bytes);
    });
  }
  grelvin::Services services(backend);
  narration.listenTo(services.narration());
  int status = runKeeping(services, std::move(setup), keeping);
  if (!narration.writeTranscript()) {
    status = kOutputFailedStatus;
  }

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
  const grelvin::GameFlowSetup setup = gameSetup(options, DailyKeeping::KeepFirstResult);
  grelvin::RunNarration narration(options.narrationPath, options.speak, options.holdMessages);
  if (!narration.opened()) {
    return kOutputFailedStatus;
  }
  std::unique_ptr<grelvin::OutputFile> savedKeys;
  if (!openSavedKeys(options.saveKeysPath, savedKeys)) {
    return kOutputFailedStatus;
  }
  const Keeping keeping{
      options.puzzlesNameOrPath, options.puzzlesFile, savedKeys.get(),
      options.statisticsFile.empty() ? grelvin::defaultStatisticsPath() : options.statisticsFile,
      openingChallengeCode(options)};
  grelvin::Services services(*backend);
  narration.listenTo(services.narration());
  int status = kNoDisplayStatus;
  try {
    status = runKeeping(services, setup, keeping);
  } catch (const std::exception& error) {
    std::cerr << "grelvin: the window failed: " << error.what() << '\n';
  }
  return narration.writeTranscript() ? status : kOutputFailedStatus;
#else
  (void)options;
  std::cerr << "grelvin: this build has no window; run with --headless\n";
  return kNoDisplayStatus;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  grelvin::os::openClosedStandardStreams();
  try {
    std::vector<std::string> arguments = grelvin::os::utf8Arguments(argc, argv);
    std::vector<char*> argumentPointers;
    for (std::string& argument : arguments) {
      argumentPointers.push_back(argument.data());
    }
    const grelvin::CommandLine commandLine = grelvin::readCommandLine(
        static_cast<int>(argumentPointers.size()), argumentPointers.data());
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
