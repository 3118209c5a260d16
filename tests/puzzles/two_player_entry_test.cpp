/*
 * Drives the puzzle setter's half of a two-player game, from the directions screen to the
 * allowance question, by feeding scripted keys to enterTwoPlayerPuzzle and checking the text rows,
 * the PuzzleState and the run's clock. A test usually builds a key script, starts from a reset
 * state and runs the entry through runScreen, which yields true when the entry is still waiting as
 * the script or time limit runs out and false when it has returned. Assertions on the screen
 * therefore describe the question at which the script stopped. The last cases skip the screen and
 * call countOccurrences directly.
 */
#include "puzzles/two_player_entry.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "support/scripted_run.h"

namespace grelvin {
namespace {

constexpr std::string_view kHeading = "Type in 1 letter then hit enter...";
constexpr std::string_view kLengthPrompt = "Amount of Letters In Word (5 - 10):  ";
constexpr std::string_view kAllowancePrompt = "Input Amount of Guesses (5-10):  ";
constexpr std::string_view kConfirmationPrompt = "Is this correct? (yes/no):  ";
constexpr std::string_view kRefusal = "INVALID...Start Over";
// Holds std::string rather than views because the tests append the typed letter with +. The prompt
// for letter k is at index k - 1.
const std::array<std::string, 10> kLetterPrompts = {
    "Input 1st letter:  ", "Input 2nd letter:  ",  "Input 3rd letter:  ", "Input 4th letter:  ",
    "Input 5th letter:  ", "Input 6th letter:  ",  "Input 7th letter:  ", "Input 8th letter:  ",
    "Input 9th letter:  ", "Input 10th letter:  ",
};

// A row as printed, padded to the 40 columns of the grid.
std::string fullRow(std::string_view text) {
  // resize also cuts: a text longer than 40 characters would lose its tail here, so expected texts
  // must fit in one row.
  std::string row(text);
  row.resize(kTextColumns, ' ');
  return row;
}

std::string rowAt(const ScriptedRun& run, int row) {
  return run.services.display().textRow(row);
}

// Each text typed and ended with Enter.
std::string typed(const std::vector<std::string>& entries) {
  // Entries go into the script as they are, and an empty entry becomes a bare {Enter}, which is
  // how the tests answer a question with nothing.
  std::string script;
  for (const std::string& entry : entries) {
    script += entry + "{Enter}";
  }
  return script;
}

// A new record for each run, so that nothing set by one case can satisfy the checks of another.
PuzzleState resetState() {
  PuzzleState state;
  resetGameState(state);
  return state;
}

// The directions key, then a five-letter word confirmed and a category: the allowance comes next.
const std::string kUpToAllowance =
    "{Space}" + typed({"5", "w", "o", "r", "d", "s", "yes", "things"});

// The nominal 2 s is taken through ticks and back instead of being written as 2.0, so the expected
// wait includes whatever the tick conversion does to it.
const double kRefusalWaitSeconds = ticksToSeconds(sleepTicks(2));

// With no keys at all the entry stays at its first wait, which leaves the directions on the
// display. The 14 lines, 8 blank rows and the prompt on row 23 are checked separately, so a
// shifted or extra line is reported by its row.
TEST(TwoPlayerEntry, DirectionsScreenInFourColourMode) {
  ScriptedRun run("");
  PuzzleState state = resetState();
  ASSERT_TRUE(run.runScreen([&] { enterTwoPlayerPuzzle(run.services, state); }));
  const std::array<std::string_view, 14> lines = {
      "Directions:",
      "You need 2 people to play this game.",
      "The first person will continue from",
      "this screen and fill out all the",
      "needed info such as the puzzle answer,",
      "number of letters, number of guesses,",
      "etc.  When you reach the title screen",
      "with the Title up top and Grel Vin in",
      "center the second person will proceed",
      "to hit any key and then play the game.",
      "The rules are simple..solve the puzzle",
      "before you run out of guesses in order",
      "to save grel vin's life. Please keep",
      "everything in lower case. Good Luck!",
  };
  EXPECT_EQ(run.services.display().mode(), ScreenMode::Cga4);
  for (int row = 1; row <= 14; ++row) {
    EXPECT_EQ(rowAt(run, row), fullRow(lines[static_cast<std::size_t>(row - 1)])) << "row " << row;
  }
  for (int row = 15; row <= 22; ++row) {
    EXPECT_EQ(rowAt(run, row), fullRow("")) << "row " << row;
  }
  EXPECT_EQ(rowAt(run, 23), fullRow("Press Any Key To Continue.."));
}

// One typed count and its verdict, shared by the length and allowance suites because both
// questions take the same range.
struct CountEntry {
  const char* name;
  std::string typed;
  bool accepted;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CountEntry; without it a failure would show the parameter as raw bytes.
void PrintTo(const CountEntry& entry, std::ostream* out) {
  *out << '"' << entry.typed << '"' << (entry.accepted ? " accepted" : " refused");
}

class LengthEntry : public ::testing::TestWithParam<CountEntry> {};

// A refused length waits 2 s and asks again on a cleared screen; 6 is typed then.
TEST_P(LengthEntry, AcceptsWholeNumbersFiveToTen) {
  const CountEntry& entry = GetParam();
  // The extra 6 is added only after a refusal; after an accepted count it would be taken as the
  // first letter.
  ScriptedRun run("{Space}" + typed({entry.typed}) + (entry.accepted ? "" : typed({"6"})));
  PuzzleState state = resetState();
  ASSERT_TRUE(run.runScreen([&] { enterTwoPlayerPuzzle(run.services, state); }));
  // stof runs only for accepted entries, which matters because it throws on the empty text.
  EXPECT_EQ(state.letterCount, entry.accepted ? std::stof(entry.typed) : 6.0f);
  EXPECT_EQ(rowAt(run, 1), fullRow(kHeading));
  // Typing takes no time in the script, so the clock shows whether a refusal happened. It is also
  // what exposes a 6.5 cut down to 6: the letter count would equal that of the retry, but the time
  // would still be 0.
  EXPECT_DOUBLE_EQ(run.nowSeconds(), entry.accepted ? 0.0 : kRefusalWaitSeconds);
}

class AllowanceEntry : public ::testing::TestWithParam<CountEntry> {};

// A refused allowance leaves everything on the screen and asks again below the message; 7 is
// typed then.
TEST_P(AllowanceEntry, AcceptsWholeNumbersFiveToTen) {
  const CountEntry& entry = GetParam();
  ScriptedRun run(kUpToAllowance + typed({entry.typed}) + (entry.accepted ? "" : typed({"7"})));
  PuzzleState state = resetState();
  // The allowance is the last question, so here the entry returns instead of waiting.
  ASSERT_FALSE(run.runScreen([&] { enterTwoPlayerPuzzle(run.services, state); }));
  EXPECT_EQ(rowAt(run, 1), fullRow(std::string(kAllowancePrompt) + entry.typed));
  if (entry.accepted) {
    EXPECT_EQ(state.guessesLeft, std::stof(entry.typed));
    // Row 10 is where a refusal would appear, so a blank row confirms that the first answer was
    // taken.
    EXPECT_EQ(rowAt(run, 10), fullRow(""));
    EXPECT_EQ(run.nowSeconds(), 0.0);
  } else {
    EXPECT_EQ(state.guessesLeft, 7.0f);
    // Nine spaces put the message at column 10.
    EXPECT_EQ(rowAt(run, 10), fullRow(std::string(9, ' ') + std::string(kRefusal)));
    EXPECT_EQ(rowAt(run, 11), fullRow(std::string(kAllowancePrompt) + "7"));
    EXPECT_DOUBLE_EQ(run.nowSeconds(), kRefusalWaitSeconds);
  }
  // The category survives a refused allowance, as only the allowance is asked again.
  EXPECT_EQ(state.category, "things");
}

// 5 and 10 are the accepted ends of the range, with 4 and 11 just outside. The fractions lie
// inside the range and are refused only for not being whole.
const auto kCountEntries = ::testing::Values(
    CountEntry{"Five", "5", true}, CountEntry{"Ten", "10", true}, CountEntry{"Four", "4", false},
    CountEntry{"Eleven", "11", false}, CountEntry{"Zero", "0", false},
    CountEntry{"Empty", "", false}, CountEntry{"Negative", "-3", false},
    CountEntry{"SevenAndAHalf", "7.5", false}, CountEntry{"SixAndAHalf", "6.5", false});
// Test names may hold only letters, digits and underscores and must be unique in a suite, so
// entries such as -3 or 7.5 need a spelled-out name.
std::string countEntryName(const ::testing::TestParamInfo<CountEntry>& info) {
  return info.param.name;
}
INSTANTIATE_TEST_SUITE_P(Entries, LengthEntry, kCountEntries, countEntryName);
INSTANTIATE_TEST_SUITE_P(Entries, AllowanceEntry, kCountEntries, countEntryName);

TEST(TwoPlayerEntry, RefusedLengthShowsMessageAtRowTenColumnTenDuringTheWait) {
  // The limit of 1 s stops the run halfway through the 2 s wait. Without it the run would go on to
  // the cleared screen and the message would be gone.
  ScriptedRun run("{Space}" + typed({"11"}), /*untilSeconds=*/1.0);
  PuzzleState state = resetState();
  ASSERT_TRUE(run.runScreen([&] { enterTwoPlayerPuzzle(run.services, state); }));
  EXPECT_EQ(rowAt(run, 1), fullRow(std::string(kLengthPrompt) + "11"));
  EXPECT_EQ(rowAt(run, 10), fullRow(std::string(9, ' ') + std::string(kRefusal)));
}

class LetterPrompts : public ::testing::TestWithParam<int> {};

// Five letters get an empty line under the heading; six to ten start right below it.
TEST_P(LetterPrompts, FollowTheHeadingAndShowTheWord) {
  const int letterCount = GetParam();
  const std::string word = std::string("abcdefghij").substr(0, letterCount);
  std::vector<std::string> entries = {std::to_string(letterCount)};
  for (const char letter : word) {
    entries.emplace_back(1, letter);
  }
  // The script ends after the last letter, so the run stops at the unanswered confirmation.
  ScriptedRun run("{Space}" + typed(entries));
  PuzzleState state = resetState();
  ASSERT_TRUE(run.runScreen([&] { enterTwoPlayerPuzzle(run.services, state); }));

  const int firstPromptRow = letterCount == 5 ? 3 : 2;
  EXPECT_EQ(rowAt(run, 1), fullRow(kHeading));
  EXPECT_EQ(rowAt(run, 2), fullRow(letterCount == 5 ? "" : kLetterPrompts[0] + "a"));
  for (int k = 1; k <= letterCount; ++k) {
    EXPECT_EQ(rowAt(run, firstPromptRow + k - 1),
              fullRow(kLetterPrompts[static_cast<std::size_t>(k - 1)] +
                      word[static_cast<std::size_t>(k - 1)]))
        << "letter " << k;
  }
  // Five letters use rows 3 to 7 and six use rows 2 to 7, so both put the puzzle on row 8. Ten
  // letters use rows 2 to 11 and put it on row 12.
  EXPECT_EQ(rowAt(run, firstPromptRow + letterCount), fullRow("The puzzle is: " + word));
  EXPECT_EQ(rowAt(run, firstPromptRow + letterCount + 1), fullRow(kConfirmationPrompt));
  for (int position = 1; position <= kPositionCount; ++position) {
    // The condition also guards substr, which throws when the start lies beyond the end of the
    // word, as for position 10 of a five-letter word.
    EXPECT_EQ(state.letter(position), position <= letterCount ? word.substr(position - 1, 1) : "");
    // Positions past the end of the word already count as revealed: with 5 letters these are 6 to
    // 10.
    EXPECT_EQ(state.isRevealed(position), position > letterCount) << "position " << position;
  }
}

// The end of Range is exclusive, so this runs the lengths 5 to 10.
INSTANTIATE_TEST_SUITE_P(Lengths, LetterPrompts, ::testing::Range(5, 11),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "Letters";
                         });

TEST(TwoPlayerEntry, PuzzleShownAsTheTypedTextsJoined) {
  // The length counts answers, not characters: five answers, one of them empty, give the six
  // characters of "coffeE". The capital E is kept as typed.
  ScriptedRun run("{Space}" + typed({"5", "co", "ff", "", "e", "E"}));
  PuzzleState state = resetState();
  ASSERT_TRUE(run.runScreen([&] { enterTwoPlayerPuzzle(run.services, state); }));
  EXPECT_EQ(rowAt(run, 8), fullRow("The puzzle is: coffeE"));
  EXPECT_EQ(state.letters,
            (std::array<std::string, 10>{"co", "ff", "", "e", "E", "", "", "", "", ""}));
}

TEST(TwoPlayerEntry, NoAsksAllLettersAgainOnAClearedScreen) {
  // "u" follows "no" directly, because the length is not asked again and stays 6.
  ScriptedRun run("{Space}" +
                  typed({"6", "a", "b", "c", "d", "e", "f", "no", "u", "v", "w", "x", "y", "z"}));
  PuzzleState state = resetState();
  ASSERT_TRUE(run.runScreen([&] { enterTwoPlayerPuzzle(run.services, state); }));
  EXPECT_EQ(rowAt(run, 1), fullRow(kHeading));
  EXPECT_EQ(rowAt(run, 2), fullRow(kLetterPrompts[0] + "u"));
  EXPECT_EQ(rowAt(run, 7), fullRow(kLetterPrompts[5] + "z"));
  EXPECT_EQ(rowAt(run, 8), fullRow("The puzzle is: uvwxyz"));
  EXPECT_EQ(rowAt(run, 9), fullRow(kConfirmationPrompt));
  EXPECT_EQ(state.letterCount, 6.0f);
  EXPECT_EQ(state.letter(1), "u");
  EXPECT_EQ(state.letter(6), "z");
}

class UnexpectedAnswer : public ::testing::TestWithParam<std::string> {};

// Six letters leave the confirmation on row 9. The message and the repeated question follow below
// it, and the puzzle stays in view.
TEST_P(UnexpectedAnswer, IsRefusedAndAskedAgainOnTheNextLine) {
  ScriptedRun run("{Space}" + typed({"6", "a", "b", "c", "d", "e", "f", GetParam()}));
  PuzzleState state = resetState();
  ASSERT_TRUE(run.runScreen([&] { enterTwoPlayerPuzzle(run.services, state); }));
  EXPECT_EQ(rowAt(run, 8), fullRow("The puzzle is: abcdef"));
  EXPECT_EQ(rowAt(run, 9), fullRow(std::string(kConfirmationPrompt) + GetParam()));
  EXPECT_EQ(rowAt(run, 10), fullRow("INVALID...TRY AGAIN"));
  EXPECT_EQ(rowAt(run, 11), fullRow(kConfirmationPrompt));
}

// Answers must match in case and in full, so "Yes" and "yess" are both refused. Each answer
// doubles as its test name, which rules out an empty one or one with punctuation here.
INSTANTIATE_TEST_SUITE_P(Answers, UnexpectedAnswer,
                         ::testing::Values("Yes", "YES", "Y", "No", "N", "yess", "ok"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

TEST(TwoPlayerEntry, YesAsksForTheCategoryOnRowThree) {
  // The short "y" is accepted just like "yes".
  ScriptedRun run("{Space}" + typed({"6", "a", "b", "c", "d", "e", "f", "y"}));
  PuzzleState state = resetState();
  ASSERT_TRUE(run.runScreen([&] { enterTwoPlayerPuzzle(run.services, state); }));
  EXPECT_EQ(rowAt(run, 1), fullRow("Keep below 20 characters...."));
  EXPECT_EQ(rowAt(run, 2), fullRow(""));
  EXPECT_EQ(rowAt(run, 3), fullRow("Input Category:  "));
}

// The setter's part of the two-player road: "coffee", a long category, allowance 7.
TEST(TwoPlayerEntry, CoffeeFillsThePuzzleRecord) {
  // At 26 characters this exceeds the limit named on the screen, yet it is expected to be stored
  // whole.
  const std::string category = "hot drinks served in a cup";
  ScriptedRun run("{Space}" + typed({"6", "c", "o", "f", "f", "e", "e", "yes", category, "7"}));
  PuzzleState state = resetState();
  ASSERT_FALSE(run.runScreen([&] { enterTwoPlayerPuzzle(run.services, state); }));

  // Starting from a reset state and comparing whole records also catches a change to a field that
  // the entry should leave alone.
  PuzzleState expected = resetState();
  expected.letters = {"c", "o", "f", "f", "e", "e", "", "", "", ""};
  expected.revealed = {false, false, false, false, false, false, true, true, true, true};
  // Each position holds the number of positions with the same text: c and o 1, both f and both e
  // 2, and the four empty ones 4.
  expected.occurrences = {1, 1, 2, 2, 2, 2, 4, 4, 4, 4};
  expected.letterCount = 6;
  expected.category = category;
  expected.guessesLeft = 7;
  EXPECT_EQ(state, expected);
  EXPECT_EQ(rowAt(run, 1), fullRow(std::string(kAllowancePrompt) + "7"));
}

TEST(TwoPlayerEntry, TenLettersMarkNoPositionShown) {
  ScriptedRun run("{Space}" + typed({"10", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "yes",
                                     "letters", "10"}));
  PuzzleState state = resetState();
  ASSERT_FALSE(run.runScreen([&] { enterTwoPlayerPuzzle(run.services, state); }));
  // A value-initialised array is all false: a ten-letter word leaves no unused position to reveal.
  EXPECT_EQ(state.revealed, (std::array<bool, 10>{}));
  EXPECT_EQ(state.letterCount, 10.0f);
  EXPECT_EQ(state.guessesLeft, 10.0f);
}

struct OccurrenceCase {
  const char* name;
  std::array<std::string, 10> letters;
  std::array<float, 10> occurrences;
};

class CountsOccurrences : public ::testing::TestWithParam<OccurrenceCase> {};

// Only the letters are set and the letter count stays as reset, so the expected numbers cover all
// ten positions whatever the word's length.
TEST_P(CountsOccurrences, OverAllTenPositions) {
  PuzzleState state = resetState();
  state.letters = GetParam().letters;
  countOccurrences(state);
  EXPECT_EQ(state.occurrences, GetParam().occurrences);
}

// TwoApart pairs positions 5 and 10, so equal texts need not be neighbours and the last position
// is included. In WholeTextsExactly "ab" does not count towards "a", "A" stands alone with 1, and
// the five empty texts count each other as 5.
INSTANTIATE_TEST_SUITE_P(
    Words, CountsOccurrences,
    ::testing::Values(OccurrenceCase{"Coffee",
                                     {"c", "o", "f", "f", "e", "e", "", "", "", ""},
                                     {1, 1, 2, 2, 2, 2, 4, 4, 4, 4}},
                      OccurrenceCase{"TwoApart",
                                     {"a", "b", "c", "d", "x", "f", "g", "h", "i", "x"},
                                     {1, 1, 1, 1, 2, 1, 1, 1, 1, 2}},
                      OccurrenceCase{"ThreeAtTheEnd",
                                     {"a", "b", "c", "d", "e", "f", "g", "z", "z", "z"},
                                     {1, 1, 1, 1, 1, 1, 1, 3, 3, 3}},
                      // Texts are compared whole and exactly.
                      OccurrenceCase{"WholeTextsExactly",
                                     {"ab", "a", "A", "a", "ab", "", "", "", "", ""},
                                     {2, 2, 1, 2, 2, 5, 5, 5, 5, 5}}),
    [](const ::testing::TestParamInfo<OccurrenceCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace grelvin
