// The program entry: reads the options, picks the backend, then runs the game.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "game/game_flow.h"
#include "platform/headless/headless_backend.h"
#include "platform/program_exit.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/services.h"

namespace {

constexpr int kBadUsageStatus = 2;
constexpr int kNoDisplayStatus = 1;

struct Options {
  grelvin::SdlOptions window;
  bool headless = false;
  std::string keys;
  std::string keysFile;
  std::optional<double> untilSeconds;
  double clockSeconds = 43200.0;
  std::string screenshotPath;
  std::string textDumpPath;
};

int runGame(grelvin::Services& services) {
  grelvin::PuzzleState state;
  try {
    grelvin::runGameFlow(services, state);
  } catch (const grelvin::ProgramExit& exit) {
    return exit.status;
  }
}

std::optional<std::string> readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    return std::nullopt;
  }
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

int runHeadless(const Options& options) {
  std::string script = options.keys;
  if (!options.keysFile.empty()) {
    const auto fileScript = readFile(options.keysFile);
    if (!fileScript) {
      std::cerr << "grelvin: cannot read the key script file '" << options.keysFile << "'\n";
      return kBadUsageStatus;
    }
    script += *fileScript;
  }
  grelvin::HeadlessOptions headless;
  try {
    headless.keys = grelvin::parseKeyScript(script);
  } catch (const grelvin::KeyScriptError& error) {
    std::cerr << "grelvin: bad key script: " << error.what() << '\n';
    return kBadUsageStatus;
  }
  headless.untilSeconds = options.untilSeconds;
  headless.clockSeconds = options.clockSeconds;

  grelvin::HeadlessBackend backend(std::move(headless));
  grelvin::Services services(backend);
  const int status = runGame(services);

  if (!options.screenshotPath.empty()) {
    const std::string error =
        grelvin::writeScreenshotPng(services.display(), options.screenshotPath);
    if (!error.empty()) {
      std::cerr << "grelvin: cannot write the screenshot: " << error << '\n';
      return 1;
    }
  }
  if (!options.textDumpPath.empty()) {
    std::ofstream dump(options.textDumpPath, std::ios::binary);
    dump << grelvin::textDump(services.display());
    if (!dump) {
      std::cerr << "grelvin: cannot write the text dump '" << options.textDumpPath << "'\n";
      return 1;
    }
  }
  return status;
}

int runWindowed(const Options& options) {
  std::unique_ptr<grelvin::SdlBackend> backend;
  try {
    backend = std::make_unique<grelvin::SdlBackend>(options.window);
  } catch (const grelvin::DisplayUnavailable& error) {
    std::cerr << "grelvin: cannot open a display (" << error.what()
              << "); run with --headless to play without one\n";
    return kNoDisplayStatus;
  }
  grelvin::Services services(*backend);
  return runGame(services);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Grel Vin: a gallows word-guessing game for one or two players.", "grelvin"};
  app.set_version_flag("--version", std::string("grelvin ") + GRELVIN_VERSION);
  Options options;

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
  for (CLI::Option* option : {fullscreen, scale, square}) {
    option->excludes(headless);
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return 0;
  } catch (const CLI::CallForVersion&) {
    std::cout << app.version() << '\n';
    return 0;
  } catch (const CLI::ParseError& error) {
    std::cerr << "grelvin: " << error.what() << "\nRun 'grelvin --help' for the options.\n";
    return kBadUsageStatus;
  }

  return options.headless ? runHeadless(options) : runWindowed(options);
}
