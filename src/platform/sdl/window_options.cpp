#include "platform/sdl/window_options.h"

#include <string>

#include "platform/option_checks.h"

namespace grelvin {

std::vector<CLI::Option*> addWindowOptions(CLI::App& app, SdlOptions& options) {
  constexpr int kSmallestScale = 1;
  constexpr int kLargestScale = 16;
  auto* window = app.add_option_group("Window", "The window's options; not with --headless.");
  auto* fullscreen = window->add_flag("--fullscreen", options.fullscreen,
                                      "Start full screen (Alt+Enter or F11 toggles)");
  auto* scale =
      window
          ->add_option("--scale", options.scale,
                       "Window size as a multiple of 320x200, " + std::to_string(kSmallestScale) +
                           " to " + std::to_string(kLargestScale))
          ->transform(wholeNumberFrom(kSmallestScale, kLargestScale))
          ->type_name("N");
  auto* square = window->add_flag("--square-pixels", options.squarePixels,
                                  "Show square pixels instead of the 4:3 picture");
  window->add_flag("--mute", options.mute, "Play without sound");
  auto* captureDir =
      window
          ->add_option("--capture-dir", options.captureFolder,
                       "Where F12 saves pictures and Shift+F12 recordings (default: the pictures "
                       "folder's \"Grel Vin\")")
          ->transform(fileNameCheck())
          ->type_name("DIR");
  window->add_flag("--verbose", options.verbose,
                   "Say on standard error how the window and sound were set up");
  return {fullscreen, scale, square, captureDir};
}

}  // namespace grelvin
