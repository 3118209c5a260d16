/*
 * Declares the narration's command line options in a help group of their own and binds them to the
 * fields of `options`, which must therefore outlive the parsing.
 */
#include "platform/narration_options.h"

#include "platform/option_checks.h"

namespace grelvin {

std::vector<CLI::Option*> addNarrationOptions(CLI::App& app, NarrationOptions& options) {
  auto* listening = app.add_option_group("Narration", "Playing without seeing the screen.");
  // An empty file name is refused by the check, so an empty path afterwards means that the option
  // was not given.
  listening
      ->add_option("--narration", options.path,
                   "Write what the screen shows, line by line, to FILE, or - for standard output")
      ->transform(fileNameCheck())
      ->type_name("FILE|-");
#ifdef _WIN32
  // Windows has no speech-dispatcher: the option says so once and the game plays on.
  constexpr const char* kSpeakHelp = "Speak what the screen shows (not on Windows: says so once)";
#else
  constexpr const char* kSpeakHelp = "Speak what the screen shows through speech-dispatcher";
#endif
  auto* speak = listening->add_flag("--speak", options.speak, kSpeakHelp);
  listening->add_flag("--hold-messages", options.holdMessages,
                      "Short timed messages wait for a key instead of the clock");
  // Only --speak is handed back; the other two stay allowed without a window.
  return {speak};
}

}  // namespace grelvin
