#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/sdl/display_unavailable.h"
#include "platform/sdl/sdl_options.h"

namespace grelvin {

// The player's backend: an SDL2 window, keyboard and a square-wave PC speaker, as thin glue over
// the parts in this folder: GameWindow (window and presentation), Keyboard (key tables), GamePads
// (game controllers),
// Speaker (sound), EventClock (clock and timed waits), the start-up probes and the X11 view of
// the window. Closing the window, destroying it from outside, SIGINT and SIGTERM end the
// program (ProgramExit with status 0).
class SdlBackend : public Backend {
 public:
  explicit SdlBackend(const SdlOptions& options);
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  double nowSeconds() override;
  double startTimeOfDaySeconds() override;
  void present(const Frame& frame) override;
  void collectKeys(bool readingEmptyBuffer, std::vector<std::string>& pressed) override;
  void waitUntil(double deadlineSeconds) override;
  void startTone(double frequencyHertz, double durationSeconds) override;
  std::optional<PicturePoint> takePicturePress() override;
  void inputAwaited(const AwaitedInputNotice& notice) override;

  // Today's result line, shown in the title from now on; Ctrl+C copies it to the clipboard.
  void showDailyResult(const std::string& line);

  // The window as the player leaves it, for the next game's settings.
  struct WindowAsLeft {
    bool fullscreen = false;
    // The size out of full screen.
    WindowPixels size;
    // Whether either differs from how the window opened.
    bool changed = false;
  };
  WindowAsLeft windowAsLeft() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace grelvin
