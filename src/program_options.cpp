// The command line that the program's parts add their options to, and the messages for bad
// ones.

#include "program_options.h"

#include <iostream>
#include <string_view>
#include <vector>

#include "platform/program_exit.h"
#include "platform/shown_text.h"

namespace grelvin {
namespace {

// A message from the option parser quotes no more of the command line than this.
constexpr std::size_t kMessageCharacters = 200;
// Unexpected arguments named in a message; the rest are counted.
constexpr std::size_t kNamedExtras = 3;

// The help names each option with its value; which options go together is said once, by group,
// rather than after every name.
class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_option_opts(const CLI::Option* option) const override {
    return option->get_type_size() != 0 ? " " + option->get_type_name() : "";
  }
};

// The parser's message for an option given without its value ("--scale: 1 required N
// missing"), said plainly; "" for any other message.
std::string missingValueMessage(std::string_view message) {
  const std::size_t colon = message.find(": ");
  const std::size_t required = message.find(" required ");
  if (colon == std::string_view::npos || required == std::string_view::npos ||
      !message.ends_with(" missing")) {
    return {};
  }
  const std::size_t typeStart = required + std::string_view(" required ").size();
  const std::string_view type =
      message.substr(typeStart, message.size() - std::string_view(" missing").size() - typeStart);
  return std::string(message.substr(0, colon)) + " needs a value (" + std::string(type) + ")";
}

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

CommandLine::CommandLine()
    : app_("Grel Vin: a gallows word-guessing game for one or two players.", "grelvin") {
  app_.formatter(std::make_shared<HelpFormatter>());
  // --help and --version are plain flags, acted on only when the whole command line is good.
  app_.set_help_flag();
  app_.add_flag("-h,--help", wantsHelp_, "Print this help message and exit");
  app_.add_flag("--version", wantsVersion_, "Display program version information and exit");
}

std::optional<int> CommandLine::read(int argc, char** argv) {
  try {
    app_.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    std::cerr << "grelvin: " << messageFor(error, app_)
              << "\nRun 'grelvin --help' for the options.\n";
    return kBadUsageStatus;
  }
  if (wantsHelp_) {
    std::cout << app_.help();
    return 0;
  }
  if (wantsVersion_) {
    std::cout << "grelvin " << GRELVIN_VERSION << '\n';
    return 0;
  }
  return std::nullopt;
}

}  // namespace grelvin
