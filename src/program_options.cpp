// The command line: which options there are, what values they take, and the messages for
// bad ones.

#include "program_options.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <optional>
#include <system_error>
#include <vector>

#include "puzzles/catalogue.h"
#include "puzzles/puzzle_list_file.h"

namespace grelvin {
namespace {

// Where `--puzzles NAME` looks for a shipped list: the installed folder, found from the game's
// own place (so that any install prefix works), then the source tree, for a game run from its
// build folder.
std::vector<std::string> shippedPuzzleFolders() {
  std::vector<std::string> folders;
  std::error_code error;
  const std::filesystem::path game = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    folders.push_back((game.parent_path() / GRELVIN_PUZZLES_FROM_GAME_DIR).lexically_normal());
  }
  folders.emplace_back(GRELVIN_SOURCE_PUZZLE_DIR);
  return folders;
}

// The one-player puzzles the options ask for; false (the faults on standard error) when the list
// cannot be used.
bool choosePuzzles(const std::optional<std::string>& nameOrPath, ProgramOptions& options) {
  if (!nameOrPath) {
    options.onePlayerPuzzles = builtinPuzzles();
    return true;
  }
  LoadedPuzzleList loaded = loadPuzzleList(*nameOrPath, shippedPuzzleFolders());
  for (const std::string& message : loaded.messages) {
    std::cerr << "grelvin: " << message << '\n';
  }
  options.onePlayerPuzzles = std::move(loaded.puzzles);
  return loaded.messages.empty();
}

}  // namespace

CommandLine readCommandLine(int argc, char** argv) {
  CLI::App app{"Grel Vin: a gallows word-guessing game for one or two players.", "grelvin"};
  app.set_version_flag("--version", std::string("grelvin ") + GRELVIN_VERSION);
  CommandLine commandLine;
  ProgramOptions& options = commandLine.options;

  // A number of seconds that must not be negative.
  const CLI::Validator notNegative(
      [](const std::string& text) -> std::string {
        double seconds = 0;
        if (!CLI::detail::lexical_cast(text, seconds) || !(seconds >= 0)) {
          return "must be a number of seconds, 0 or more";
        }
        return {};
      },
      "");

  std::optional<std::string> puzzles;
  app.add_option("--puzzles", puzzles, "One-player puzzles from FILE, or NAME: general, children")
      ->type_name("FILE|NAME");

  auto* window = app.add_option_group("Window");
  auto* fullscreen = window->add_flag("--fullscreen", options.window.fullscreen,
                                      "Start full screen (Alt+Enter or F11 toggles)");
  auto* scale =
      window->add_option("--scale", options.window.scale, "Window size as a multiple of 320x200")
          ->check(CLI::Range(1, 16).description(""))
          ->type_name("N");
  auto* square = window->add_flag("--square-pixels", options.window.squarePixels,
                                  "Show square pixels instead of the 4:3 picture");
  window->add_flag("--mute", options.window.mute, "Play without sound");

  auto* scripted = app.add_option_group("Headless");
  auto* headless =
      scripted->add_flag("--headless", options.headless,
                         "Run without a window on a virtual clock, with scripted keys");
  const auto headlessOnly = [&](CLI::Option* option, const std::string& valueName) {
    option->needs(headless)->type_name(valueName);
    return option;
  };
  headlessOnly(
      scripted->add_option("--keys", options.keys, "Key script: text, {Enter}, {Up}, {pause S}..."),
      "SCRIPT");
  headlessOnly(
      scripted->add_option("--keys-file", options.keysFile, "Read the key script from a file"),
      "FILE");
  headlessOnly(scripted
                   ->add_option("--until", options.untilSeconds,
                                "End the run when the virtual clock reaches SECONDS")
                   ->check(notNegative),
               "SECONDS");
  headlessOnly(scripted
                   ->add_option("--clock", options.clockSeconds,
                                "Time of day at the start, in seconds since midnight (0-86399)")
                   ->check(CLI::Range(0.0, 86399.999).description("")),
               "SECONDS");
  headlessOnly(scripted->add_option("--screenshot", options.screenshotPath,
                                    "Write the last screen as an indexed PNG"),
               "FILE.png");
  headlessOnly(scripted->add_option("--text-dump", options.textDumpPath,
                                    "Write the last screen's text as 25 lines of 40 characters"),
               "FILE.txt");
  auto* record =
      headlessOnly(scripted->add_option("--record", options.recordPath,
                                        "Record the run as an animated GIF on the virtual clock"),
                   "FILE.gif");
  scripted
      ->add_option_function<std::string>(
          "--record-scale",
          [&options](const std::string& text) { options.recordScale = *parseGifScale(text); },
          "Recording size: 1 to 4 times 320x200 (default 2), or 5x6 for 1600x1200")
      ->check(CLI::Validator(
          [](const std::string& text) -> std::string {
            return parseGifScale(text) ? "" : "must be 1, 2, 3, 4 or 5x6";
          },
          ""))
      ->needs(record)
      ->type_name("N");
  for (CLI::Option* option : {fullscreen, scale, square}) {
    option->excludes(headless);
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    commandLine.exitNow = 0;
  } catch (const CLI::CallForVersion&) {
    std::cout << app.version() << '\n';
    commandLine.exitNow = 0;
  } catch (const CLI::ParseError& error) {
    std::cerr << "grelvin: " << error.what() << "\nRun 'grelvin --help' for the options.\n";
    commandLine.exitNow = kBadUsageStatus;
    return commandLine;
  }
  if (!commandLine.exitNow && !choosePuzzles(puzzles, options)) {
    commandLine.exitNow = kBadUsageStatus;
  }
  return commandLine;
}

}  // namespace grelvin
