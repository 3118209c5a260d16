#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/files/gif_recorder.h"

namespace grelvin {

// What the command line asked of a headless run: its keys, its clock and the files it leaves.
struct HeadlessRunOptions {
  bool headless = false;
  std::string keys;
  std::string keysFile;
  std::optional<double> untilSeconds;
  // The time of day at the start; without --clock, the key script's or noon.
  std::optional<double> clockSeconds;
  // --date: the clock's date at the start, as a day number.
  std::optional<std::int64_t> startDayNumber;
  std::string screenshotPath;
  std::string textDumpPath;
  std::string recordPath;
  GifScale recordScale;
};

// --headless and the options that need it, read into `options`. Returns --headless itself.
CLI::Option* addHeadlessOptions(CLI::App& app, HeadlessRunOptions& options);

}  // namespace grelvin
