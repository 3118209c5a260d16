/*
 * Declares the command-line options of a headless run and binds each to a field of the caller's
 * HeadlessRunOptions. Nothing is filled in here: CLI11 checks the texts and stores the values when
 * the app parses its arguments. The bindings keep references to those fields, so the options
 * object must outlive the parsing.
 */
#include "platform/headless/headless_options.h"

#include "platform/calendar.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/key_script.h"
#include "platform/headless/key_script_file.h"
#include "platform/option_checks.h"
#include "platform/shown_text.h"

namespace grelvin {
namespace {

// A day has 86400 seconds, so this is one millisecond before midnight.
constexpr double kLastClockSeconds = 86399.999;

// CLI11 takes an empty string as acceptance and any other text as the error to show.
const CLI::Validator kIsoDate(
    [](std::string& text) -> std::string {
      return parseIsoDate(text) ? "" : "'" + shownExcerpt(text) + "' is not a date (YYYY-MM-DD)";
    },
    "");

}  // namespace

CLI::Option* addHeadlessOptions(CLI::App& app, HeadlessRunOptions& options) {
  auto* scripted = app.add_option_group("Headless", "--headless and the options that need it.");
  auto* headless =
      scripted->add_flag("--headless", options.headless,
                         "Run without a window on a virtual clock, with scripted keys");
  // Makes an option an error unless --headless is given too, and sets the value name shown in the
  // help. It returns the same option, so that another one can depend on it, as --record-scale does
  // on --record.
  const auto headlessOnly = [&](CLI::Option* option, const std::string& valueName) {
    option->needs(headless)->type_name(valueName);
    return option;
  };
  headlessOnly(scripted->add_option("--keys", options.keys,
                                    "Key script: text, {Enter}, {Up}, {pause S}... (pauses " +
                                        shortest(kLongestScriptSeconds) + " s at most in all)"),
               "SCRIPT");
  // A transform, unlike a check, may rewrite the text before it is stored.
  headlessOnly(
      scripted
          ->add_option("--keys-file", options.keysFile,
                       "Read the key script from a file of " +
                           std::to_string(kMostKeyScriptFileBytes / (1024 * 1024)) + " MiB at most")
          ->transform(fileNameCheck()),
      "FILE");
  headlessOnly(scripted
                   ->add_option("--until", options.untilSeconds,
                                "End the run when the virtual clock reaches SECONDS, 0 to " +
                                    shortest(kLongestScriptSeconds))
                   ->transform(secondsFrom(0, kLongestScriptSeconds)),
               "SECONDS");
  // The default in the help is read from a fresh HeadlessOptions, 43200 seconds or noon, so the
  // text follows a change made there.
  headlessOnly(
      scripted
          ->add_option("--clock", options.clockSeconds,
                       "Seconds since midnight at the start, 0 to " + shortest(kLastClockSeconds) +
                           " (default " + shortest(HeadlessOptions{}.clockSeconds) + ")")
          ->transform(secondsFrom(0, kLastClockSeconds)),
      "SECONDS");
  headlessOnly(scripted
                   ->add_option("--screenshot", options.screenshotPath,
                                "Write the last screen as an indexed PNG")
                   ->transform(fileNameCheck()),
               "FILE.png");
  headlessOnly(scripted
                   ->add_option("--text-dump", options.textDumpPath,
                                "Write the last screen's text as 25 lines of 40 characters")
                   ->transform(fileNameCheck()),
               "FILE.txt");
  // The check runs before the function, so only a text that parses as a date reaches the
  // assignment. Without the option the function is not called and startDayNumber keeps its value.
  headlessOnly(
      scripted
          ->add_option_function<std::string>(
              "--date",
              [&options](const std::string& text) { options.startDayNumber = parseIsoDate(text); },
              "The date at the start (default 2026-01-01), for today's puzzle")
          ->check(kIsoDate),
      "YYYY-MM-DD");
  auto* record =
      headlessOnly(scripted
                       ->add_option("--record", options.recordPath,
                                    "Record the run as an animated GIF on the virtual clock")
                       ->transform(fileNameCheck()),
                   "FILE.gif");
  // The check refuses a text for which parseGifScale gives nothing, so the dereference has a
  // value. This option skips headlessOnly because it needs --record, which in turn needs
  // --headless.
  scripted
      ->add_option_function<std::string>(
          "--record-scale",
          [&options](const std::string& text) { options.recordScale = *parseGifScale(text); },
          "Recording size: 1 to 4 times 320x200 (default 2), or 5x6 for 1600x1200")
      ->check(CLI::Validator(
          [](const std::string& text) -> std::string {
            return parseGifScale(text) ? "" : "must be 1, 2, 3, 4 or 5x6";
          },
          ""))
      ->needs(record)
      ->type_name("N");
  // The caller gets the flag itself and can tie further options to it.
  return headless;
}

}  // namespace grelvin
