// The command line: which options there are, what values they take, and the messages for
// bad ones.

#include "program_options.h"

#include <CLI/CLI.hpp>

#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string_view>
#include <system_error>
#include <tuple>
#include <vector>

#include "install_paths.h"
#include "platform/calendar.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/key_script.h"
#include "platform/headless/key_script_file.h"
#include "platform/os/os.h"
#include "platform/shown_text.h"
#include "puzzles/catalogue.h"
#include "puzzles/challenge_code.h"
#include "puzzles/puzzle_list_file.h"

namespace grelvin {
namespace {

// Where `--puzzles NAME` looks for a shipped list: the installed folder, found from the game's
// own folder (so that any install prefix works), and in a build folder the source tree's lists.
std::vector<std::string> shippedPuzzleFolders() {
  // The program's path is UTF-8, as are the names the lists are opened by.
  const std::string game = os::programPath();
  // Without a program path there is nothing to work the folders out from, so none are offered.
  if (game.empty()) {
    return {};
  }
  // u8string() gives char8_t characters, which do not convert to std::string, so they are copied
  // one by one; the bytes stay the same UTF-8.
  const auto utf8 = [](const std::filesystem::path& path) {
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
  };
  // Building the path from a u8string has its bytes read as UTF-8. A plain std::string would be
  // taken in the system's narrow encoding, which on Windows need not be UTF-8.
  const std::filesystem::path folder =
      std::filesystem::path(std::u8string(game.begin(), game.end())).parent_path();
  // The installed folder comes before the build folder's link. lexically_normal() folds any ".."
  // as text, without asking the file system, so the folder need not exist.
  return {utf8((folder / kPuzzleFolderFromProgram).lexically_normal()),
          utf8(folder / kBuildTreePuzzleLink)};
}

// The one-player puzzles the options ask for; false (the faults on standard error) when the list
// cannot be used.
bool choosePuzzles(const std::optional<std::string>& nameOrPath, ProgramOptions& options) {
  // Without --puzzles, puzzlesFile and puzzlesNameOrPath stay empty, which marks the built-in
  // puzzles.
  if (!nameOrPath) {
    options.onePlayerPuzzles = builtinPuzzles();
    return true;
  }
  LoadedPuzzleList loaded = loadPuzzleList(*nameOrPath, shippedPuzzleFolders());
  for (const std::string& message : loaded.messages) {
    std::cerr << "grelvin: " << message << '\n';
  }
  // The fields are filled even when the list is refused, so a caller must go by the returned
  // value: a single message makes it false. Just the puzzles are moved out, as loaded.path and
  // loaded.messages are still read below.
  options.onePlayerPuzzles = std::move(loaded.puzzles);
  options.puzzlesFile = loaded.path;
  options.puzzlesNameOrPath = *nameOrPath;
  if (options.window.verbose && loaded.messages.empty()) {
    // A list name is looked up among the shipped lists first: a file of that name in the
    // current folder is read only when given as a path (./NAME).
    std::error_code error;
    // A path that differs from what was typed marks a shipped list. For --puzzles general with a
    // file named general in the current folder, both halves are true and the note about ./general
    // is added. The error_code form of exists() answers false on failure instead of throwing.
    const bool fileHere = loaded.path != *nameOrPath && std::filesystem::exists(*nameOrPath, error);
    std::cerr << "grelvin: the one-player puzzles come from "
              << (loaded.path != *nameOrPath ? "the shipped list '" : "'")
              << shownExcerpt(loaded.path, kFileNameCharacters) << "'"
              << (fileHere ? "; the file '" + shownExcerpt(*nameOrPath) +
                                 "' here is not read: give it as ./" + shownExcerpt(*nameOrPath)
                           : std::string())
              << '\n';
  }
  return loaded.messages.empty();
}

constexpr int kSmallestScale = 1;
constexpr int kLargestScale = 16;
// One millisecond before the end of a day of 86400 seconds; 86400 itself would be the next
// midnight.
constexpr double kLastClockSeconds = 86399.999;
// A message from the option parser quotes no more of the command line than this.
constexpr std::size_t kMessageCharacters = 200;
// Unexpected arguments named in a message; the rest are counted.
constexpr std::size_t kNamedExtras = 3;

// A number as people write it: the shortest form that reads back the same (86399.999, 86400).
std::string shortest(double value) {
  // The shortest form of a double takes 24 characters at most, so 32 are enough and the error code
  // needs no look. to_chars writes no closing zero, hence the string made from two ends.
  std::array<char, 32> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

std::string notANumber(const std::string& text) {
  return "'" + shownExcerpt(text) + "' is not a number";
}

// Whether the whole text is a decimal number (out of a double's range counts, as too large).
bool looksLikeANumber(const std::string& text) {
  // from_chars takes no leading blank or plus sign and stops at the first character that does not
  // belong, so "12x" ends early and is refused. Empty text is at its end at once but reports an
  // invalid argument, so it is refused too.
  double ignored = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ignored);
  return end == text.data() + text.size() &&
         (error == std::errc{} || error == std::errc::result_out_of_range);
}

// A number of seconds from `low` to `high`. The value is handed on in its shortest form, so
// that what the option holds is exactly what was checked.
CLI::Validator secondsFrom(double low, double high) {
  // A validator answers with the fault, or with an empty string for good text. It gets the text by
  // reference, so what it writes there is what transform() hands on to the option.
  return CLI::Validator(
      [low, high](std::string& text) -> std::string {
        if (!looksLikeANumber(text)) {
          return notANumber(text);
        }
        double seconds = 0;
        std::from_chars(text.data(), text.data() + text.size(), seconds);
        // The negated form matters because from_chars also reads "nan": its comparisons are all
        // false, so it is refused here, while "seconds < low || seconds > high" would let it
        // through.
        if (!(seconds >= low && seconds <= high)) {
          return "must be a number of seconds from " + shortest(low) + " to " + shortest(high);
        }
        text = shortest(seconds);
        return {};
      },
      "");
}

// A whole number from `low` to `high`, handed on in plain decimal.
CLI::Validator wholeNumberFrom(int low, int high) {
  return CLI::Validator(
      [low, high](std::string& text) -> std::string {
        if (!looksLikeANumber(text)) {
          return notANumber(text);
        }
        int value = 0;
        // Reading an int stops at a point, so "2.5" leaves ".5" unread and fails the end check,
        // though it passed as a number above; 99999999999 is read to its end but sets the
        // out-of-range error. Both get the message with the range.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (end != text.data() + text.size() || error != std::errc{} || value < low ||
            value > high) {
          return "must be a whole number from " + std::to_string(low) + " to " +
                 std::to_string(high);
        }
        // "007" is handed on as "7", so that leading zeros cannot be taken for the mark of another
        // number base.
        text = std::to_string(value);
        return {};
      },
      "");
}

// Used with check(), so the text goes on as typed; the --date callback parses it again for the day
// number.
const CLI::Validator kIsoDate(
    [](std::string& text) -> std::string {
      return parseIsoDate(text) ? "" : "'" + shownExcerpt(text) + "' is not a date (YYYY-MM-DD)";
    },
    "");

// --make-challenge: the code and the page address that plays it on standard output, or the
// reason the puzzle is refused on standard error; the status to exit with.
int printChallenge(const std::vector<std::string>& typed, const std::string& pageAddress) {
  // The caller must pass the word, the category and the guesses, in that order: they are indexed
  // without a size check.
  const TypedChallenge made = challengeFromTyped(typed[0], typed[1], typed[2]);
  if (!made.fault.empty()) {
    std::cerr << "grelvin: " << made.fault << '\n';
    return kBadUsageStatus;
  }
  const std::string code = makeChallengeCode(made.challenge);
  // The code has the first line to itself. In the address it follows "#", the part a browser does
  // not send to the server.
  std::cout << code << '\n' << pageAddress << "#challenge=" << code << '\n';
  return 0;
}

// Fields such as narrationPath use "" for "not given", so an empty name would otherwise pass for
// an absent option.
const CLI::Validator kFileName(
    [](std::string& text) -> std::string { return text.empty() ? "the file name is empty" : ""; },
    "");

// The help names each option with its value; which options go together is said once, by group,
// rather than after every name.
class HelpFormatter : public CLI::Formatter {
 public:
  // A flag has type size 0 and gets nothing after its name; an option with a value gets its type
  // name, such as " FILE".
  std::string make_option_opts(const CLI::Option* option) const override {
    return option->get_type_size() != 0 ? " " + option->get_type_name() : "";
  }
};

// The parser's message for an option given without its value ("--scale: 1 required N
// missing"), said plainly; "" for any other message.
std::string missingValueMessage(std::string_view message) {
  // This goes by the wording of the library's message. When one of the three marks is absent, the
  // empty answer sends messageFor on to its general message.
  const std::size_t colon = message.find(": ");
  const std::size_t required = message.find(" required ");
  if (colon == std::string_view::npos || required == std::string_view::npos ||
      !message.ends_with(" missing")) {
    return {};
  }
  // In "--scale: 1 required N missing" the colon is at 7 and " required " at 10, so the type
  // starts at 20 and has 29 - 8 - 20 = 1 character: "--scale needs a value (N)".
  const std::size_t typeStart = required + std::string_view(" required ").size();
  const std::string_view type =
      message.substr(typeStart, message.size() - std::string_view(" missing").size() - typeStart);
  return std::string(message.substr(0, colon)) + " needs a value (" + std::string(type) + ")";
}

// Five arguments a to e give "unexpected arguments 'a', 'b', 'c' and 2 more".
std::string unexpectedArgumentsMessage(const std::vector<std::string>& arguments) {
  std::string message = arguments.size() == 1 ? "unexpected argument" : "unexpected arguments";
  for (std::size_t i = 0; i < arguments.size() && i < kNamedExtras; ++i) {
    message += (i == 0 ? " '" : ", '") + shownExcerpt(arguments[i]) + "'";
  }
  if (arguments.size() > kNamedExtras) {
    message += " and " + std::to_string(arguments.size() - kNamedExtras) + " more";
  }
  return message;
}

// The special cases come first. Unexpected arguments are taken from the app rather than from the
// error's text, so that they can be quoted, shortened and counted one by one.
std::string messageFor(const CLI::ParseError& error, const CLI::App& app) {
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
    return unexpectedArgumentsMessage(app.remaining());
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
    if (std::string plain = missingValueMessage(error.what()); !plain.empty()) {
      return plain;
    }
  }
  return shownExcerpt(error.what(), kMessageCharacters);
}

}  // namespace

// Declares the options, parses, then acts on the result. The options are bound by reference to
// fields of commandLine and to locals, which app.parse() writes, so these must live until it
// returns.
CommandLine readCommandLine(int argc, char** argv) {
  CLI::App app{"Grel Vin: a gallows word-guessing game for one or two players.", "grelvin"};
  app.formatter(std::make_shared<HelpFormatter>());
  // --help and --version are plain flags, acted on only when the whole command line is good.
  app.set_help_flag();
  bool wantsHelp = false;
  bool wantsVersion = false;
  app.add_flag("-h,--help", wantsHelp, "Print this help message and exit");
  app.add_flag("--version", wantsVersion, "Display program version information and exit");
  CommandLine commandLine;
  ProgramOptions& options = commandLine.options;

  std::optional<std::string> puzzles;
  app.add_option("--puzzles", puzzles, "One-player puzzles from FILE, or NAME: general, children")
      ->type_name("FILE|NAME");
  app.add_flag("--high-contrast", options.highContrast,
               "Show the menu and the credits in colours that read well against black");

  // Three texts, the category possibly empty (which a list of values would drop).
  std::optional<std::tuple<std::string, std::string, std::string>> challengeToMake;
  std::string pageAddress = GRELVIN_PAGE_ADDRESS;
  auto* shared = app.add_option_group("Sharing", "Challenge codes and today's puzzle.");
  auto* makeChallenge =
      shared
          ->add_option("--make-challenge", challengeToMake,
                       "Print a code and a page address that play this puzzle, then exit")
          ->type_name("WORD CATEGORY GUESSES");
  // The description is put together before the parse, so the help shows the default address even
  // when this option changes pageAddress.
  shared
      ->add_option("--page-address", pageAddress,
                   "The web page that --make-challenge links to (default " + pageAddress + ")")
      ->needs(makeChallenge)
      ->type_name("URL");
  auto* challenge =
      shared
          ->add_option("--challenge", options.challengeCode, "Play the puzzle of a challenge code")
          ->type_name("CODE");
  auto* daily = shared->add_flag("--daily", options.daily, "Play today's puzzle");
  challenge->excludes(daily);
  // With the line above, this rules out any two of --make-challenge, --challenge and --daily. An
  // exclusion works both ways, so the order on the command line does not matter.
  makeChallenge->excludes(challenge)->excludes(daily);

  auto* window = app.add_option_group("Window", "The window's options; not with --headless.");
  auto* fullscreen = window->add_flag("--fullscreen", options.window.fullscreen,
                                      "Start full screen (Alt+Enter or F11 toggles)");
  auto* scale =
      window
          ->add_option("--scale", options.window.scale,
                       "Window size as a multiple of 320x200, " + std::to_string(kSmallestScale) +
                           " to " + std::to_string(kLargestScale))
          ->transform(wholeNumberFrom(kSmallestScale, kLargestScale))
          ->type_name("N");
  auto* square = window->add_flag("--square-pixels", options.window.squarePixels,
                                  "Show square pixels instead of the 4:3 picture");
  window->add_flag("--mute", options.window.mute, "Play without sound");
  auto* captureDir =
      window
          ->add_option("--capture-dir", options.window.captureFolder,
                       "Where F12 saves pictures and Shift+F12 recordings (default: the pictures "
                       "folder's \"Grel Vin\")")
          ->transform(kFileName)
          ->type_name("DIR");
  window->add_flag("--verbose", options.window.verbose,
                   "Say on standard error how the window and sound were set up");

  auto* listening = app.add_option_group("Narration", "Playing without seeing the screen.");
  listening
      ->add_option("--narration", options.narrationPath,
                   "Write what the screen shows, line by line, to FILE, or - for standard output")
      ->transform(kFileName)
      ->type_name("FILE|-");
  auto* speak = listening->add_flag("--speak", options.speak,
                                    "Speak what the screen shows through speech-dispatcher");
  listening->add_flag("--hold-messages", options.holdMessages,
                      "Short timed messages wait for a key instead of the clock");

  auto* scripted = app.add_option_group("Headless", "--headless and the options that need it.");
  auto* headless =
      scripted->add_flag("--headless", options.headless,
                         "Run without a window on a virtual clock, with scripted keys");
  // Makes an option refused without --headless and names its value for the help. It returns the
  // option so that a caller can keep it, as --record does for --record-scale.
  const auto headlessOnly = [&](CLI::Option* option, const std::string& valueName) {
    option->needs(headless)->type_name(valueName);
    return option;
  };
  headlessOnly(scripted->add_option("--keys", options.keys,
                                    "Key script: text, {Enter}, {Up}, {pause S}... (pauses " +
                                        shortest(kLongestScriptSeconds) + " s at most in all)"),
               "SCRIPT");
  headlessOnly(
      scripted
          ->add_option("--keys-file", options.keysFile,
                       "Read the key script from a file of " +
                           std::to_string(kMostKeyScriptFileBytes / (1024 * 1024)) + " MiB at most")
          ->transform(kFileName),
      "FILE");
  headlessOnly(scripted
                   ->add_option("--until", options.untilSeconds,
                                "End the run when the virtual clock reaches SECONDS, 0 to " +
                                    shortest(kLongestScriptSeconds))
                   ->transform(secondsFrom(0, kLongestScriptSeconds)),
               "SECONDS");
  // The default in the help is read from a fresh HeadlessOptions, so it follows that struct when
  // its value changes.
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
                   ->transform(kFileName),
               "FILE.png");
  headlessOnly(scripted
                   ->add_option("--text-dump", options.textDumpPath,
                                "Write the last screen's text as 25 lines of 40 characters")
                   ->transform(kFileName),
               "FILE.txt");
  // The check runs before the callback, which therefore sees a date that parseIsoDate has already
  // accepted.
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
                       ->transform(kFileName),
                   "FILE.gif");
  // The callback takes parseGifScale's value without looking, which holds because check() has
  // already refused text that gives none. Needing --record is enough to need --headless too, since
  // --record itself does.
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
  app.add_option("--save-keys", options.saveKeysPath,
                 "Save the session's keys when it ends, as a key script that --headless "
                 "--keys-file replays")
      ->transform(kFileName)
      ->type_name("FILE");
  auto* stats = app.add_flag("--stats", options.showStatistics,
                             "Print the statistics of the games played, and end");
  app.add_option("--stats-file", options.statisticsFile,
                 "Keep the statistics in FILE (a headless run keeps them only there)")
      ->transform(kFileName)
      ->type_name("FILE");
  // Stated here rather than at each declaration because `headless` is declared after these
  // options.
  for (CLI::Option* option : {fullscreen, scale, square, captureDir, speak}) {
    option->excludes(headless);
  }
  stats->excludes(headless);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    std::cerr << "grelvin: " << messageFor(error, app)
              << "\nRun 'grelvin --help' for the options.\n";
    // The options may be half filled at this point, so a caller must look at exitNow before using
    // them.
    commandLine.exitNow = kBadUsageStatus;
    return commandLine;
  }
  // The order of these branches decides which request wins: help, version, making a challenge,
  // then a normal run. The puzzle list is read in the last condition, so "--help --puzzles FILE"
  // prints the help without opening the file, and onePlayerPuzzles stays empty.
  if (wantsHelp) {
    std::cout << app.help();
    commandLine.exitNow = 0;
  } else if (wantsVersion) {
    std::cout << "grelvin " << GRELVIN_VERSION << '\n';
    commandLine.exitNow = 0;
  } else if (challengeToMake) {
    const auto& [word, category, guesses] = *challengeToMake;
    commandLine.exitNow = printChallenge({word, category, guesses}, pageAddress);
  } else if (!choosePuzzles(puzzles, options)) {
    commandLine.exitNow = kBadUsageStatus;
  }
  return commandLine;
}

// The same search as choosePuzzles, but it changes no options and prints no --verbose note.
std::optional<PuzzleList> loadOnePlayerPuzzles(const std::string& nameOrPath) {
  LoadedPuzzleList loaded = loadPuzzleList(nameOrPath, shippedPuzzleFolders());
  for (const std::string& message : loaded.messages) {
    std::cerr << "grelvin: " << message << '\n';
  }
  if (!loaded.messages.empty()) {
    return std::nullopt;
  }
  // A member of a local is not moved by a plain return, so without std::move the whole list would
  // be copied.
  return std::move(loaded.puzzles);
}

}  // namespace grelvin
