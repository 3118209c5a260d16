#include "platform/narration_options.h"

#include "platform/option_checks.h"

namespace grelvin {

std::vector<CLI::Option*> addNarrationOptions(CLI::App& app, NarrationOptions& options) {
  auto* listening = app.add_option_group("Narration", "Playing without seeing the screen.");
  listening
      ->add_option("--narration", options.path,
                   "Write what the screen shows, line by line, to FILE, or - for standard output")
      ->transform(fileNameCheck())
      ->type_name("FILE|-");
  auto* speak = listening->add_flag("--speak", options.speak,
                                    "Speak what the screen shows through speech-dispatcher");
  listening->add_flag("--hold-messages", options.holdMessages,
                      "Short timed messages wait for a key instead of the clock");
  return {speak};
}

}  // namespace grelvin
