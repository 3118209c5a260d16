#include "daily_result_file.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/calendar.h"
#include "platform/file_path.h"
#include "platform/file_reading.h"
#include "platform/files/output_file.h"
#include "player_state.h"

namespace grelvin {
namespace {

// One line of a result, with room to spare; a larger file is not ours to trust.
constexpr std::size_t kLargestResultFileBytes = 256;

}  // namespace

std::string firstResultOfDay(const std::string& path, std::int64_t dayNumber,
                             const std::string& line) {
  // The kept line starts "Grel Vin 2026-12-21:" (or "Grel Vin 2026-12-21 in German:") and ends
  // with a line end.
  const std::string dayStart = "Grel Vin " + isoDate(dayNumber);
  const FileReading kept = readFileAtMost(path, kLargestResultFileBytes, FileKinds::RegularOnly);
  if (kept.error.empty() && kept.contents.size() <= kLargestResultFileBytes &&
      kept.contents.starts_with(dayStart) && kept.contents.size() > dayStart.size() &&
      (kept.contents[dayStart.size()] == ':' || kept.contents[dayStart.size()] == ' ') &&
      kept.contents.ends_with('\n') && kept.contents.find('\n') == kept.contents.size() - 1) {
    return kept.contents.substr(0, kept.contents.size() - 1);
  }
  std::error_code ignored;
  std::filesystem::create_directories(filePath(path).parent_path(), ignored);
  writeOutputFile(path, line + '\n');
  return line;
}

std::string dailyResultPath(std::string_view languageCode) {
  return playerStateFile(languageCode.empty()
                             ? std::string("daily-result.txt")
                             : "daily-result-" + std::string(languageCode) + ".txt");
}

}  // namespace grelvin
