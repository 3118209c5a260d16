/*
 * Declares the command-line options for challenge codes and today's puzzle, and carries out the
 * request to make a code. Registration only ties the options to fields of the SharingOptions
 * passed in, which must therefore outlive the parse that fills them. printChallenge runs after
 * that parse and works from the filled fields alone.
 */
#include "puzzles/sharing_options.h"

#include <algorithm>
#include <iostream>
#include <string>

#include "platform/program_exit.h"
#include "platform/shown_text.h"
#include "puzzles/challenge_code.h"

namespace grelvin {
namespace {

// The challenge goes in the address's fragment, so the address has none of its own; and it is
// printed as one line.
CLI::Validator pageAddressCheck() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        if (text.find('#') != std::string::npos) {
          return "'" + shownExcerpt(text) + "' has a #fragment: the challenge goes there";
        }
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be -61, below
        // 0x20, and an accented address would be refused; as unsigned it is 195 and passes.
        const bool oneLine = std::none_of(text.begin(), text.end(), [](char c) {
          return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        });
        return oneLine ? "" : "'" + shownExcerpt(text) + "' is not one line of text";
      },
      "");
}

}  // namespace

void addSharingOptions(CLI::App& app, SharingOptions& options,
                       const std::string& defaultPageAddress) {
  // Set before parsing, since CLI11 leaves the field alone when --page-address is absent.
  options.pageAddress = defaultPageAddress;
  auto* shared = app.add_option_group("Sharing", "Challenge codes and today's puzzle.");
  // Three texts, the category possibly empty (which a list of values would drop).
  auto* makeChallenge =
      shared
          ->add_option("--make-challenge", options.challengeToMake,
                       "Print a code and a page address that play this puzzle, then exit")
          ->type_name("WORD CATEGORY GUESSES");
  shared
      ->add_option("--page-address", options.pageAddress,
                   "The web page that --make-challenge links to (default " +
                       (defaultPageAddress.empty() ? std::string("none: the code alone")
                                                   : defaultPageAddress) +
                       ")")
      ->check(pageAddressCheck())
      ->type_name("URL");
  auto* challenge =
      shared
          ->add_option("--challenge", options.challengeCode, "Play the puzzle of a challenge code")
          ->type_name("CODE");
  auto* daily = shared->add_flag("--daily", options.daily, "Play today's puzzle");
  // CLI11 records an exclusion on both options, so one call per pair is enough.
  challenge->excludes(daily);
  makeChallenge->excludes(challenge)->excludes(daily);
}

int printChallenge(const SharingOptions& options) {
  // The optional is read unchecked, so call this only when --make-challenge was given.
  const auto& [word, category, guesses] = *options.challengeToMake;
  const TypedChallenge made = challengeFromTyped(word, category, guesses);
  if (!made.fault.empty()) {
    std::cerr << "grelvin: " << made.fault << '\n';
    return kBadUsageStatus;
  }
  const std::string code = makeChallengeCode(made.challenge);
  if (options.pageAddress.empty()) {
    std::cout << code << "\nPlay it with: grelvin --challenge " << code
              << "\nor on any Grel Vin page: #challenge=" << code << '\n';
  } else {
    // A '#' in a typed address was refused at parsing, so the one added here begins the fragment.
    std::cout << code << '\n' << options.pageAddress << "#challenge=" << code << '\n';
  }
  return 0;
}

}  // namespace grelvin
