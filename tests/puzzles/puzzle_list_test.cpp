/*
 * Feeds puzzle list text to readPuzzleList and checks what comes back: puzzles in code page 437
 * from UTF-8 input, or faults, each with a kind and a line. Two tables, one of good files and one
 * of bad ones, drive the parameterised tests. The later tests pass the same readings on to
 * faultMessages, loadPuzzle and puzzleListDigest, so they also cover the wording, the cap on
 * listed faults, the state a puzzle loads into and the digest.
 */
#include "puzzles/puzzle_list.h"

#include <gtest/gtest.h>

#include "platform/shown_text.h"

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace grelvin {

// The enum value indexes the table, so the names must stay in the enum's order, and a kind added
// without a name would read past the end. GoogleTest finds PrintTo by argument-dependent lookup,
// which does not look inside an unnamed namespace nested in the enum's own, so this function
// stands outside the one below.
void PrintTo(PuzzleListFaultKind kind, std::ostream* out) {
  constexpr const char* kNames[] = {
      "FileTooLarge",     "NoPuzzle",      "LineTooLong",  "NotUtf8",    "WordTooShort",
      "WordTooLong",      "WordNotShown",  "WordNotTyped", "NoCategory", "CategoryTooLong",
      "CategoryNotShown", "TabInCategory", "LineEnds"};
  *out << kNames[static_cast<int>(kind)];
}

namespace {

using Kind = PuzzleListFaultKind;

std::string repeated(const std::string& text, std::size_t times) {
  std::string all;
  for (std::size_t i = 0; i < times; ++i) {
    all += text;
  }
  return all;
}

// ---- Good files: what each puzzle reads as, in code page 437.

struct GoodFile {
  const char* name;
  std::string contents;
  std::vector<std::pair<std::string, std::string>> puzzles;  // answer, category
};

// Prints the row's name in failure output, where GoogleTest would otherwise dump the raw bytes of
// the struct.
void PrintTo(const GoodFile& file, std::ostream* out) {
  *out << file.name;
}

// The rows at a limit sit exactly on it: 5 + 4086 + 5 = 4096 bytes for the line, and 12 bytes of
// text plus the limit less 12 for the file. A hex escape takes in every hex digit after it, so a
// literal is split, or the next letter is itself escaped (\x43 for C, \x63 for c), wherever that
// letter is one of a to f.
const GoodFile kGoodFiles[] = {
    {"OneLine", "apple Fruit", {{"apple", "Fruit"}}},
    {"CommentsAndBlankLines",
     "# fruit\n\napple Fruit\n   \n\t# indented comment\n#lemon Fruit\nmelon Fruit\n",
     {{"apple", "Fruit"}, {"melon", "Fruit"}}},
    {"TabsAndSpacesAroundTheCategory",
     "apple\tFruit\nlemon \t  Sour Fruit \t\n  melon   Big  Fruit\n",
     {{"apple", "Fruit"}, {"lemon", "Sour Fruit"}, {"melon", "Big  Fruit"}}},
    {"CarriageReturnLineEnds",
     "apple Fruit\r\nlemon Fruit\r\n\r\n",
     {{"apple", "Fruit"}, {"lemon", "Fruit"}}},
    {"ByteOrderMark",
     "\xEF\xBB\xBF"
     "apple Fruit\n",
     {{"apple", "Fruit"}}},
    {"CodePage437Letters",
     "cr\xC3\xA8me Caf\xC3\xA9 Food\n\xCF\x80\xCF\x80\xCF\x80\xCF\x80\xCF\x80 Greek\n",
     {{"cr\x8Ame", "Caf\x82 Food"}, {"\xE3\xE3\xE3\xE3\xE3", "Greek"}}},
    {"HashInsideALine", "apple Fruit #1\n", {{"apple", "Fruit #1"}}},
    {"LongestWordAndCategory",
     "abcdefghij " + std::string(23, 'c') + "\n",
     {{"abcdefghij", std::string(23, 'c')}}},
    {"CapitalsOfTheWordReadAsLowerCase",
     "Apple Fruit\n\xC3\x89\x43LAIR Sweet Food\n",
     {{"apple", "Fruit"}, {"\x82\x63lair", "Sweet Food"}}},
    {"LineOfExactly4KiB", "apple" + std::string(4096 - 10, ' ') + "Fruit", {{"apple", "Fruit"}}},
    {"FileOfExactly1MiB",
     "apple Fruit\n" + std::string(kLargestPuzzleListBytes - 12, '\n'),
     {{"apple", "Fruit"}}},
};

class GoodPuzzleList : public ::testing::TestWithParam<GoodFile> {};

TEST_P(GoodPuzzleList, ReadsEveryPuzzle) {
  const PuzzleListReading reading = readPuzzleList(GetParam().contents);
  EXPECT_TRUE(reading.good());
  // Comparing with an empty vector puts the unexpected faults into the failure output, where
  // good() alone would show only false.
  EXPECT_EQ(reading.faults, std::vector<PuzzleListFault>{});
  std::vector<std::pair<std::string, std::string>> puzzles;
  // Only answer and category are compared here; the letter counts have their own tests further
  // down.
  for (const Puzzle& puzzle : reading.puzzles) {
    puzzles.emplace_back(puzzle.answer, puzzle.category);
  }
  EXPECT_EQ(puzzles, GetParam().puzzles);
}

// The row's name becomes part of the test's name, so names must be unique within a table and made
// of letters, digits or underscores, with no spaces.
INSTANTIATE_TEST_SUITE_P(Files, GoodPuzzleList, ::testing::ValuesIn(kGoodFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Bad files: every fault, with its line.

struct BadFile {
  const char* name;
  // A std::string with a length of its own can hold the zero bytes of the UTF-16 rows; a plain
  // character pointer would end at the first one.
  std::string contents;
  std::vector<std::pair<int, Kind>> faults;  // line (0: the whole file), kind
};

void PrintTo(const BadFile& file, std::ostream* out) {
  *out << file.name;
}

// The rows at a limit go one past it: 5 + 4087 + 5 = 4097 bytes before the line feed, and 12 +
// (limit - 11) = limit + 1 for the file. The UTF-16 rows pass their length, 2 + 10 = 12 bytes with
// the byte order mark and 10 without, because the constructor would otherwise stop at the first
// zero byte.
const BadFile kBadFiles[] = {
    {"WordTooShort", "cat Animals\n", {{1, Kind::WordTooShort}}},
    {"WordTooLong", "apple Fruit\nelephantine Animals\n", {{2, Kind::WordTooLong}}},
    {"WordWithACharacterTheGameCannotShow", "caf\xE2\x82\xACs Money\n", {{1, Kind::WordNotShown}}},
    {"WordWithAControlCharacter", "app\x01le Fruit\n", {{1, Kind::WordNotShown}}},
    {"NoCategory", "apple\nlemon   \t \n", {{1, Kind::NoCategory}, {2, Kind::NoCategory}}},
    {"CategoryTooLong", "apple " + std::string(24, 'c') + "\n", {{1, Kind::CategoryTooLong}}},
    {"CategoryWithATab", "apple Red\tFruit\n", {{1, Kind::TabInCategory}}},
    // The symbols of bytes 1-31, the house of byte 127 and the no-break space of byte 255.
    {"WordsTheLetterPromptCannotTake",
     "\xE2\x98\xBA\x61ppl Fruit\nappl\xE2\x8C\x82 Fruit\nappl\xC2\xA0 Fruit\n",
     {{1, Kind::WordNotTyped}, {2, Kind::WordNotTyped}, {3, Kind::WordNotTyped}}},
    {"CarriageReturnsAloneEndTheLines", "apple Fruit\rlemon Fruit\r", {{0, Kind::LineEnds}}},
    {"CarriageReturnInsideALine", "apple Fruit\nlemon Fr\ruit\n", {{2, Kind::LineEnds}}},
    {"CategoryWithACharacterTheGameCannotShow",
     "apple Fruit \xE2\x9C\x93\n",
     {{1, Kind::CategoryNotShown}}},
    {"LineLongerThan4KiB",
     "apple" + std::string(4096 - 9, ' ') + "Fruit\n",
     {{1, Kind::LineTooLong}}},
    {"FileOver1MiB",
     "apple Fruit\n" + std::string(kLargestPuzzleListBytes - 11, '\n'),
     {{0, Kind::FileTooLarge}}},
    {"NotUtf8", "apple Fruit\nappl\xE9 Fruit\n", {{2, Kind::NotUtf8}}},
    {"Utf16",
     std::string("\xFF\xFE"
                 "a\0p\0p\0l\0e\0",
                 12),
     {{0, Kind::NotUtf8}}},
    {"Utf16WithoutAByteOrderMark", std::string("a\0p\0p\0l\0e\0", 10), {{0, Kind::NotUtf8}}},
    {"EmptyFile", "", {{0, Kind::NoPuzzle}}},
    {"OnlyCommentsAndBlanks", "\xEF\xBB\xBF# nothing yet\r\n\r\n  \n", {{0, Kind::NoPuzzle}}},
    {"SeveralFaultsOnOneLine", "cat\n", {{1, Kind::WordTooShort}, {1, Kind::NoCategory}}},
    {"WordAndCategoryBothBad",
     "\xE2\x82\xAC\xE2\x82\xAC " + std::string(50, 'x') + "\n",
     {{1, Kind::WordNotShown}, {1, Kind::WordTooShort}, {1, Kind::CategoryTooLong}}},
    {"LineNumbersCountCommentsBlanksAndCarriageReturns",
     "# list\r\n\r\napple Fruit\r\ncat Animals\r\n\r\nhorse\r\n",
     {{4, Kind::WordTooShort}, {6, Kind::NoCategory}}},
};

class BadPuzzleList : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadPuzzleList, NamesEachFaultAndItsLine) {
  const PuzzleListReading reading = readPuzzleList(GetParam().contents);
  EXPECT_FALSE(reading.good());
  std::vector<std::pair<int, Kind>> faults;
  for (const PuzzleListFault& fault : reading.faults) {
    faults.emplace_back(fault.line, fault.kind);
  }
  // The order counts too: by line, and within a line the word's faults before the category's.
  EXPECT_EQ(faults, GetParam().faults);
  // No row has more than three faults, far below the cap, so none may go uncounted into the rest.
  EXPECT_EQ(reading.unlistedFaultCount, 0U);
}

INSTANTIATE_TEST_SUITE_P(Files, BadPuzzleList, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The messages.

TEST(PuzzleListMessages, NameTheFileTheLineAndWhatIsWrong) {
  const std::string contents =
      "cat Animals\n"
      "elephantine Animals\n"
      "caf\xE2\x82\xACs Money\n"
      "apple Red\tFruit\n"
      "lemon\n"
      "apple " +
      std::string(41, 'c') +
      "\n"
      "appl\xE9 Fruit\n" +
      std::string(4097, 'x') + "\n";
  EXPECT_EQ(
      faultMessages("my list.txt", readPuzzleList(contents)),
      (std::vector<std::string>{
          "my list.txt:1: the word has 3 characters; a word has 5 to 10",
          "my list.txt:2: the word has 11 characters; a word has 5 to 10",
          "my list.txt:3: the word has a character the game cannot show: U+20AC \"\xE2\x82\xAC\"",
          "my list.txt:4: the category has a tab; tabs may stand only between the word and its "
          "category",
          "my list.txt:5: the word has no category after it",
          "my list.txt:6: the category has 41 characters; a category has at most 23, as many as "
          "the round's line holds",
          "my list.txt:7: the line is not UTF-8 text",
          "my list.txt:8: the line is longer than 4 KiB",
      }));
  EXPECT_EQ(faultMessages("wide.txt", readPuzzleList(std::string("\xFF\xFE"
                                                                 "a\0",
                                                                 4))),
            std::vector<std::string>{
                "wide.txt: the file is not UTF-8: it looks like UTF-16; save it as UTF-8"});
  EXPECT_EQ(faultMessages("old.txt", readPuzzleList("apple Fruit\r")),
            std::vector<std::string>{
                "old.txt: the lines end in carriage returns alone; save it with line feeds"});
  EXPECT_EQ(faultMessages("keys.txt", readPuzzleList("\xE2\x8C\x82\x61ppl Fruit\n")),
            std::vector<std::string>{"keys.txt:1: the word has a character that cannot be "
                                     "typed at the Letter prompt: U+2302 \"\xE2\x8C\x82\""});
  // A name is quoted as any outside text: short, and what does not print named.
  EXPECT_EQ(faultMessages("\x1b]0;title\x07" + std::string(300, 'n'), readPuzzleList("")),
            std::vector<std::string>{"<U+001B>]0;title<U+0007>" +
                                     std::string(kFileNameCharacters - 10, 'n') +
                                     "...: the file holds no puzzle"});
  EXPECT_EQ(faultMessages("empty.txt", readPuzzleList("# soon\n")),
            std::vector<std::string>{"empty.txt: the file holds no puzzle"});
  // One byte over the limit. The file holds no puzzle either, but its size is the only fault
  // named.
  EXPECT_EQ(
      faultMessages("big.txt", readPuzzleList(std::string(kLargestPuzzleListBytes + 1, '\n'))),
      std::vector<std::string>{"big.txt: the file is larger than 1 MiB"});
}

TEST(PuzzleListMessages, TwentyAtMostThenTheNumberOfTheRest) {
  // Twenty-five lines of one fault each, and good lines between them.
  const PuzzleListReading reading = readPuzzleList(repeated("cat Animals\napple Fruit\n", 25));
  const std::vector<std::string> messages = faultMessages("pets.txt", reading);
  // Fatal, because the indexing below needs the twenty messages; the extra one is the summary.
  ASSERT_EQ(messages.size(), kMostFaultMessages + 1);
  EXPECT_EQ(messages.front(), "pets.txt:1: the word has 3 characters; a word has 5 to 10");
  EXPECT_EQ(messages[kMostFaultMessages - 1],
            "pets.txt:39: the word has 3 characters; a word has 5 to 10");
  EXPECT_EQ(messages.back(), "pets.txt: and 5 more faults");

  // Each line is both too short and without a category: ten lines fill the cap of 20, and the
  // eleventh adds the 2 that are only counted.
  EXPECT_EQ(faultMessages("one.txt", readPuzzleList(repeated("cat\n", 10) + "dog\n")).back(),
            "one.txt: and 2 more faults");
}

TEST(PuzzleListMessages, AFileOfFaultsKeepsOnlyTheListedOnes) {
  // Two faults a line make 400000, of which 20 are stored and 399980 counted. At 400000 bytes the
  // file is still under the size limit, so its lines do get read.
  const PuzzleListReading reading = readPuzzleList(repeated("x\n", 200000));
  EXPECT_EQ(reading.faults.size(), kMostFaultMessages);
  EXPECT_EQ(reading.unlistedFaultCount, 2 * 200000 - kMostFaultMessages);
}

// ---- The puzzle a line makes.

TEST(PuzzleFromAnswer, CountsEachLetterOfTheWordAndLoadsLikeABuiltInPuzzle) {
  const PuzzleListReading reading = readPuzzleList("banana Fruit Salad\n");
  ASSERT_EQ(reading.puzzles.size(), 1U);
  const Puzzle& banana = reading.puzzles[0];
  // Each position holds the count of its own letter: b once, a three times, n twice. The positions
  // past the word are zero.
  EXPECT_EQ(banana.occurrences, (std::array<float, kPositionCount>{1, 3, 2, 3, 2, 3}));

  PuzzleState state;
  resetGameState(state);
  state.guessesLeft = 8;  // left alone by the load
  loadPuzzle(state, banana);
  PuzzleState expected;
  resetGameState(expected);
  expected.guessesLeft = 8;
  expected.letters = {"b", "a", "n", "a", "n", "a", "", "", "", ""};
  expected.occurrences = {1, 3, 2, 3, 2, 3, 0, 0, 0, 0};
  // The four positions past the six letters load as already revealed, with an empty letter and a
  // count of 0.
  expected.revealed = {false, false, false, false, false, false, true, true, true, true};
  expected.letterCount = 6;
  expected.category = "Fruit Salad";
  EXPECT_EQ(state, expected);
}

// puzzleFromAnswer takes an answer already in code page 437, so each byte is one cell. The t is no
// hex digit and so ends the escape before it.
TEST(PuzzleFromAnswer, CountsCodePage437CharactersOneCellEach) {
  // é (byte 130) five times and t three times.
  const Puzzle puzzle = puzzleFromAnswer("\x82t\x82\x82t\x82\x82t", "Summer");
  EXPECT_EQ(puzzle.occurrences, (std::array<float, kPositionCount>{5, 3, 5, 5, 3, 5, 5, 3}));
}

// A replay refuses a list whose digest differs from the saved one: any change a game could meet
// changes it, and reading the same puzzles again does not.
TEST(PuzzleListDigest, ChangesWithAnyPuzzleAndItsPlace) {
  const PuzzleList list{puzzleFromAnswer("banana", "Fruit"), puzzleFromAnswer("papaya", "Fruit")};
  const std::string digest = puzzleListDigest(list);
  // Pinned: the page computes it too, and the desktop replays the page's sessions.
  EXPECT_EQ(digest, "96d4c5a911d3705c");
  // A copy gives the same digest, so it depends on the contents and not on the object.
  EXPECT_EQ(puzzleListDigest(PuzzleList(list)), digest);
  // In turn: order swapped, entry dropped, entry repeated, category changed, answer changed. The
  // last row moves a letter across the border: "banan" + "aFruit" joins to the same text as
  // "banana" + "Fruit", so a digest of the bare joined text would miss it.
  const std::vector<PuzzleList> changed{
      {list[1], list[0]},
      {list[0]},
      {list[0], list[1], list[1]},
      {list[0], puzzleFromAnswer("papaya", "Fruits")},
      {list[0], puzzleFromAnswer("papayas", "Fruit")},
      {puzzleFromAnswer("banan", "aFruit"), list[1]},
  };
  for (std::size_t index = 0; index < changed.size(); ++index) {
    EXPECT_NE(puzzleListDigest(changed[index]), digest) << index;
  }
}

}  // namespace
}  // namespace grelvin
