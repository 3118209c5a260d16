/*
 * Defines the window's command-line options with CLI11, which writes what the user gives into the
 * SdlOptions object passed in. The options and the size callback keep references to that object,
 * so it must still exist when the command line is parsed. A window size goes through the same
 * parser twice, once to check the text and once to store it, so both steps accept exactly the same
 * texts.
 */
#include "platform/sdl/window_options.h"

#include <charconv>
#include <optional>
#include <string>
#include <system_error>

#include "platform/option_checks.h"

namespace grelvin {
namespace {

// WIDTHxHEIGHT, each from 1 to 16384 pixels.
std::optional<WindowPixels> parseWindowPixels(const std::string& text) {
  constexpr int kLargestSide = 16384;
  WindowPixels size;
  const char* const end = text.data() + text.size();
  const auto [widthEnd, widthError] = std::from_chars(text.data(), end, size.width);
  // The number stops at the first character that is not a digit, so "800x600" leaves widthEnd on
  // the x. The end test must come before the dereference: "800" has nothing after the width to
  // look at.
  if (widthError != std::errc{} || widthEnd == end || *widthEnd != 'x') {
    return std::nullopt;
  }
  const auto [heightEnd, heightError] = std::from_chars(widthEnd + 1, end, size.height);
  // Requiring heightEnd to be the end refuses "800x600px". A minus sign does parse, so the range
  // tests are what refuse "-800x600".
  if (heightError != std::errc{} || heightEnd != end || size.width < 1 || size.height < 1 ||
      size.width > kLargestSide || size.height > kLargestSide) {
    return std::nullopt;
  }
  return size;
}

}  // namespace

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
  // CLI11 runs the check before the callback, so a bad size stops the parsing with a message
  // instead of quietly storing nullopt.
  auto* windowSize =
      window
          ->add_option_function<std::string>(
              "--window-size",
              [&options](const std::string& text) { options.windowSize = parseWindowPixels(text); },
              "Window size in pixels, kept as the window was left; --scale wins")
          ->check(CLI::Validator(
              [](const std::string& text) -> std::string {
                // An empty string is how a CLI11 validator says the text is accepted.
                return parseWindowPixels(text) ? "" : "must be WIDTHxHEIGHT, 1 to 16384 each";
              },
              ""))
          ->type_name("WxH");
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
  // --mute and --verbose are not in this list, so refusing the returned options leaves those two
  // usable.
  return {fullscreen, scale, windowSize, square, captureDir};
}

}  // namespace grelvin
