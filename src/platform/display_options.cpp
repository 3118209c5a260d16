/*
 * Ties a command-line flag to an options field, which after parsing picks the display's colour
 * scheme.
 */
#include "platform/display_options.h"

namespace grelvin {

void addDisplayOptions(CLI::App& app, DisplayOptions& options) {
  // CLI11 keeps a reference to the field and sets it while parsing, so `options` must outlive the
  // parse.
  app.add_flag("--high-contrast", options.highContrast,
               "Show the menu and the credits in colours that read well against black");
}

void useDisplayOptions(Display& display, const DisplayOptions& options) {
  display.setColourScheme(options.highContrast ? ColourScheme::HighContrast
                                               : ColourScheme::Standard);
}

}  // namespace grelvin
