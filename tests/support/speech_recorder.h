#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "support/run_program.h"

namespace grelvin {

// A speech-dispatcher daemon of the test's own, in `folder`, whose output module writes what it
// is given to speak into a file instead of a sound card.
class SpeechRecorder {
 public:
  explicit SpeechRecorder(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // Starts the daemon; "" when it runs, else why not.
  std::string start() {
    const std::filesystem::path configuration = folder_ / "configuration";
    std::filesystem::create_directories(configuration / "modules");
    std::filesystem::create_directories(folder_ / "log");
    std::ofstream(configuration / "speechd.conf")
        << "LogLevel 4\n"
        << "LogDir \"" << (folder_ / "log").string() << "\"\n"
        << "AddModule \"recorder\" \"sd_generic\" \"recorder.conf\"\n"
        << "DefaultModule recorder\n"
        << "DefaultLanguage \"en\"\n"
        << "AudioOutputMethod \"alsa\"\n"
        << "AudioALSADevice \"null\"\n";
    std::ofstream(configuration / "modules" / "recorder.conf")
        << "GenericExecuteSynth \"printf '%s\\\\n' \\'$DATA\\' >> " << spoken().string() << "\"\n"
        << "GenericCmdDependency \"printf\"\n"
        << "AddVoice \"en\" \"MALE1\" \"default\"\n";
    daemon_.emplace(
        ProgramLaunch{{"speech-dispatcher", "--run-single", "--config-dir", configuration.string(),
                       "--communication-method", "unix_socket", "--socket-path", socket().string(),
                       "--timeout", "0", "--pid-file", (folder_ / "speechd.pid").string()},
                      {},
                      300});
    for (int tries = 0; tries < 100 && !std::filesystem::exists(socket()); ++tries) {
      daemon_->runFor(0.05);
      if (!daemon_->running()) {
        break;
      }
    }
    return std::filesystem::exists(socket())
               ? std::string()
               : "speech-dispatcher did not start: " + daemon_->errorSoFar() +
                     readWhole(folder_ / "log" / "speech-dispatcher.log");
  }

  // For the game's environment.
  std::string address() const { return "unix_socket:" + socket().string(); }

  // What was spoken so far, waiting up to `seconds` for `text` to be among it.
  std::string spokenWithin(const std::string& text, double seconds) {
    return spokenOnce(
        [&text](const std::string& said) { return said.find(text) != std::string::npos; }, seconds);
  }

  // What was spoken so far, waiting up to `seconds` for it to be `done`.
  std::string spokenOnce(const std::function<bool(const std::string&)>& done, double seconds) {
    std::string said;
    for (double waited = 0; waited <= seconds; waited += 0.1) {
      said = readWhole(spoken());
      if (done(said) || !daemon_) {
        break;
      }
      daemon_->runFor(0.1);
    }
    return said;
  }

 private:
  static std::string readWhole(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
  }

  std::filesystem::path socket() const { return folder_ / "speechd.sock"; }
  std::filesystem::path spoken() const { return folder_ / "spoken.txt"; }

  std::filesystem::path folder_;
  std::optional<RunningProgram> daemon_;
};

}  // namespace grelvin
