#pragma once

#include <CLI/CLI.hpp>

#include <optional>

namespace grelvin {

// The one command line that every part of the program adds its own options to (each in its own
// option group), with --help and --version. It only reads what was typed: acting on it is the
// program's.
class CommandLine {
 public:
  CommandLine();

  CLI::App& app() { return app_; }

  // Reads the arguments into the options the parts added. The status to exit with at once: 0
  // after --help or --version (printed to standard output), kBadUsageStatus after a bad command
  // line (the message on standard error); nullopt when the program is to go on.
  std::optional<int> read(int argc, char** argv);

 private:
  CLI::App app_;
  bool wantsHelp_ = false;
  bool wantsVersion_ = false;
};

}  // namespace grelvin
