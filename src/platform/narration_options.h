#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace grelvin {

// What the command line asked of the narration.
struct NarrationOptions {
  // To a file, or "-" for standard output; "" for none.
  std::string path;
  bool speak = false;
  bool holdMessages = false;
};

// The narration's options (--narration, --speak, --hold-messages), read into `options`. Returns
// those a run without a window refuses.
std::vector<CLI::Option*> addNarrationOptions(CLI::App& app, NarrationOptions& options);

}  // namespace grelvin
