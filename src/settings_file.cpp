// The player's settings file: read by the options library's own configuration reader into the
// options the command line left unset, and written anew, whole, keeping every line it does not
// change.

#include "settings_file.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <system_error>

#include "platform/file_path.h"
#include "platform/file_reading.h"
#include "platform/files/output_file.h"
#include "platform/os/os.h"
#include "platform/program_exit.h"
#include "platform/shown_text.h"

namespace grelvin {
namespace {

// The options the file may hold, by their long names: a table, so that the command line's help
// and the file say the same words.
constexpr std::array<std::string_view, 11> kSettingNames{
    "scale", "window-size",   "fullscreen", "square-pixels", "mute",        "high-contrast",
    "speak", "hold-messages", "puzzles",    "capture-dir",   "page-address"};

// A few dozen short lines; a larger file is no settings file.
constexpr std::size_t kLargestSettingsBytes = 64 * 1024;
// Unknown lines named in the warning; the rest are counted.
constexpr std::size_t kNamedUnknownLines = 3;
// A message from the options library quotes no more of the file than this.
constexpr std::size_t kMessageCharacters = 200;
// The status for a file that could not be written.
constexpr int kNotWrittenStatus = 1;

// updateSettingsFile() looks for this exact text at the top of the file. After a change of wording
// an old file gets the new header above the old one, whose lines stay as ordinary comments.
constexpr char kHeader[] =
    "# Grel Vin's settings: the defaults of the command line's options, one a line in the\n"
    "# command line's words (grelvin --help lists them); an option on the command line wins.\n"
    "# The game keeps the window's full screen and size here as the player leaves them.\n";

bool isSetting(std::string_view name) {
  return std::find(kSettingNames.begin(), kSettingNames.end(), name) != kSettingNames.end();
}

std::string shownPath(const std::string& path) {
  return shownExcerpt(path, kFileNameCharacters);
}

// The options library's reader, handing on only the lines that are settings; the names of the
// others are noted.
class SettingsFormat : public CLI::ConfigBase {
 public:
  // Runs the library's own reader first and filters its items afterwards, so the syntax is the
  // library's. A setting counts only outside a section: "scale" under "[window]" arrives with the
  // parent "window", is taken out and is noted as "window.scale".
  std::vector<CLI::ConfigItem> from_config(std::istream& input) const override {
    std::vector<CLI::ConfigItem> items = CLI::ConfigBase::from_config(input);
    std::erase_if(items, [this](const CLI::ConfigItem& item) {
      if (item.parents.empty() && isSetting(item.name)) {
        return false;
      }
      // "++" and "--" open and close a section.
      if (item.name != "++" && item.name != "--") {
        unknown.push_back(item.fullname());
      }
      return true;
    });
    return items;
  }
  // Mutable because from_config() is const. Names add up from one reading to the next, so read()
  // clears the list before it parses.
  mutable std::vector<std::string> unknown;
};

// The setting a line of the file sets, read as the options library reads it; "" for a comment,
// a section or an empty line.
std::string settingOfLine(const std::string& line) {
  std::istringstream stream(line);
  const std::vector<CLI::ConfigItem> items = CLI::ConfigBase().from_config(stream);
  // The line is read alone, so a key below a section heading looks like a top-level one here; the
  // caller must keep track of sections. A dotted key such as "window.scale" has a parent and gives
  // "".
  return items.size() == 1 && items.front().parents.empty() ? items.front().name : std::string();
}

// The lines of the options library's configuration text ("scale=3").
std::vector<SettingLine> linesOf(const std::string& text) {
  std::vector<SettingLine> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    // The first '=' divides the line, so a value may hold more of them: capture-dir="a=b" gives
    // the name capture-dir and the value "a=b", quotes included. A line without '=' is passed
    // over.
    if (const std::size_t equals = line.find('='); equals != std::string::npos) {
      lines.push_back({line.substr(0, equals), line.substr(equals + 1)});
    }
  }
  return lines;
}

// Every option of the app, those of its option groups included.
std::vector<CLI::Option*> allOptions(CLI::App& app) {
  std::vector<CLI::Option*> options = app.get_options();
  for (CLI::App* group :
       app.get_subcommands([](CLI::App* sub) { return sub->get_name().empty(); })) {
    const std::vector<CLI::Option*> inGroup = allOptions(*group);
    options.insert(options.end(), inGroup.begin(), inGroup.end());
  }
  return options;
}

std::string unknownLinesMessage(const std::string& path, const std::vector<std::string>& names) {
  std::string message = "the settings " + shownPath(path) + " name ";
  for (std::size_t i = 0; i < names.size() && i < kNamedUnknownLines; ++i) {
    message += (i == 0 ? "'" : ", '") + shownExcerpt(names[i]) + "'";
  }
  if (names.size() > kNamedUnknownLines) {
    message += " and " + std::to_string(names.size() - kNamedUnknownLines) + " more";
  }
  return message +
         (names.size() == 1 ? ", which is no setting of this version"
                            : ", which are no settings of this version") +
         ": kept as written";
}

// Missing is an ordinary state, and the file can be created. Unreadable leaves the file where it
// is, while Damaged lets read() rename it; updateSettingsFile() refuses both.
enum class Found { Settings, Missing, Unreadable, Damaged };

// The text is filled for Settings alone, the error for Unreadable and Damaged. read() turns
// Settings into Damaged, with an error of its own, when the text does not parse.
struct FileState {
  Found found = Found::Missing;
  std::string text;
  std::string error;
};

// Settings means only that the file was read, is within the size limit and holds no NUL byte;
// whether its lines parse is found out later, in read().
FileState readSettingsText(const std::string& path) {
  FileState state;
  std::error_code error;
  // symlink_status() does not follow a link, so a link to nowhere is not Missing and goes on to
  // the reader, as does a path whose status cannot be told.
  if (std::filesystem::symlink_status(filePath(path), error).type() ==
      std::filesystem::file_type::not_found) {
    return state;
  }
  FileReading reading = readFileAtMost(path, kLargestSettingsBytes, FileKinds::RegularOnly);
  if (!reading.error.empty()) {
    state.found = Found::Unreadable;
    state.error = reading.error;
  } else if (reading.contents.size() > kLargestSettingsBytes) {
    state.found = Found::Damaged;
    state.error = "larger than " + std::to_string(kLargestSettingsBytes / 1024) + " KiB";
  } else if (reading.contents.find('\0') != std::string::npos) {
    state.found = Found::Damaged;
    state.error = "not text";
  } else {
    state.found = Found::Settings;
    state.text = std::move(reading.contents);
  }
  return state;
}

// Puts a damaged file aside; what to say.
std::string setAside(const std::string& path, const std::string& reason, bool& putAside) {
  const std::string aside = path + ".damaged-" +
                            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                                               std::chrono::system_clock::now().time_since_epoch())
                                               .count());
  std::error_code error;
  std::filesystem::rename(filePath(path), filePath(aside), error);
  // Tells the caller whether the old name is free again; the message alone does not let it decide.
  putAside = !error;
  if (error) {
    return "the settings " + shownPath(path) + " are damaged (" + reason +
           ") and cannot be put aside (" + error.message() + "); the game starts without them";
  }
  return "the settings " + shownPath(path) + " were damaged (" + reason + "): kept as " +
         shownPath(aside) + "; the game starts without them";
}

}  // namespace

std::string defaultSettingsPath() {
  const std::string folder = os::playerSettingsFolder();
  // "\" on Windows, as the folder's own name has it.
  return folder.empty()
             ? std::string{}
             : folder + static_cast<char>(std::filesystem::path::preferred_separator) + "settings";
}

// Rewrites the file line by line. Outside sections a name in lines gets its new value at its old
// place, a name only in dropped vanishes, and the rest is copied. With scale=3 in lines and
// window-size in dropped, the old lines "window-size = 800x600" and "mute = true" become "mute =
// true" and "scale = 3" below the header. A missing file counts as empty text.
std::string updateSettingsFile(const std::string& path, const std::vector<SettingLine>& lines,
                               const std::vector<std::string>& dropped) {
  if (path.empty()) {
    return "no place for the settings (HOME is not set)";
  }
  const FileState state = readSettingsText(path);
  if (state.found == Found::Unreadable || state.found == Found::Damaged) {
    return "cannot read the settings " + shownPath(path) + " (" + state.error + ")";
  }
  // Each setting takes the place of its old line; new ones go before the first section, whose
  // lines are another program's.
  std::string text;
  std::vector<bool> written(lines.size(), false);
  // Runs at the first section heading and again after the loop; the marks in written keep the
  // second run from repeating a setting.
  const auto writeRest = [&] {
    for (std::size_t index = 0; index < lines.size(); ++index) {
      if (!written[index]) {
        text += lines[index].name + " = " + lines[index].value + '\n';
        written[index] = true;
      }
    }
  };
  bool inSection = false;
  std::istringstream old(state.text);
  for (std::string line; std::getline(old, line);) {
    const std::string name = settingOfLine(line);
    const std::size_t start = line.find_first_not_of(" \t");
    // New settings must stand above the heading, or the reader would give them its section as
    // parent. Once set, inSection stays set, and the lines from there on are copied whatever their
    // names.
    if (!inSection && start != std::string::npos && line[start] == '[') {
      writeRest();
      inSection = true;
    }
    const auto replaced = std::find_if(
        lines.begin(), lines.end(), [&name](const SettingLine& line) { return line.name == name; });
    if (inSection || name.empty() ||
        (replaced == lines.end() &&
         std::find(dropped.begin(), dropped.end(), name) == dropped.end())) {
      text += line + '\n';
    } else if (replaced != lines.end() && !written[replaced - lines.begin()]) {
      // Only the first old line of a name is replaced. A second "scale" line fits neither branch
      // and is left out, so the new value stands once.
      text += replaced->name + " = " + replaced->value + '\n';
      written[replaced - lines.begin()] = true;
    }
  }
  writeRest();
  if (!text.starts_with(kHeader)) {
    text.insert(0, kHeader);
  }
  std::error_code error;
  const std::filesystem::path folder = filePath(path).parent_path();
  if (!folder.empty()) {
    std::filesystem::create_directories(folder, error);
    if (error) {
      return "cannot make the folder " + shownPath(utf8Name(folder)) + ": " + error.message();
    }
  }
  return writeOutputFile(path, text);
}

std::string keepWindowSettings(const std::string& path, bool fullscreen, WindowPixels size) {
  // A 960 by 600 window that is not full screen gives "fullscreen = false" and "window-size =
  // 960x600". A "scale" line outside a section goes, because the two replace each other in the
  // file, as they do in read().
  const std::string written = updateSettingsFile(
      path,
      {{"fullscreen", fullscreen ? "true" : "false"},
       {"window-size", std::to_string(size.width) + "x" + std::to_string(size.height)}},
      {"scale"});
  return written.empty() ? written : "cannot keep the window's size: " + written;
}

// Needs the app's other options in place: the loop opens or closes each one to the settings file
// by its name, and an option added later would miss that. The three options added below are closed
// one by one for this reason.
PlayerSettings::PlayerSettings(CLI::App& app) : app_(app) {
  for (CLI::Option* option : allOptions(app)) {
    option->configurable(isSetting(option->get_single_name()));
  }
  const std::string defaultPath = defaultSettingsPath();
  auto* settings = app.add_option_group(
      "Settings",
      "The defaults of the window's and the narration's options, --puzzles, --capture-dir and "
      "--page-address, in a file of their own (" +
          (defaultPath.empty() ? std::string("none without a home folder")
                               : shownPath(defaultPath)) +
          ").");
  auto* file = settings->add_option("--settings", path_, "Read and keep the settings in FILE")
                   ->type_name("FILE")
                   ->configurable(false);
  auto* none = settings->add_flag("--no-settings", noSettings_, "Read no settings, keep none")
                   ->configurable(false);
  auto* save = settings
                   ->add_flag("--save-settings", save_,
                              "Keep the settings on this command line as the defaults, and exit")
                   ->configurable(false);
  file->excludes(none);
  save->excludes(none);
  if (CLI::Option* headless = app.get_option_no_throw("--headless")) {
    save->excludes(headless);
    file->excludes(headless);
  }
  // read() casts the app's formatter back to SettingsFormat to reach the unknown names, so no
  // other formatter may take its place: the cast would throw std::bad_cast.
  app.config_formatter(std::make_shared<SettingsFormat>());
}

// Keeps a fixed order: note what the command line gave, collect what --save-settings is to keep,
// read the file, put a damaged one aside, and write last. The collecting must come before the
// reading, because parsing the file fills options that would then look as if the command line had
// given them.
SettingsOutcome PlayerSettings::read(bool headless, bool verbose,
                                     const std::function<void()>& restoreCommandLine) {
  SettingsOutcome outcome;
  const auto given = [this](const char* option) {
    const CLI::Option* found = app_.get_option_no_throw(option);
    return found != nullptr && found->count() > 0;
  };
  outcome.scaleOnCommandLine = given("--scale");
  outcome.speechChosen = given("--speak");
  if (headless || noSettings_) {
    return outcome;
  }
  std::vector<SettingLine> saved;
  if (save_) {
    for (const CLI::Option* option : allOptions(app_)) {
      const std::string name = option->get_single_name();
      if (option->count() > 0 && !option->get_configurable() && name != "save-settings" &&
          name != "settings" && name != "verbose") {
        std::cerr << "grelvin: --" << name << " is no setting; --save-settings keeps only "
                  << "the window's, the narration's, --puzzles, --capture-dir and "
                     "--page-address\n";
        outcome.exitNow = kBadUsageStatus;
        return outcome;
      }
    }
    saved = linesOf(app_.config_to_str());
    // The file's reader ends a value at a '#', its comment mark.
    for (const SettingLine& line : saved) {
      if (line.value.find('#') != std::string::npos) {
        std::cerr << "grelvin: --" << line.name << ": a setting cannot hold a '#'\n";
        outcome.exitNow = kBadUsageStatus;
        return outcome;
      }
    }
    if (saved.empty()) {
      std::cerr << "grelvin: --save-settings: no setting on the command line to keep\n";
      outcome.exitNow = kBadUsageStatus;
      return outcome;
    }
  }
  const std::string path = path_.empty() ? defaultSettingsPath() : path_;
  if (path.empty()) {
    if (save_) {
      std::cerr << "grelvin: no place for the settings (HOME is not set)\n";
      outcome.exitNow = kNotWrittenStatus;
    }
    return outcome;
  }
  FileState state = readSettingsText(path);
  if (state.found == Found::Settings) {
    auto& format = dynamic_cast<SettingsFormat&>(*app_.get_config_formatter_base());
    format.unknown.clear();
    std::istringstream stream(state.text);
    try {
      app_.parse_from_stream(stream);
      // Counted again, as the file may have set --speak. scaleOnCommandLine is not, since it must
      // tell of the command line alone.
      outcome.speechChosen = given("--speak");
      if (!format.unknown.empty()) {
        std::cerr << "grelvin: " << unknownLinesMessage(path, format.unknown) << '\n';
      }
      if (verbose) {
        std::cerr << "grelvin: settings read from " << shownPath(path) << '\n';
      }
    } catch (const CLI::ParseError& error) {
      // The parse may have filled some options before it failed, so they are put back first. The
      // file then goes the way of one that readSettingsText() found damaged, and speechChosen
      // still has its command-line value.
      restoreCommandLine();
      state.found = Found::Damaged;
      state.error = shownExcerpt(error.what(), kMessageCharacters);
    }
  } else if (state.found == Found::Missing && verbose) {
    std::cerr << "grelvin: no settings in " << shownPath(path) << '\n';
  }
  if (state.found == Found::Unreadable) {
    std::cerr << "grelvin: cannot read the settings " << shownPath(path) << " (" << state.error
              << "); the game starts without them\n";
    if (save_) {
      outcome.exitNow = kNotWrittenStatus;
    }
    return outcome;
  }
  bool putAside = true;
  if (state.found == Found::Damaged) {
    std::cerr << "grelvin: " << setAside(path, state.error, putAside) << '\n';
  }
  // A damaged file still in its place must not be written over: keptIn stays empty, so the
  // window's state has no file to go to.
  if (!putAside) {
    if (save_) {
      outcome.exitNow = kNotWrittenStatus;
    }
    return outcome;
  }
  // Set for a missing or set-aside file as well: updateSettingsFile() makes it anew at the next
  // write.
  outcome.keptIn = path;
  if (save_) {
    std::vector<std::string> dropped;
    // A scale saved replaces the window size kept, and the other way round.
    for (const SettingLine& line : saved) {
      if (line.name == "scale" || line.name == "window-size") {
        // For "scale=3" alone, window-size is dropped. If both are saved, both are also named
        // here, but updateSettingsFile() looks in lines first and keeps the two.
        dropped.push_back(line.name == "scale" ? "window-size" : "scale");
      }
    }
    if (const std::string written = updateSettingsFile(path, saved, dropped); !written.empty()) {
      std::cerr << "grelvin: cannot save the settings: " << written << '\n';
      outcome.exitNow = kNotWrittenStatus;
      return outcome;
    }
    std::cout << "The settings in " << shownPath(path) << " now hold:\n";
    for (const SettingLine& line : saved) {
      std::cout << line.name << " = " << line.value << '\n';
    }
    outcome.exitNow = 0;
  }
  return outcome;
}

}  // namespace grelvin
