#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

#include "platform/display_options.h"
#include "platform/headless/headless_options.h"
#include "platform/narration_options.h"
#include "platform/sdl/sdl_options.h"
#include "puzzles/sharing_options.h"
#include "run_options.h"
#include "settings_file.h"
#include "statistics_options.h"

namespace grelvin {

// Everything the command line can ask for, each part's in its own record.
struct DesktopOptions {
  RunOptions run;
  SharingOptions sharing;
  SdlOptions window;
  DisplayOptions display;
  NarrationOptions narration;
  HeadlessRunOptions headless;
  StatisticsOptions statistics;
  // The settings file the window keeps its state in; "" for none.
  std::string settingsFile;
  // Whether the command line or the settings said speak or not; else a screen reader may ask.
  bool speechChosen = false;
};

// Every part's options on the one command line, in the order the help lists them, and which
// of them go together.
void addDesktopOptions(CLI::App& app, DesktopOptions& options);

// The player's settings into the options the command line left unset (none for a headless run).
// The status to exit with at once: after --save-settings, or when it could not keep them;
// nullopt when the program is to go on.
std::optional<int> readPlayerSettings(PlayerSettings& settings, DesktopOptions& options);

// The game on the desktop, in its window or headless, with its files. The status to exit with.
int runHeadless(const DesktopOptions& options);
int runWindowed(const DesktopOptions& options);

}  // namespace grelvin
