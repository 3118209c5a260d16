// The game on the desktop: a game run with the desktop's stores (the statistics file, today's
// result on standard output, the saved session's file) on the window or the headless backend.

#include "desktop_run.h"

#include <array>
#include <exception>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "daily_result_file.h"
#include "game_run.h"
#include "platform/file_path.h"
#include "platform/files/output_file.h"
#include "platform/files/run_outputs.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/key_script_file.h"
#include "platform/os/os.h"
#include "platform/program_exit.h"
#include "platform/sdl/window_options.h"
#include "platform/services.h"
#include "platform/shown_text.h"
#include "puzzles/challenge_code.h"
#include "puzzles/daily_puzzle.h"
#include "run_narration.h"
#include "statistics_file.h"

#if GRELVIN_WITH_SDL
#include "platform/os/screen_reader_status.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/window_captures.h"
#endif

namespace grelvin {
namespace {

constexpr int kNoDisplayStatus = 1;
constexpr int kOutputFailedStatus = 1;
constexpr std::string_view kSavedKeysFailure = "cannot save the keys";

// The desktop's stores: rounds counted in a statistics file (or nowhere), today's result on
// standard output, as the first game of the day had it where a file keeps that (the file of the
// run's language, chosen before the run), and to `showResult` when given.
class FileStores : public RunStores {
 public:
  FileStores(std::optional<std::string> statisticsPath, std::string dailyResultPath,
             std::function<void(const std::string&)> showResult = {})
      : dailyResultPath_(std::move(dailyResultPath)), showResult_(std::move(showResult)) {
    if (statisticsPath) {
      statistics_.emplace(std::move(*statisticsPath));
    }
  }

  void countRound(const std::string& sourceName, bool won, int misses) override {
    if (!statistics_) {
      return;
    }
    if (const std::string message = statistics_->addRound(sourceName, won, misses);
        !message.empty()) {
      std::cerr << "grelvin: " << message << '\n';
    }
  }
  void keepDailyResult(std::int64_t dayNumber, const std::string& line, std::string_view) override {
    const std::string kept =
        dailyResultPath_.empty() ? line : firstResultOfDay(dailyResultPath_, dayNumber, line);
    std::cout << kept << std::endl;
    if (showResult_) {
      showResult_(kept);
    }
  }
  void challengeRefused(std::string_view reason) override {
    std::cerr << "grelvin: " << reason << '\n';
  }

 private:
  std::optional<StatisticsFile> statistics_;
  std::string dailyResultPath_;
  std::function<void(const std::string&)> showResult_;
};

// The name a saved session gives the puzzle list: a file named by its path by its whole path, so
// that the session replays from any folder; a shipped list by its name.
std::string puzzlesForTheSession(const OnePlayerList& list) {
  if (list.file.empty() || list.file != list.nameOrPath) {
    return list.nameOrPath;
  }
  std::error_code error;
  const std::filesystem::path whole = std::filesystem::absolute(filePath(list.file), error);
  return error ? list.file : utf8Name(whole.lexically_normal());
}

RunChoices choicesFor(OnePlayerList list, const SharingOptions& sharing, bool keepSession) {
  RunChoices choices;
  choices.puzzleListName = list.nameOrPath;
  choices.sessionPuzzles = puzzlesForTheSession(list);
  choices.onePlayerPuzzles = std::move(list.puzzles);
  choices.challengeCode = sharing.challengeCode;
  choices.daily = sharing.daily;
  choices.keepSession = keepSession;
  return choices;
}

// A file the run writes: what its messages begin with, its name, and the file once opened.
struct RunOutput {
  std::string_view failure;
  const std::string& path;
  std::unique_ptr<OutputFile> file;

  // Opens the output before the run, so that a bad name costs no game; false, the reason said,
  // when it cannot be written.
  bool open() {
    if (path.empty()) {
      return true;
    }
    file = std::make_unique<OutputFile>(path);
    return reported(file->error());
  }
  // `error` (the writing's outcome) said; whether there was none.
  bool reported(const std::string& error) const {
    if (!error.empty()) {
      std::cerr << "grelvin: " << failure << ": " << error << '\n';
    }
    return error.empty();
  }
};

// The session's keys into the --save-keys file; false, the reason said, when that fails.
bool saveSession(const GameRun& run, const Services& services, RunOutput& savedKeys) {
  if (!savedKeys.file) {
    return true;
  }
  std::string error;
  const std::string script = run.sessionScript(services.gameSeconds(), error);
  if (error.empty() && !savedKeys.file->write(script)) {
    error = savedKeys.file->error();
  }
  if (error.empty()) {
    error = savedKeys.file->commit();
  }
  return savedKeys.reported(error);
}

// Plays the run to its end; the status it ended with.
int play(GameRun& run, Services& services) {
  try {
    run.play(services);
  } catch (const ProgramExit& exit) {
    run.ended(services);
    return exit.status;
  }
}

// The files a run reads and writes, each with the option that named it, besides the list.
std::vector<RunFile> filesOfTheRun(const DesktopOptions& options, const std::string& puzzlesFile) {
  const HeadlessRunOptions& headless = options.headless;
  return {{"--puzzles", puzzlesFile},
          {"--save-keys", options.run.saveKeysPath},
          {"--keys-file", headless.keysFile},
          {"--screenshot", headless.screenshotPath},
          {"--text-dump", headless.textDumpPath},
          {"--record", headless.recordPath},
          {"--narration", options.narration.path == "-" ? std::string() : options.narration.path},
          {"--stats-file", options.statistics.file}};
}

// Says when two of the run's files are one (the one would be written over the other); false
// then.
bool filesApart(const std::vector<RunFile>& files) {
  if (const std::string shared = sameFileMessage(files); !shared.empty()) {
    std::cerr << "grelvin: " << shared << '\n';
    return false;
  }
  return true;
}

// The run's keys: the script of --keys, then the file's. nullopt, the message written, when there
// is a fault in either.
std::optional<KeyScript> readKeyScript(const HeadlessRunOptions& options) {
  std::string script = options.keys;
  if (!options.keysFile.empty()) {
    KeyScriptFile file = readKeyScriptFile(options.keysFile);
    if (!file.error.empty()) {
      std::cerr << "grelvin: " << file.error << '\n';
      return std::nullopt;
    }
    file.script.insert(0, script);
    script = std::move(file.script);
  }
  try {
    return parseKeyScript(script);
  } catch (const KeyScriptError& error) {
    std::cerr << "grelvin: bad key script: " << error.what() << '\n';
    return std::nullopt;
  }
}

// The one-player list of a headless run: --puzzles, else the key script's, which must hold what
// it held when the session was saved. nullopt, the reason said, when it cannot be used.
std::optional<OnePlayerList> headlessList(const DesktopOptions& options,
                                          const KeyScriptSettings& settings) {
  if (options.run.puzzles || !settings.puzzles) {
    return loadOnePlayerList(options.run.puzzles, options.window.verbose);
  }
  std::optional<OnePlayerList> list = loadOnePlayerList(settings.puzzles);
  if (!list) {
    return std::nullopt;
  }
  if (settings.puzzlesContent && *settings.puzzlesContent != puzzleListDigest(list->puzzles)) {
    std::cerr << "grelvin: the puzzle list '"
              << shownExcerpt(*settings.puzzles, kFileNameCharacters)
              << "' has changed since the session was saved, and the replay would play another "
                 "game\n";
    return std::nullopt;
  }
  return list;
}

#if GRELVIN_WITH_SDL
// Says when one of the run's files lies in the capture folder under a name that F12 or
// Shift+F12 may give a capture; false then.
bool capturesApart(const std::vector<RunFile>& files, const std::string& chosenFolder) {
  const std::string folder = chosenFolder.empty() ? defaultCaptureFolder() : chosenFolder;
  for (const RunFile& file : files) {
    const std::filesystem::path path(std::u8string(file.path.begin(), file.path.end()));
    const std::u8string name = path.filename().u8string();
    const std::u8string parent = path.has_parent_path() ? path.parent_path().u8string() : u8".";
    if (!file.path.empty() && !folder.empty() &&
        mayBeACaptureName(std::string(name.begin(), name.end())) &&
        nameTheSameFile(std::string(parent.begin(), parent.end()), folder)) {
      std::cerr << "grelvin: " << file.option << " names a file in the capture folder that a "
                << "capture may take: '" << shownExcerpt(file.path, kFileNameCharacters) << "'\n";
      return false;
    }
  }
  return true;
}

// Speech is on from the first screen when the desktop's screen reader runs, unless the command
// line or the settings said otherwise.
NarrationOptions narrationFor(const DesktopOptions& options) {
  NarrationOptions narration = options.narration;
  if (!options.speechChosen) {
    const os::ScreenReaderStatus reader = os::screenReaderStatus();
    narration.speak = reader.running.value_or(false);
    if (options.window.verbose) {
      std::cerr << "grelvin: " << reader.found << (narration.speak ? ": speaking" : "") << '\n';
    }
  }
  return narration;
}

// The window as the player leaves it, kept in the settings when it changed.
void keepWindow(const std::string& settingsFile, const SdlBackend& backend) {
  const SdlBackend::WindowAsLeft left = backend.windowAsLeft();
  if (settingsFile.empty() || !left.changed) {
    return;
  }
  if (const std::string message = keepWindowSettings(settingsFile, left.fullscreen, left.size);
      !message.empty()) {
    std::cerr << "grelvin: " << message << '\n';
  }
}
#endif

}  // namespace

void addDesktopOptions(CLI::App& app, DesktopOptions& options) {
  addRunOptions(app, options.run);
  addSharingOptions(app, options.sharing, GRELVIN_PAGE_ADDRESS);
  std::vector<CLI::Option*> windowOnly = addWindowOptions(app, options.window);
  addDisplayOptions(app, options.display);
  for (CLI::Option* option : addNarrationOptions(app, options.narration)) {
    windowOnly.push_back(option);
  }
  CLI::Option* headless = addHeadlessOptions(app, options.headless);
  for (CLI::Option* option : addStatisticsOptions(app, options.statistics)) {
    windowOnly.push_back(option);
  }
  for (CLI::Option* option : windowOnly) {
    option->excludes(headless);
  }
}

std::optional<int> readPlayerSettings(PlayerSettings& settings, DesktopOptions& options) {
  const DesktopOptions commandLineOnly = options;
  const SettingsOutcome read = settings.read(options.headless.headless, options.window.verbose,
                                             [&] { options = commandLineOnly; });
  options.settingsFile = read.keptIn;
  options.speechChosen = read.speechChosen;
  if (read.scaleOnCommandLine) {
    options.window.windowSize.reset();
  }
  return read.exitNow;
}

int runHeadless(const DesktopOptions& options) {
  std::optional<KeyScript> keys = readKeyScript(options.headless);
  if (!keys) {
    return kBadUsageStatus;
  }
  const KeyScriptSettings settings = keys->settings;
  std::optional<OnePlayerList> list = headlessList(options, settings);
  if (!list) {
    return kBadUsageStatus;
  }
  std::vector<RunFile> files = filesOfTheRun(options, list->file);
  if (!options.run.puzzles && settings.puzzles) {
    files.front().option = "the key script's {puzzles}";
  }
  if (!filesApart(files)) {
    return kBadUsageStatus;
  }
  // Every output is opened before the run, so that a bad name costs no run and hides no other
  // fault.
  const HeadlessRunOptions& headless = options.headless;
  std::array<RunOutput, 3> outputs{
      {{"cannot write the screenshot", headless.screenshotPath, nullptr},
       {"cannot write the text dump", headless.textDumpPath, nullptr},
       {"cannot write the recording", headless.recordPath, nullptr}}};
  auto& [screenshot, textDump, recording] = outputs;
  bool allOpened = true;
  for (RunOutput& output : outputs) {
    allOpened = output.open() && allOpened;
  }
  RunNarration narration(options.narration);
  allOpened = narration.opened() && allOpened;
  RunOutput savedKeys{kSavedKeysFailure, options.run.saveKeysPath, nullptr};
  if (!savedKeys.open() || !allOpened) {
    return kOutputFailedStatus;
  }

  // What the command line does not say, the script may (a saved session says it all). A scripted
  // run counts its rounds only where --stats-file says, never in the player's file.
  SharingOptions sharing = options.sharing;
  if (!sharing.challengeCode && !sharing.daily) {
    sharing.challengeCode = settings.challengeCode;
    sharing.daily = settings.dailyDayNumber.has_value();
  }
  FileStores stores(options.statistics.file.empty()
                        ? std::nullopt
                        : std::optional<std::string>(options.statistics.file),
                    "");
  GameRun run(choicesFor(std::move(*list), sharing, savedKeys.file != nullptr), stores);
  HeadlessOptions backendOptions;
  backendOptions.keys = std::move(*keys);
  backendOptions.untilSeconds =
      headless.untilSeconds ? headless.untilSeconds : settings.untilSeconds;
  backendOptions.clockSeconds = headless.clockSeconds.value_or(
      settings.clockSeconds.value_or(HeadlessOptions{}.clockSeconds));
  if (const std::optional<std::int64_t> day =
          headless.startDayNumber ? headless.startDayNumber : settings.dailyDayNumber) {
    backendOptions.startDayNumber = *day;
  }
  HeadlessBackend backend(std::move(backendOptions));
  if (recording.file) {
    backend.startRecording(
        headless.recordScale,
        [file = recording.file.get()](std::string_view bytes) { return file->write(bytes); });
  }
  Services services(backend);
  narration.listenTo(services.narration());
  useDisplayOptions(services.display(), options.display);
  int status = play(run, services);
  if (!saveSession(run, services, savedKeys)) {
    status = kOutputFailedStatus;
  }
  if (!narration.writeTranscript()) {
    status = kOutputFailedStatus;
  }
  if (screenshot.file &&
      !screenshot.reported(writeScreenshotPng(backend.lastFrame(), *screenshot.file))) {
    status = kOutputFailedStatus;
  }
  if (textDump.file && !textDump.reported(writeTextDump(services.display(), *textDump.file))) {
    status = kOutputFailedStatus;
  }
  if (recording.file && !recording.reported(writeRecording(*backend.recorder(), *recording.file))) {
    status = kOutputFailedStatus;
  }
  return status;
}

int runWindowed(const DesktopOptions& options) {
#if GRELVIN_WITH_SDL
  // The list is read before any window opens.
  std::optional<OnePlayerList> list =
      loadOnePlayerList(options.run.puzzles, options.window.verbose);
  if (!list) {
    return kBadUsageStatus;
  }
  const std::string statisticsPath =
      options.statistics.file.empty() ? defaultStatisticsPath() : options.statistics.file;
  // Today's puzzle in a language keeps its first result in a file of its own.
  const std::optional<PuzzleLanguage> language = puzzleLanguage(list->nameOrPath);
  const std::string languageDailyPath = dailyResultPath(language ? language->code : "");
  const std::string dailyPath = options.sharing.daily ? languageDailyPath : std::string();
  std::vector<RunFile> files = filesOfTheRun(options, list->file);
  files.push_back({"the statistics file", options.statistics.file.empty() ? statisticsPath : ""});
  files.push_back({"today's result file", dailyPath});
  if (!filesApart(files) || !capturesApart(files, options.window.captureFolder)) {
    return kBadUsageStatus;
  }
  const NarrationOptions narrationOptions = narrationFor(options);
  std::optional<SdlBackend> backend;
  try {
    backend.emplace(options.window);
  } catch (const DisplayUnavailable& error) {
    std::cerr << "grelvin: cannot open a display (" << error.what()
              << "); run with --headless to play without one\n";
    return kNoDisplayStatus;
  } catch (const std::runtime_error& error) {
    std::cerr << "grelvin: cannot open the window: " << error.what() << '\n';
    return kNoDisplayStatus;
  }
  FileStores stores(statisticsPath, languageDailyPath,
                    [&backend](const std::string& line) { backend->showDailyResult(line); });
  RunNarration narration(narrationOptions);
  RunOutput savedKeys{kSavedKeysFailure, options.run.saveKeysPath, nullptr};
  if (!narration.opened() || !savedKeys.open()) {
    return kOutputFailedStatus;
  }
  GameRun run(choicesFor(std::move(*list), options.sharing, savedKeys.file != nullptr), stores);
  Services services(*backend);
  narration.listenTo(services.narration());
  useDisplayOptions(services.display(), options.display);
  int status = kNoDisplayStatus;
  try {
    status = play(run, services);
    if (!saveSession(run, services, savedKeys)) {
      status = kOutputFailedStatus;
    }
  } catch (const std::exception& error) {
    std::cerr << "grelvin: the window failed: " << error.what() << '\n';
  }
  keepWindow(options.settingsFile, *backend);
  return narration.writeTranscript() ? status : kOutputFailedStatus;
#else
  (void)options;
  std::cerr << "grelvin: this build has no window; run with --headless\n";
  return kNoDisplayStatus;
#endif
}

}  // namespace grelvin
