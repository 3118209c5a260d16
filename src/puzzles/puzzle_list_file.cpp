/*
 * Finds a puzzle list by its shipped name or by a path, reads it and checks it. loadPuzzleList
 * gets the path from puzzleListPath, then passes the file's contents to readPuzzleList. The result
 * carries either puzzles or messages for the player, and its path is set in both cases.
 */
#include "puzzles/puzzle_list_file.h"

#include <filesystem>
#include <system_error>

#include "platform/file_path.h"
#include "platform/file_reading.h"
#include "platform/shown_text.h"

namespace grelvin {
namespace {

constexpr std::string_view kListExtension = ".txt";
// The lists in other languages have a folder of their own, with their licence notice.
constexpr std::string_view kLanguagesFolder = "languages";
constexpr std::size_t kLongestListName = 64;

}  // namespace

// Without dots, slashes or capitals, "de" is a name, but "de.txt" and "./de" are paths.
bool isPuzzleListName(std::string_view text) {
  return !text.empty() && text.size() <= kLongestListName &&
         text.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-") == std::string_view::npos;
}

std::string puzzleListPath(std::string_view nameOrPath, const std::vector<std::string>& folders) {
  if (isPuzzleListName(nameOrPath)) {
    const std::string fileName = std::string(nameOrPath) + std::string(kListExtension);
    for (const std::string& folder : folders) {
      // A folder's own list comes before the one in its languages folder, and both before any
      // later folder.
      for (const std::filesystem::path& candidate :
           {filePath(folder) / fileName, filePath(folder) / kLanguagesFolder / fileName}) {
        // With an error code, a candidate that cannot be examined is passed over instead of
        // throwing.
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) {
          return utf8Name(candidate);
        }
      }
    }
  }
  return std::string(nameOrPath);
}

LoadedPuzzleList loadPuzzleList(std::string_view nameOrPath,
                                const std::vector<std::string>& folders) {
  LoadedPuzzleList loaded;
  const std::string path = puzzleListPath(nameOrPath, folders);
  loaded.path = path;
  const FileReading file = readFileAtMost(path, kLargestPuzzleListBytes, FileKinds::RegularOnly);
  if (!file.error.empty()) {
    std::string reason = file.error;
    // A list that was found has a path ending in ".txt", so an unchanged name means that no folder
    // had it.
    if (isPuzzleListName(nameOrPath) && path == nameOrPath) {
      reason += "; no shipped list has that name either";
    }
    loaded.messages.push_back("cannot read the puzzle list '" +
                              shownExcerpt(path, kFileNameCharacters) + "': " + reason);
    return loaded;
  }
  PuzzleListReading reading = readPuzzleList(file.contents);
  // One bad line refuses the whole list; the good puzzles are dropped.
  if (!reading.good()) {
    loaded.messages = faultMessages(path, reading);
    return loaded;
  }
  loaded.puzzles = std::move(reading.puzzles);
  return loaded;
}

}  // namespace grelvin
