// What the game asks of the operating system, as every system must give it: these run on Linux
// and, cross-built, under Wine (make test-windows).

#include "platform/os/os.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/file_reading.h"
#include "platform/headless/output_file.h"
#include "support/test_folder.h"

namespace grelvin {
namespace {

std::string utf8Name(const std::filesystem::path& folder, std::u8string_view name) {
  const std::u8string full = (folder / name).u8string();
  return std::string(full.begin(), full.end());
}

std::size_t entriesIn(const std::filesystem::path& folder) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) {
    ++count;
  }
  return count;
}

TEST(OutputFiles, ReplaceAnEarlierFileWholeUnderAnyNameAndLeaveNothingBeside) {
  const TestFolder folder("grelvin-os");
  for (const std::u8string_view name : {u8"plain.png", u8"Grüße ✓.png"}) {
    const std::string path = utf8Name(folder.folder(), name);
    ASSERT_EQ(writeOutputFile(path, "an earlier, longer file"), "");
    ASSERT_EQ(writeOutputFile(path, "new bytes"), "");
    const FileReading reading = readFileAtMost(path, 1024, FileKinds::RegularOnly);
    EXPECT_EQ(reading.error, "");
    EXPECT_EQ(reading.contents, "new bytes");
  }
  EXPECT_EQ(entriesIn(folder.folder()), 2u);
}

TEST(FileReading, StopsOneBytePastTheLimitAndNamesWhatItCannotRead) {
  const TestFolder folder("grelvin-os");
  const std::string file = utf8Name(folder.folder(), u8"größer.txt");
  ASSERT_EQ(writeOutputFile(file, std::string(100, 'x')), "");
  EXPECT_EQ(readFileAtMost(file, 10, FileKinds::RegularOnly).contents, std::string(11, 'x'));
  EXPECT_EQ(readFileAtMost(file, 100, FileKinds::RegularOnly).contents, std::string(100, 'x'));
  EXPECT_EQ(readFileAtMost(folder.path("missing.txt"), 10, FileKinds::AnyReadable).error,
            std::strerror(ENOENT));
  EXPECT_EQ(readFileAtMost(folder.folder().string(), 10, FileKinds::AnyReadable).error,
            std::strerror(EISDIR));
}

TEST(TimeOfDay, IsTheLocalClocksSecondsSinceMidnight) {
  const double seconds = os::localTimeOfDaySeconds();
  const std::time_t now = std::time(nullptr);
  const std::tm* const local = std::localtime(&now);
  ASSERT_NE(local, nullptr);
  const double expected = local->tm_hour * 3600.0 + local->tm_min * 60.0 + local->tm_sec;
  // A second either way, and across midnight.
  const double apart = std::abs(seconds - expected);
  EXPECT_TRUE(apart < 2 || apart > 86398) << seconds << " against " << expected;
  EXPECT_GE(seconds, 0);
  EXPECT_LT(seconds, 86400);
}

TEST(ProgramPath, NamesThisProgramsOwnFile) {
  const std::string path = os::programPath();
  ASSERT_FALSE(path.empty());
  std::error_code error;
  EXPECT_TRUE(std::filesystem::is_regular_file(
      std::filesystem::path(std::u8string(path.begin(), path.end())), error));
  EXPECT_NE(path.find("platform_tests"), std::string::npos) << path;
}

}  // namespace
}  // namespace grelvin
