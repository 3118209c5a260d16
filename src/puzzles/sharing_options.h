#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <tuple>

namespace grelvin {

// What the command line asked of challenge codes and today's puzzle.
struct SharingOptions {
  // --make-challenge: the word, the category (possibly empty) and the guesses as typed.
  std::optional<std::tuple<std::string, std::string, std::string>> challengeToMake;
  // The web page that --make-challenge links to; "" for none (the code is printed with how to
  // play it).
  std::string pageAddress;
  // --challenge: the code as typed; the run opens with its puzzle when it reads well.
  std::optional<std::string> challengeCode;
  // --daily: the run opens with today's puzzle.
  bool daily = false;
};

// The sharing options, read into `options`; `defaultPageAddress` is the page a code links to
// when neither --page-address nor the settings name one.
void addSharingOptions(CLI::App& app, SharingOptions& options,
                       const std::string& defaultPageAddress);

// --make-challenge: on standard output the code and the page address that plays it, or without a
// page address how to play it; or the reason the puzzle is refused on standard error. The status
// to exit with.
int printChallenge(const SharingOptions& options);

}  // namespace grelvin
