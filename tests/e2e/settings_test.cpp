// The player's settings file through the real binary, in a settings folder of the test's own:
// --make-challenge shows which page address the settings gave, --save-settings writes the file,
// a damaged file is set aside once, an unknown line is named and kept, an unreadable file is left
// alone, and a headless run neither reads nor writes the file.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/ordinary_user.h"
#include "support/run_program.h"
#include "support/test_folder.h"

namespace grelvin {
namespace {

// Points XDG_CONFIG_HOME at a folder made for the test, puts a settings file there, runs the
// binary and compares its status, both output streams and what the folder then holds. Most runs
// use --make-challenge as a probe, because its output changes with the page address and so tells
// whether the file was taken into account. The checks on the file itself are byte for byte,
// starting with this header, which a save must put above the kept lines.
constexpr char kHeader[] =
    "# Grel Vin's settings: the defaults of the command line's options, one a line in the\n"
    "# command line's words (grelvin --help lists them); an option on the command line wins.\n"
    "# The game keeps the window's full screen and size here as the player leaves them.\n";
// The code --make-challenge makes for coffee, Hot Drinks, 7.
constexpr char kCode[] = "19B5554AHSA42Z6SQ3NV6QDPC9GG86CRWYTVG";

// A missing file reads as an empty string, so comparing with a text that is not empty also proves
// that the file exists.
std::string readWhole(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

class Settings : public testing::Test {
 protected:
  std::filesystem::path file() const { return folder_.folder() / "grelvin" / "settings"; }

  void writeSettings(const std::string& text) const {
    std::filesystem::create_directories(file().parent_path());
    std::ofstream(file(), std::ios::binary) << text;
  }

  ProgramResult run(std::vector<std::string> options) const {
    options.insert(options.begin(), GRELVIN_BINARY);
    return runProgram({options, {{"XDG_CONFIG_HOME", folder_.folder().string()}}, 30});
  }

  // The puzzle goes after the given options and is the one `kCode` stands for; changing it here
  // means changing the code too.
  ProgramResult makeChallenge(std::vector<std::string> options = {}) const {
    options.insert(options.end(), {"--make-challenge", "coffee", "Hot Drinks", "7"});
    return run(options);
  }

  // The files the settings folder holds, by name.
  std::vector<std::string> filesThere() const {
    std::vector<std::string> names;
    // Throws if the folder does not exist, so a test must call writeSettings first. The iterator
    // has no fixed order, hence the sort before the names are compared.
    for (const auto& entry : std::filesystem::directory_iterator(file().parent_path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  TestFolder folder_{"grelvin-settings"};
};

// The output expected once a page address is set: the code, then the address with the fragment
// joined on directly. The address is not escaped, so a space in it stays a space.
std::string linked(const std::string& page) {
  return std::string(kCode) + "\n" + page + "#challenge=" + kCode + "\n";
}

TEST_F(Settings, TheFileGivesWhatTheCommandLineDoesNot) {
  struct Case {
    const char* name;
    std::string settings;
    std::vector<std::string> options;
    std::string output;
  };
  const std::string unlinked = std::string(kCode) + "\nPlay it with: grelvin --challenge " + kCode +
                               "\nor on any Grel Vin page: #challenge=" + kCode + "\n";
  // The quotes of the first case are not part of the address. In the third the file does name an
  // address, so the unlinked output shows that it was skipped; in the last the usual file is
  // empty, so the address can only come from the file named by --settings.
  const Case cases[] = {
      {"read",
       "page-address = \"https://example.org/grel vin/\"\n",
       {},
       linked("https://example.org/grel vin/")},
      {"command line wins",
       "page-address = https://example.org/\n",
       {"--page-address", "https://example.net/"},
       linked("https://example.net/")},
      {"--no-settings", "page-address = https://example.org/\n", {"--no-settings"}, unlinked},
      {"--settings",
       "",
       {"--settings", (folder_.folder() / "other").string()},
       linked("https://example.com/")},
  };
  std::ofstream(folder_.folder() / "other") << "page-address = https://example.com/\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeSettings(c.settings);
    const ProgramResult made = makeChallenge(c.options);
    EXPECT_EQ(made.exitStatus, 0) << made.standardError;
    EXPECT_EQ(made.standardOutput, c.output);
    EXPECT_EQ(made.standardError, "");
  }
}

TEST_F(Settings, SaveSettingsKeepsTheCommandLinesSettingsAndEveryOtherLine) {
  writeSettings(
      "# mine\nwindow-size = 800x600\nmute = true\nfrom-a-newer-version = 1\n[another]\nx = 2\n");
  // Covers three ways a line can change: speak is new, scale replaces window-size, and mute is
  // rewritten where it stands.
  const ProgramResult saved = run({"--speak", "--scale", "3", "--mute=false", "--save-settings"});
  ASSERT_EQ(saved.exitStatus, 0) << saved.standardError;
  EXPECT_EQ(saved.standardOutput, "The settings in " + file().string() +
                                      " now hold:\nscale = 3\nmute = false\nspeak = true\n");
  // A key inside a section is named with the section in front: x under [another] becomes
  // another.x.
  EXPECT_NE(saved.standardError.find("'from-a-newer-version', 'another.x', which are no "
                                     "settings of this version: kept as written"),
            std::string::npos)
      << saved.standardError;
  // The scale takes the kept window size's place; a new setting goes before the other
  // program's section.
  EXPECT_EQ(readWhole(file()), std::string(kHeader) +
                                   "# mine\nmute = false\nfrom-a-newer-version = 1\nscale = "
                                   "3\nspeak = true\n[another]\nx = 2\n");

  struct Refused {
    std::vector<std::string> options;
    std::string message;
  };
  const Refused refused[] = {
      {{"--daily", "--save-settings"}, "grelvin: --daily is no setting"},
      {{"--save-settings"}, "grelvin: --save-settings: no setting on the command line to keep\n"},
      {{"--capture-dir", "/a#b", "--save-settings"},
       "grelvin: --capture-dir: a setting cannot hold a '#'\n"},
      {{"--no-settings", "--save-settings"}, "excludes"},
  };
  // Taken after the successful save, so the comparison at the end shows that the refused runs left
  // that result untouched.
  const std::string before = readWhole(file());
  for (const Refused& r : refused) {
    const ProgramResult result = run(r.options);
    EXPECT_EQ(result.exitStatus, 2) << r.message;
    EXPECT_NE(result.standardError.find(r.message), std::string::npos) << result.standardError;
  }
  EXPECT_EQ(readWhole(file()), before);
}

TEST_F(Settings, ADamagedFileIsSetAsideOnceAndTheGameStartsWithoutIt) {
  // The address is valid and only the scale is out of range (99, with 16 the most). One bad value
  // drops the whole file, so the address must not show in the output either.
  const std::string damaged = "page-address = https://example.org/\nscale = 99\n";
  writeSettings(damaged);
  const ProgramResult first = makeChallenge();
  EXPECT_EQ(first.exitStatus, 0);
  EXPECT_EQ(first.standardOutput.find("example.org"), std::string::npos) << first.standardOutput;
  // A single name shows that the file was moved and not copied. The rest of its name varies, so
  // later checks take it from here.
  const std::vector<std::string> names = filesThere();
  ASSERT_EQ(names.size(), 1U);
  ASSERT_TRUE(names[0].starts_with("settings.damaged-")) << names[0];
  EXPECT_EQ(readWhole(file().parent_path() / names[0]), damaged);
  EXPECT_EQ(first.standardError, "grelvin: the settings " + file().string() +
                                     " were damaged (--scale: must be a whole number from 1 to "
                                     "16): kept as " +
                                     (file().parent_path() / names[0]).string() +
                                     "; the game starts without them\n");
  // The damaged file no longer has the name the game looks for, so there is nothing left to
  // report.
  const ProgramResult second = makeChallenge();
  EXPECT_EQ(second.standardError, "");
}

TEST_F(Settings, AnUnreadableFileIsLeftAlone) {
  writeSettings("page-address = https://example.org/\n");
  // Mode 0 does not stop root from reading, so the game has to run as an ordinary user for the
  // refusal to happen.
  ASSERT_EQ(::chmod(file().c_str(), 0), 0);
  for (const std::filesystem::path& path : {folder_.folder(), file().parent_path(), file()}) {
    ASSERT_TRUE(giveToOrdinaryUser(path));
  }
  // Does not go through run(), because asOrdinaryUser has to wrap the complete command, with the
  // binary already in front.
  const auto asUser = [this](std::vector<std::string> options) {
    options.insert(options.begin(), GRELVIN_BINARY);
    return runProgram(
        {asOrdinaryUser(options), {{"XDG_CONFIG_HOME", folder_.folder().string()}}, 30});
  };
  const ProgramResult made = asUser({"--make-challenge", "coffee", "Hot Drinks", "7"});
  EXPECT_EQ(made.exitStatus, 0);
  EXPECT_EQ(made.standardError, "grelvin: cannot read the settings " + file().string() +
                                    " (Permission denied); the game starts without them\n");
  // A save keeps the file's other lines, which it cannot read here, so it must fail with status 1
  // and not replace them.
  const ProgramResult saved = asUser({"--mute", "--save-settings"});
  EXPECT_EQ(saved.exitStatus, 1);
  EXPECT_EQ(filesThere(), std::vector<std::string>{"settings"});
  ASSERT_EQ(::chmod(file().c_str(), 0600), 0);
  EXPECT_EQ(readWhole(file()), "page-address = https://example.org/\n");
}

TEST_F(Settings, AHeadlessRunNeitherReadsNorWritesThem) {
  // Damaged, so that a reading would set it aside; its time is set in the past, so that a
  // writing would show.
  const std::string damaged = "scale = 99\nspeak = true\n";
  writeSettings(damaged);
  const auto past = std::filesystem::last_write_time(file()) - std::chrono::hours(24);
  std::filesystem::last_write_time(file(), past);
  const ProgramResult played = run({"--headless", "--keys", "{Down}{Down} ", "--until", "5"});
  EXPECT_EQ(played.exitStatus, 0) << played.standardError;
  // A reading would have complained about scale = 99, so silence is part of the proof.
  EXPECT_EQ(played.standardError, "");
  EXPECT_EQ(filesThere(), std::vector<std::string>{"settings"});
  EXPECT_EQ(readWhole(file()), damaged);
  EXPECT_EQ(std::filesystem::last_write_time(file()), past);
}

}  // namespace
}  // namespace grelvin
