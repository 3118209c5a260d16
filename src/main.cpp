// The program entry: reads the options, picks the backend, then runs the game.

#include <array>
#include <csignal>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/game_flow.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/key_script_file.h"
#include "platform/headless/narration_transcript.h"
#include "platform/headless/output_file.h"
#include "platform/headless/run_outputs.h"
#include "platform/narration_relay.h"
#include "platform/program_exit.h"
#include "platform/services.h"
#include "platform/shown_text.h"
#include "platform/speech/speech_dispatcher_voice.h"
#include "program_options.h"
#include "standard_descriptors.h"

#if GRELVIN_WITH_SDL
#include "platform/sdl/sdl_backend.h"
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

// What a run asked of the narration: a transcript, speech, held messages.
class RunNarration {
 public:
  explicit RunNarration(const grelvin::ProgramOptions& options) : hold_(options.holdMessages) {
    if (!options.narrationPath.empty()) {
      transcript_.emplace(options.narrationPath);
    }
    if (options.speak) {
      voice_.emplace();
    }
  }

  // The backend to play on: `backend` itself when nothing of the narration was asked for, so
  // such a game is the same to the tick.
  grelvin::Backend& around(grelvin::Backend& backend) {
    std::vector<grelvin::NarrationListener*> listeners;
    if (transcript_) {
      listeners.push_back(&*transcript_);
    }
    if (voice_) {
      listeners.push_back(&*voice_);
    }
    if (listeners.empty() && !hold_) {
      return backend;
    }
    relay_.emplace(backend, std::move(listeners), hold_);
    return *relay_;
  }

  // Writes the transcript file, if one was asked for; false, the message written, when it fails.
  bool writeTranscript() const {
    const std::string error = transcript_ ? transcript_->write() : std::string();
    if (!error.empty()) {
      std::cerr << "grelvin: cannot write the narration: " << error << '\n';
    }
    return error.empty();
  }

 private:
  bool hold_;
  std::optional<grelvin::NarrationTranscript> transcript_;
  std::optional<grelvin::SpeechDispatcherVoice> voice_;
  std::optional<grelvin::NarrationRelay> relay_;
};

// Two of the files a run reads and writes that are one file: the script would be overwritten,
// or one output by the other. "" when they are all apart.
std::string sharedFileMessage(const grelvin::ProgramOptions& options) {
  struct NamedFile {
    std::string_view option;
    const std::string& path;
  };
  const std::string standardOutput;
  const std::array<NamedFile, 5> files{
      {{"--keys-file", options.keysFile},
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
  grelvin::HeadlessOptions headless;
  headless.keys = std::move(*keys);
  headless.untilSeconds = options.untilSeconds;
  headless.clockSeconds = options.clockSeconds;

  grelvin::HeadlessBackend backend(std::move(headless));
  if (!options.recordPath.empty()) {
    backend.startRecording(options.recordScale);
  }
  RunNarration narration(options);
  grelvin::Services services(narration.around(backend));
  const int status = runGame(services, options.onePlayerPuzzles);

  if (!narration.writeTranscript()) {
    return kOutputFailedStatus;
  }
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
  RunNarration narration(options);
  grelvin::Services services(narration.around(*backend));
  int status = kNoDisplayStatus;
  try {
    status = runGame(services, options.onePlayerPuzzles);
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
  grelvin::openClosedStandardDescriptors();
  const grelvin::CommandLine commandLine = grelvin::readCommandLine(argc, argv);
  if (commandLine.exitNow) {
    return *commandLine.exitNow;
  }
  return commandLine.options.headless ? runHeadless(commandLine.options)
                                      : runWindowed(commandLine.options);
}
