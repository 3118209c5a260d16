// What the game asks of the operating system, as every system must give it: these run on Linux
// and, cross-built, under Wine (make test-windows).

#include "platform/os/os.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/file_reading.h"
#include "platform/files/output_file.h"
#include "support/test_folder.h"
#ifndef _WIN32
#include "support/scoped_environment.h"
#endif

namespace grelvin {
namespace {

// Joins the name to the folder and returns the path as UTF-8 bytes in a plain string, the form the
// platform's functions take. In C++20 u8string() holds char8_t, hence the copy. Going through
// string() instead could lose letters on Windows, where it uses the system's code page.
std::string utf8Name(const std::filesystem::path& folder, std::u8string_view name) {
  const std::u8string full = (folder / name).u8string();
  return std::string(full.begin(), full.end());
}

// Hidden files count too, so a temporary file left behind shows up. The entries "." and ".." are
// not listed.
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
    // Shorter than the first text, so a tail of the old bytes would remain if the file were
    // overwritten without being cut.
    ASSERT_EQ(writeOutputFile(path, "new bytes"), "");
    const FileReading reading = readFileAtMost(path, 1024, FileKinds::RegularOnly);
    EXPECT_EQ(reading.error, "");
    EXPECT_EQ(reading.contents, "new bytes");
  }
  // One entry for each of the two names, and no temporary file.
  EXPECT_EQ(entriesIn(folder.folder()), 2u);
}

TEST(FileReading, StopsOneBytePastTheLimitAndNamesWhatItCannotRead) {
  const TestFolder folder("grelvin-os");
  const std::string file = utf8Name(folder.folder(), u8"größer.txt");
  ASSERT_EQ(writeOutputFile(file, std::string(100, 'x')), "");
  // The extra byte tells the caller that the file is longer than the limit: 100 bytes read with a
  // limit of 10 give 11. A file of exactly the limit gives no extra byte, as the next check shows.
  EXPECT_EQ(readFileAtMost(file, 10, FileKinds::RegularOnly).contents, std::string(11, 'x'));
  EXPECT_EQ(readFileAtMost(file, 100, FileKinds::RegularOnly).contents, std::string(100, 'x'));
  EXPECT_EQ(readFileAtMost(folder.path("missing.txt"), 10, FileKinds::AnyReadable).error,
            std::strerror(ENOENT));
  // A folder gives the "is a directory" reason on Windows too, although systems differ in how they
  // refuse to read one.
  EXPECT_EQ(readFileAtMost(folder.name(), 10, FileKinds::AnyReadable).error, std::strerror(EISDIR));
}

TEST(TimeOfDay, IsTheLocalClocksSecondsSinceMidnight) {
  const double seconds = os::localTimeOfDaySeconds();
  const std::time_t now = std::time(nullptr);
  const std::tm* const local = std::localtime(&now);
  ASSERT_NE(local, nullptr);
  const double expected = local->tm_hour * 3600.0 + local->tm_min * 60.0 + local->tm_sec;
  // A second either way, and across midnight.
  const double apart = std::abs(seconds - expected);
  // The clock is read twice, so midnight may fall between. With 86399.5 first and 0 after it, the
  // two are 86399.5 apart, which the second half accepts.
  EXPECT_TRUE(apart < 2 || apart > 86398) << seconds << " against " << expected;
  EXPECT_GE(seconds, 0);
  EXPECT_LT(seconds, 86400);
}

TEST(ProgramPath, NamesThisProgramsOwnFile) {
  const std::string path = os::programPath();
  ASSERT_FALSE(path.empty());
  // With an error code the check answers false for a bad path instead of throwing.
  std::error_code error;
  EXPECT_TRUE(std::filesystem::is_regular_file(
      std::filesystem::path(std::u8string(path.begin(), path.end())), error));
  // Ties the test to the name of the test program, so renaming that means changing this text.
  EXPECT_NE(path.find("platform_tests"), std::string::npos) << path;
}

#ifdef _WIN32
TEST(PlayerFolders, AreTheShellsLocalDataRoamingDataAndPicturesFolders) {
  const std::string state = os::playerStateFolder();
  const std::string settings = os::playerSettingsFolder();
  const std::string pictures = os::picturesFolder();
  EXPECT_TRUE(state.ends_with("\\Grel Vin")) << state;
  EXPECT_TRUE(settings.ends_with("\\Grel Vin")) << settings;
  // Both end in the same folder name, so this is what shows that they lie under different parents.
  EXPECT_NE(settings, state);
  for (const std::string& folder : {state, settings, pictures}) {
    EXPECT_TRUE(std::filesystem::path(std::u8string(folder.begin(), folder.end())).is_absolute())
        << folder;
  }
}

// A run killed while writing leaves its hidden file (Windows has no unnamed files): the next
// output into the folder removes it, but not a live writer's (open, or written to just now),
// nor a file of another name.
TEST(OutputFiles, RemoveTheHiddenFilesKilledWritersLeft) {
  const TestFolder folder("grelvin-os");
  // Makes a file, set back by an hour when old. The unnamed stream closes at the end of its
  // statement, so the file is not open when its time is changed or when the output is written.
  const auto make = [&folder](const char* name, bool old) {
    const std::filesystem::path path = folder.folder() / name;
    std::ofstream(path) << "left";
    if (old) {
      std::filesystem::last_write_time(
          path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    }
    return path;
  };
  // The four files each settle one point. This one has the right name, is old and is closed, so it
  // goes. Each of the others differs from it in one way: written just now, held open, or with
  // letters where the digits belong.
  const std::filesystem::path left = make(".grelvin-123456", true);
  const std::filesystem::path fresh = make(".grelvin-234567", false);
  const std::filesystem::path open = make(".grelvin-345678", true);
  const std::filesystem::path other = make(".grelvin-notes", true);
  // Plays the live writer, so it must stay open until the output has been written.
  const std::ifstream held(open);
  ASSERT_TRUE(held.is_open());
  ASSERT_EQ(writeOutputFile(folder.path("output.txt"), "bytes"), "");
  EXPECT_FALSE(std::filesystem::exists(left));
  for (const std::filesystem::path& kept : {fresh, open, other}) {
    EXPECT_TRUE(std::filesystem::exists(kept)) << kept.filename();
  }
}
#else
TEST(PlayerFolders, ComeFromTheEnvironmentAndUserDirsAndNeedAnAbsoluteFolder) {
  const TestFolder folder("grelvin-os");
  const std::string home = folder.name();
  // Placed in "config" rather than ".config", so it is not found until XDG_CONFIG_HOME points
  // there.
  std::filesystem::create_directories(folder.folder() / "config");
  ASSERT_EQ(writeOutputFile(folder.path("config/user-dirs.dirs"),
                            "# made by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n"),
            "");
  // These guards last to the end of the test. Those in the inner blocks cover one for a while and
  // put it back when the block ends.
  const ScopedEnvironment homeIs("HOME", home.c_str());
  const ScopedEnvironment noState("XDG_STATE_HOME", nullptr);
  const ScopedEnvironment noPictures("XDG_PICTURES_DIR", nullptr);
  const ScopedEnvironment noConfig("XDG_CONFIG_HOME", nullptr);
  // With only HOME to go by, each folder is the usual default below it.
  EXPECT_EQ(os::playerStateFolder(), home + "/.local/state/grelvin");
  EXPECT_EQ(os::playerSettingsFolder(), home + "/.config/grelvin");
  EXPECT_EQ(os::picturesFolder(), home + "/Pictures");
  {
    const ScopedEnvironment config("XDG_CONFIG_HOME", (home + "/config").c_str());
    // The settings file is found now, and its $HOME is replaced by the home folder.
    EXPECT_EQ(os::picturesFolder(), home + "/Bilder");
    EXPECT_EQ(os::playerSettingsFolder(), home + "/config/grelvin");
  }
  {
    const ScopedEnvironment state("XDG_STATE_HOME", "/var/state");
    const ScopedEnvironment pictures("XDG_PICTURES_DIR", "/srv/pictures");
    EXPECT_EQ(os::playerStateFolder(), "/var/state/grelvin");
    // The pictures folder is used as given, while the state folder has the program's own name
    // added.
    EXPECT_EQ(os::picturesFolder(), "/srv/pictures");
  }
  // A relative folder names no place.
  const ScopedEnvironment relativeState("XDG_STATE_HOME", "state");
  // HOME has to be relative as well, or the defaults below it would still give an absolute folder.
  // With nothing left to fall back on, the answer is empty.
  const ScopedEnvironment relativeHome("HOME", "home");
  const ScopedEnvironment relativeConfig("XDG_CONFIG_HOME", "config");
  EXPECT_EQ(os::playerStateFolder(), "");
  EXPECT_EQ(os::playerSettingsFolder(), "");
  EXPECT_EQ(os::picturesFolder(), "");
}
#endif

}  // namespace
}  // namespace grelvin
