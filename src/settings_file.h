#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdl/sdl_options.h"

namespace CLI {
class App;
}

namespace grelvin {

// The player's settings file: $XDG_CONFIG_HOME/grelvin/settings, by default
// ~/.config/grelvin/settings; on Windows %APPDATA%\Grel Vin\settings. "" when the system names no
// place for it.
std::string defaultSettingsPath();

// One line of the settings: an option's long name without its dashes, and its value as the
// options library writes it ("scale", "3"; "capture-dir", "\"/home/ann/My Pictures\"").
struct SettingLine {
  std::string name;
  std::string value;
  friend bool operator==(const SettingLine&, const SettingLine&) = default;
};

// Writes the settings file anew, whole or not at all: `lines` in place of the lines of their
// names, the lines named in `dropped` left out, every other line kept as it was (comments, and
// settings this program does not know, which a newer one may). "" when written, else the reason.
std::string updateSettingsFile(const std::string& path, const std::vector<SettingLine>& lines,
                               const std::vector<std::string>& dropped);

// The window as the player leaves it, kept for the next game: full screen or not, and its size
// out of full screen, in place of the scale. "" when kept, else what to say on standard error.
std::string keepWindowSettings(const std::string& path, bool fullscreen, WindowPixels size);

// What the settings did to a reading of the command line.
struct SettingsOutcome {
  // The status to exit with at once: after --save-settings.
  std::optional<int> exitNow;
  // The file the window keeps its state in; "" for none (a headless run, --no-settings, a file
  // that cannot be read).
  std::string keptIn;
  // Whether the command line or the file chose speech, either way.
  bool speechChosen = false;
  // Whether the command line gave the window a scale, which wins over a kept window size.
  bool scaleOnCommandLine = false;
};

// The options of the command line that the settings file holds as their defaults: the window's,
// the narration's, the puzzle list, the capture folder and the page address, one a line in the
// command line's own words ("scale = 3", "speak = true"), read by the options library's own
// configuration-file reader. The command line wins over the file.
class PlayerSettings {
 public:
  // Adds --settings, --no-settings and --save-settings to `app`; call once every other option
  // is there.
  explicit PlayerSettings(CLI::App& app);

  // After the command line has been read. A headless run reads no settings. Otherwise the
  // file's settings fill the options the command line left unset. A damaged file is set aside
  // (its name, ".damaged-" and the time), said, and the command line alone counts:
  // `restoreCommandLine` puts every option back as the command line left it. A file that cannot
  // be read is said and left alone. --save-settings writes the settings on the command line into
  // the file and ends the run.
  SettingsOutcome read(bool headless, bool verbose,
                       const std::function<void()>& restoreCommandLine);

 private:
  CLI::App& app_;
  std::string path_;
  bool noSettings_ = false;
  bool save_ = false;
};

}  // namespace grelvin
