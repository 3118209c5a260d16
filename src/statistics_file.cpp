/*
 * Adds finished rounds to the player's statistics file and reads the file back. addRound() makes
 * the folder, takes a lock, reads the old counts, adds the round in memory and writes the whole
 * text again before the lock goes. It and read() both sort the file through readFile() and decide
 * by its state: addRound() renames a damaged file and counts anew, but leaves a newer game's or an
 * unreadable one alone. Its messages pass through say(), which holds back repeats.
 */
#include "statistics_file.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "platform/file_path.h"
#include "platform/file_reading.h"
#include "platform/files/output_file.h"
#include "platform/os/os.h"
#include "platform/shown_text.h"
#include "player_state.h"

namespace grelvin {
namespace {

// Another game holds the lock only while it adds a round: a few milliseconds.
constexpr double kLongestLockWaitSeconds = 5;

std::string shownPath(const std::string& path) {
  return shownExcerpt(path, kFileNameCharacters);
}

enum class Found { Statistics, Missing, Damaged, Newer, Unreadable };

struct FileState {
  Found found = Found::Missing;
  Statistics statistics;
  std::string error;
};

FileState readFile(const std::string& path) {
  FileState state;
  std::error_code error;
  if (std::filesystem::symlink_status(filePath(path), error).type() ==
      std::filesystem::file_type::not_found) {
    return state;
  }
  FileReading reading = readFileAtMost(path, kLargestStatisticsBytes, FileKinds::RegularOnly);
  if (!reading.error.empty()) {
    state.found = Found::Unreadable;
    state.error = reading.error;
    return state;
  }
  std::optional<Statistics> statistics = readStatisticsText(reading.contents);
  if (!statistics) {
    // Asked only after the parse has failed: a file that parses is taken whoever wrote it. Newer
    // keeps addRound() from putting the file aside.
    state.found = writtenByNewerGame(reading.contents) ? Found::Newer : Found::Damaged;
    return state;
  }
  state.found = Found::Statistics;
  state.statistics = std::move(*statistics);
  return state;
}

// Where the game looked for the player's statistics, when it found no place for them.
#ifdef _WIN32
constexpr std::string_view kNoPlace =
    "no place for the statistics: Windows names no local application data folder";
#else
constexpr std::string_view kNoPlace =
    "no place for the statistics: neither XDG_STATE_HOME nor HOME is set";
#endif

std::string newerMessage(const std::string& path) {
  return "the statistics " + shownPath(path) + " were written by a newer Grel Vin";
}

// A name for a damaged file put aside, "FILE.damaged-SECONDS", with -2, -3... when one of that
// second is there; "" when there are too many.
std::string asideName(const std::string& path) {
  const std::string stamp = path + ".damaged-" +
                            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                                               std::chrono::system_clock::now().time_since_epoch())
                                               .count());
  constexpr int kMostTries = 100;
  // The first try is the bare stamp, the second ends in "-2", the last in "-100". A name whose
  // status cannot be told counts as taken.
  for (int number = 1; number <= kMostTries; ++number) {
    const std::string name = number == 1 ? stamp : stamp + "-" + std::to_string(number);
    std::error_code error;
    if (std::filesystem::symlink_status(filePath(name), error).type() ==
        std::filesystem::file_type::not_found) {
      return name;
    }
  }
  return {};
}

}  // namespace

std::string defaultStatisticsPath() {
  return playerStateFile("statistics");
}

std::string StatisticsFile::say(const std::string& message) {
  // Looks for the message anywhere in what was said, so one that stood inside a longer message,
  // such as a save failure joined to a damage notice, is held back too. An empty answer from
  // addRound() thus does not prove that the round was counted.
  if (said_.find(message) != std::string::npos) {
    return {};
  }
  said_ += message + '\n';
  return message;
}

std::string StatisticsFile::addRound(const std::string& source, bool won, int misses) {
  if (path_.empty()) {
    return say(std::string(kNoPlace));
  }
  std::error_code error;
  const std::filesystem::path folder = filePath(path_).parent_path();
  if (!folder.empty()) {
    std::filesystem::create_directories(folder, error);
    if (error) {
      return say("cannot keep the statistics in " + shownPath(utf8Name(folder)) + ": " +
                 error.message());
    }
  }
  // The folder must exist by now, as the lock file lies in it. The lock is held until the method
  // returns, over both reading and writing: without it two games could each read 10 rounds and
  // each write 11. It has a file of its own because the statistics file may be renamed below.
  const os::ExclusiveFileLock lock(path_ + ".lock", kLongestLockWaitSeconds);
  if (!lock.locked()) {
    return say("cannot lock the statistics " + shownPath(path_) + ": " + lock.error());
  }
  FileState state = readFile(path_);
  std::string message;
  if (state.found == Found::Unreadable) {
    return say("cannot read the statistics " + shownPath(path_) + " (" + state.error +
               "); this game is not counted");
  }
  if (state.found == Found::Newer) {
    return say(newerMessage(path_) + ": left as they are; this game is not counted");
  }
  if (state.found == Found::Damaged) {
    const std::string aside = asideName(path_);
    if (aside.empty()) {
      // Having no free name is treated as a failed rename, so the two share one message.
      error = std::make_error_code(std::errc::file_exists);
    } else {
      // Under the lock no other game puts a file aside at this name meanwhile.
      std::filesystem::rename(filePath(path_), filePath(aside), error);
    }
    if (error) {
      return say("the statistics " + shownPath(path_) + " are damaged and cannot be put aside (" +
                 error.message() + "); this game is not counted");
    }
    message = "the statistics " + shownPath(path_) + " were damaged: kept as " + shownPath(aside) +
              ", counting starts anew";
  }
  // After a missing or damaged file the statistics are still empty, so this becomes their first
  // round.
  state.statistics.recordRound(source, won, misses);
  const std::string written = writeOutputFile(path_, statisticsText(state.statistics));
  if (!written.empty()) {
    message += (message.empty() ? "" : "; ") + ("cannot save the statistics: " + written);
  }
  return message.empty() ? std::string{} : say(message);
}

// Changes nothing on disk, even for a damaged file. A missing file gives empty statistics and is
// no problem; the problem text is set only when nullopt is returned.
std::optional<Statistics> StatisticsFile::read(std::string& problem) const {
  if (path_.empty()) {
    problem = kNoPlace;
    return std::nullopt;
  }
  FileState state = readFile(path_);
  switch (state.found) {
    case Found::Statistics:
      return std::move(state.statistics);
    case Found::Missing:
      return Statistics{};
    case Found::Damaged:
      problem = "the statistics " + shownPath(path_) + " are damaged";
      return std::nullopt;
    case Found::Newer:
      problem = newerMessage(path_);
      return std::nullopt;
    case Found::Unreadable:
      problem = "cannot read the statistics " + shownPath(path_) + ": " + state.error;
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace grelvin
