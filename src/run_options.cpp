#include "run_options.h"

#include <filesystem>
#include <iostream>
#include <system_error>
#include <vector>

#include "install_paths.h"
#include "platform/file_path.h"
#include "platform/option_checks.h"
#include "platform/os/os.h"
#include "platform/shown_text.h"
#include "puzzles/catalogue.h"
#include "puzzles/puzzle_list_file.h"

namespace grelvin {
namespace {

// Where `--puzzles NAME` looks for a shipped list: the installed folder, found from the game's
// own folder (so that any install prefix works), and in a build folder the source tree's lists.
std::vector<std::string> shippedPuzzleFolders() {
  // The program's path is UTF-8, as are the names the lists are opened by.
  const std::string game = os::programPath();
  if (game.empty()) {
    return {};
  }
  const std::filesystem::path folder = filePath(game).parent_path();
  return {utf8Name((folder / kPuzzleFolderFromProgram).lexically_normal()),
          utf8Name(folder / kBuildTreePuzzleLink)};
}

}  // namespace

void addRunOptions(CLI::App& app, RunOptions& options) {
  app.add_option("--puzzles", options.puzzles,
                 "One-player puzzles from FILE, or NAME: general, children, or a language: "
                 "ca da de es fi fr it nl pt sv")
      ->type_name("FILE|NAME");
  app.add_option("--save-keys", options.saveKeysPath,
                 "Save the session's keys when it ends, as a key script that --headless "
                 "--keys-file replays")
      ->transform(fileNameCheck())
      ->type_name("FILE");
}

std::optional<OnePlayerList> loadOnePlayerList(const std::optional<std::string>& nameOrPath,
                                               bool verbose) {
  if (!nameOrPath) {
    return OnePlayerList{builtinPuzzles(), {}, {}};
  }
  LoadedPuzzleList loaded = loadPuzzleList(*nameOrPath, shippedPuzzleFolders());
  for (const std::string& message : loaded.messages) {
    std::cerr << "grelvin: " << message << '\n';
  }
  if (!loaded.messages.empty()) {
    return std::nullopt;
  }
  if (verbose) {
    // A list name is looked up among the shipped lists first: a file of that name in the
    // current folder is read only when given as a path (./NAME).
    std::error_code error;
    const bool fileHere =
        loaded.path != *nameOrPath && std::filesystem::exists(filePath(*nameOrPath), error);
    std::cerr << "grelvin: the one-player puzzles come from "
              << (loaded.path != *nameOrPath ? "the shipped list '" : "'")
              << shownExcerpt(loaded.path, kFileNameCharacters) << "'"
              << (fileHere ? "; the file '" + shownExcerpt(*nameOrPath) +
                                 "' here is not read: give it as ./" + shownExcerpt(*nameOrPath)
                           : std::string())
              << '\n';
  }
  return OnePlayerList{std::move(loaded.puzzles), loaded.path, *nameOrPath};
}

}  // namespace grelvin
