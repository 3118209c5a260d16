// Puzzle list files: reading at most what the limit allows, the reasons a file cannot be read,
// shipped lists found by name, and the shipped lists themselves.

#include "puzzles/puzzle_list_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/codepage437.h"
#include "platform/file_reading.h"
#include "platform/keys.h"
#include "puzzles/daily_puzzle.h"
#include "support/test_folder.h"

namespace grelvin {
namespace {

// Gives each test a folder of its own, made before it and removed with its contents after it, so
// files written by one test are not seen by another.
class PuzzleListFile : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = makeTestFolder("grelvin-lists"); }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Writes a file below the test folder and returns its full path. `name` may hold folders, as in
  // "installed/general.txt"; they are made first, because opening a file does not create them.
  std::string write(const std::string& name, const std::string& contents) {
    const std::filesystem::path path = folder_ / name;
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps the bytes as given. The stream is a temporary, so the file is closed, and
    // its contents written out, before the path is returned.
    std::ofstream(path, std::ios::binary) << contents;
    return path.string();
  }
  // Only builds the path and creates nothing, so it serves for missing files as well.
  std::string at(const std::string& name) const { return (folder_ / name).string(); }

  std::filesystem::path folder_;
};

TEST_F(PuzzleListFile, ReadsNoMoreThanOneBytePastTheLimit) {
  const std::string path = write("big.txt", std::string(5000, 'x'));
  // The one byte over the limit is how a caller tells a file that is too large from one that just
  // fits: with a limit of 4999 a 5000-byte file gives 5000 bytes, with a limit of 5000 it gives
  // the same 5000 and is complete.
  EXPECT_EQ(readFileAtMost(path, 100, FileKinds::RegularOnly).contents.size(), 101U);
  EXPECT_EQ(readFileAtMost(path, 5000, FileKinds::RegularOnly).contents, std::string(5000, 'x'));
  EXPECT_EQ(readFileAtMost(path, 4999, FileKinds::RegularOnly).contents.size(), 5000U);
}

TEST_F(PuzzleListFile, GivesTheReasonAFileCannotBeRead) {
  EXPECT_EQ(readFileAtMost(at("missing.txt"), 10, FileKinds::RegularOnly).error,
            "No such file or directory");
  // This reason and the one before are the system's own error texts, while "not a regular file" is
  // the reader's.
  EXPECT_EQ(readFileAtMost(folder_.string(), 10, FileKinds::RegularOnly).error, "Is a directory");
  // A named pipe nobody writes to is refused at once instead of waiting for a writer.
  ASSERT_EQ(::mkfifo(at("pipe").c_str(), 0600), 0);
  EXPECT_EQ(readFileAtMost(at("pipe"), 10, FileKinds::RegularOnly).error, "not a regular file");
  // This device never reaches an end, so it is refused by its kind and not by its size.
  EXPECT_EQ(readFileAtMost("/dev/zero", 10, FileKinds::RegularOnly).error, "not a regular file");
}

TEST_F(PuzzleListFile, ANameIsLookedUpInTheFoldersInOrderAndAnythingElseIsAPath) {
  const std::string installed = at("installed");
  const std::string source = at("source");
  write("installed/general.txt", "apple Fruit\n");
  write("source/general.txt", "lemon Fruit\n");
  write("source/my-list2.txt", "melon Fruit\n");
  const std::vector<std::string> folders = {installed, source};

  // Both folders have this list, and the first in order wins. The next name is only in the second
  // folder, and one found in neither comes back unchanged.
  EXPECT_EQ(puzzleListPath("general", folders), installed + "/general.txt");
  EXPECT_EQ(puzzleListPath("my-list2", folders), source + "/my-list2.txt");
  EXPECT_EQ(puzzleListPath("unknown", folders), "unknown");
  // A dot, a slash, a capital, a space or no text at all keeps each of these from being a name, so
  // it comes back as it was, even where general.txt exists in both folders.
  for (const std::string path :
       {"general.txt", "./general", "General", "gen eral", "../general", "", "/tmp/general"}) {
    EXPECT_FALSE(isPuzzleListName(path)) << path;
    EXPECT_EQ(puzzleListPath(path, folders), path);
  }
  EXPECT_EQ(loadPuzzleList("general", folders).puzzles.at(0).answer, "apple");
  // A name may be as long as 64 characters; a longer one is a path.
  const std::string longest(64, 'n');
  write("source/" + longest + ".txt", "lemon Fruit\n");
  // The file for the 65-character name exists as well, so only the length can be why it is not
  // found.
  write("source/" + longest + "n.txt", "lemon Fruit\n");
  EXPECT_EQ(puzzleListPath(longest, folders), source + "/" + longest + ".txt");
  EXPECT_EQ(puzzleListPath(longest + "n", folders), longest + "n");
}

// A name is quoted as any outside text: what does not print is named, not sent to the terminal.
TEST_F(PuzzleListFile, MessagesQuoteTheNameSafely) {
  // The file does not exist, so the name comes back inside the error, with its escape byte written
  // out as <U+001B>.
  EXPECT_EQ(loadPuzzleList(at("\x1b[2J.txt"), {}).messages,
            std::vector<std::string>{"cannot read the puzzle list '" + at("<U+001B>[2J.txt") +
                                     "': No such file or directory"});
}

TEST_F(PuzzleListFile, MessagesNameTheFileThatWasRead) {
  write("lists/pets.txt", "cat Animals\n");
  const std::vector<std::string> folders = {at("lists")};
  // The list was asked for by name, but the message gives the path it was found at, then the line.
  EXPECT_EQ(loadPuzzleList("pets", folders).messages,
            std::vector<std::string>{at("lists/pets.txt") +
                                     ":1: the word has 3 characters; a word has 5 to 10"});
  EXPECT_EQ(loadPuzzleList(at("none.txt"), folders).messages,
            std::vector<std::string>{"cannot read the puzzle list '" + at("none.txt") +
                                     "': No such file or directory"});
  // A bare name gets the added remark about shipped lists; the path just before, which has a slash
  // and a dot, does not.
  EXPECT_EQ(loadPuzzleList("none", folders).messages,
            std::vector<std::string>{"cannot read the puzzle list 'none': No such file or "
                                     "directory; no shipped list has that name either"});
  // The file holds nothing but line feeds, so the message shows that its size is judged before its
  // contents.
  write("huge.txt", std::string(kLargestPuzzleListBytes + 100, '\n'));
  EXPECT_EQ(loadPuzzleList(at("huge.txt"), folders).messages,
            std::vector<std::string>{at("huge.txt") + ": the file is larger than 1 MiB"});
  EXPECT_TRUE(loadPuzzleList(at("huge.txt"), folders).puzzles.empty());
}

// ---- The lists that come with the game.

struct ShippedList {
  const char* name;
  std::size_t fewestPuzzles;
  std::size_t fewestCategories;
  std::size_t onlyLength;  // 0: any length from 5 to 10
  const char* folder = "";
};

// Google Test calls this to show the parameter; without it the raw bytes of the struct would be
// printed.
void PrintTo(const ShippedList& list, std::ostream* out) {
  *out << list.name;
}

class ShippedPuzzleList : public ::testing::TestWithParam<ShippedList> {};

// A letter of a word can be guessed: typed at the Letter prompt as the one key that its
// character gives (from the window's keyboard and the page's board alike), and no capital, which
// the Letter prompt would take as another letter.
bool guessable(char cell) {
  const std::string character = utf8FromCp437(std::string(1, cell));
  std::vector<std::string> keys;
  appendTypedKeys(character, keys);
  return typedAtTheLetterPrompt(cell) && keys == std::vector<std::string>{std::string(1, cell)} &&
         !(cell >= 'A' && cell <= 'Z');
}

TEST_P(ShippedPuzzleList, IsGoodLowerCaseGuessableAndHasNoWordTwice) {
  const std::string folder = std::string(GRELVIN_SOURCE_DIR) + "/data/puzzles";
  const std::string path = folder + "/" + GetParam().folder + GetParam().name + ".txt";
  ASSERT_EQ(puzzleListPath(GetParam().name, {folder}), path);
  const LoadedPuzzleList list = loadPuzzleList(GetParam().name, {folder});
  EXPECT_EQ(list.messages, std::vector<std::string>{});
  const bool english = std::string_view(GetParam().folder).empty();
  std::set<std::string> words;
  std::set<std::string> categories;
  for (const Puzzle& puzzle : list.puzzles) {
    EXPECT_TRUE(std::all_of(puzzle.answer.begin(), puzzle.answer.end(), [english](char letter) {
      return english ? letter >= 'a' && letter <= 'z' : guessable(letter);
    })) << utf8FromCp437(puzzle.answer);
    EXPECT_TRUE(words.insert(puzzle.answer).second) << puzzle.answer << " twice";
    if (GetParam().onlyLength != 0) {
      EXPECT_EQ(puzzle.answer.size(), GetParam().onlyLength) << puzzle.answer;
    }
    categories.insert(puzzle.category);
  }
  EXPECT_GE(list.puzzles.size(), GetParam().fewestPuzzles);
  EXPECT_GE(categories.size(), GetParam().fewestCategories);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ShippedPuzzleList,
    ::testing::Values(
        ShippedList{"general", 300, 15, 0}, ShippedList{"children", 40, 5, 5},
        ShippedList{"ca", 100, 5, 0, "languages/"}, ShippedList{"da", 100, 5, 0, "languages/"},
        ShippedList{"de", 100, 5, 0, "languages/"}, ShippedList{"es", 100, 5, 0, "languages/"},
        ShippedList{"fi", 100, 3, 0, "languages/"}, ShippedList{"fr", 100, 5, 0, "languages/"},
        ShippedList{"it", 100, 5, 0, "languages/"}, ShippedList{"nl", 100, 5, 0, "languages/"},
        ShippedList{"pt", 100, 4, 0, "languages/"}, ShippedList{"sv", 100, 5, 0, "languages/"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each language whose list gives today's puzzle in it has its list among the shipped ones.
TEST(ShippedLanguageLists, EveryLanguageHasItsList) {
  const std::string folder = std::string(GRELVIN_SOURCE_DIR) + "/data/puzzles";
  for (const PuzzleLanguage& language : kPuzzleLanguages) {
    const std::string code(language.code);
    EXPECT_EQ(puzzleListPath(code, {folder}), folder + "/languages/" + code + ".txt");
    EXPECT_EQ(puzzleLanguage(code), language);
  }
  EXPECT_EQ(puzzleLanguage("general"), std::nullopt);
  EXPECT_EQ(puzzleLanguage("children"), std::nullopt);
}

}  // namespace
}  // namespace grelvin
