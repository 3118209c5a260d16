#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/screen_mode.h"
#include "platform/services.h"

namespace grelvin {

// A headless run for tests: a HeadlessBackend driven by a key script, and the Services on it.
//
//   ScriptedRun run("6coffee{Enter}");
//   EXPECT_EQ(run.runScreen([&] { enterTwoPlayerPuzzle(run.services, state); }), 0);
//   EXPECT_EQ(run.services.display().textRow(3), ...);
//
// The script is read as by --keys (a malformed one throws KeyScriptError). Without untilSeconds
// the run ends when the screen reads the keyboard and no key is left; with it, when the virtual
// clock reaches that time.
class ScriptedRun {
 public:
  explicit ScriptedRun(std::string_view keyScript, std::optional<double> untilSeconds = {},
                       double clockSeconds = 43200.0);
  ScriptedRun(const ScriptedRun&) = delete;
  ScriptedRun& operator=(const ScriptedRun&) = delete;

  // Runs a screen. Returns the exit status when the run ended (ProgramExit: keys used up, the
  // clock at untilSeconds, or terminate), nullopt when the screen returned by itself.
  std::optional<int> runScreen(const std::function<void()>& screen);

  // The virtual time elapsed since the start.
  double nowSeconds() { return backend.nowSeconds(); }

  HeadlessBackend backend;
  Services services;
};

// A PNG file as read back by libpng, without any conversion.
struct IndexedPng {
  int width = 0;
  int height = 0;
  int bitDepth = 0;
  int colourType = 0;                // PNG_COLOR_TYPE_PALETTE (3) for an indexed image
  std::vector<Rgb> palette;          // the PLTE entries
  std::vector<std::uint8_t> pixels;  // row by row, one byte per pixel (8-bit images only)

  std::uint8_t pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Reads a PNG; throws std::runtime_error with libpng's message when it cannot. Rows are kept as
// they are stored, so pixels hold palette indices for an 8-bit indexed image.
IndexedPng readIndexedPng(const std::string& path);

}  // namespace grelvin
