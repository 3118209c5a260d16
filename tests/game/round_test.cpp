/*
 * Plays single rounds from hand-built puzzle records and checks the record, the screen and the
 * virtual time afterwards. Keys come from a script; a run stops when the script is used up at a
 * prompt or when its time limit is reached, and the screen and record can then be inspected as
 * they stood. Expected records start as copies of the initial one with only the intended changes,
 * so an unintended change to any compared field fails. Further tests call the guess rule and the
 * narration texts directly, without playing a round.
 */
#include "game/round.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/figure.h"
#include "platform/clock.h"
#include "support/pixel_checks.h"
#include "support/scripted_run.h"
#include "support/text_checks.h"

namespace grelvin {
namespace {

// How long one message stands: a one-second wait.
const double kMessageSeconds = ticksToSeconds(sleepTicks(1));

// A puzzle as a source leaves it: the answer, its counts, the positions after it shown.
PuzzleState makePuzzle(const std::vector<std::string>& answer, const std::string& category,
                       float allowance) {
  PuzzleState state;
  resetGameState(state);
  const int count = static_cast<int>(answer.size());
  for (int p = 1; p <= count; ++p) {
    state.letter(p) = answer[static_cast<std::size_t>(p - 1)];
  }
  // Counts how often each position's text occurs in the whole answer, itself included: "coffee"
  // gives 1, 1, 2, 2, 2, 2. The sums add to what the reset left, so the reset has to come first.
  for (int p = 1; p <= count; ++p) {
    for (int q = 1; q <= count; ++q) {
      state.occurrencesAt(p) += state.letter(q) == state.letter(p) ? 1.0F : 0.0F;
    }
  }
  // Only the answer's own positions are left to reveal; otherwise a short word would keep hidden
  // positions that no guess can match.
  for (int p = count + 1; p <= kPositionCount; ++p) {
    state.isRevealed(p) = true;
  }
  state.letterCount = static_cast<float>(count);
  state.category = category;
  // The allowance field is left as reset, because the round itself derives it from the guesses
  // left when it starts.
  state.guessesLeft = allowance;
  return state;
}

// One string per position, since a position can hold several characters or none. Here f stands at
// 3 and 4, and e at 5 and 6.
const std::vector<std::string> kCoffee{"c", "o", "f", "f", "e", "e"};
const std::vector<std::string> kKleenex{"k", "l", "e", "e", "n", "e", "x"};

// The letter row as it should read with these positions shown.
std::string letterRow(const PuzzleState& state) {
  std::string row(kTextColumns, ' ');
  for (int p = 1; p <= kPositionCount; ++p) {
    if (state.isRevealed(p)) {
      // Position 1 goes to index 14, so the two f's of "coffee" land at 16 and 17. A text such as
      // "ab" also covers the next position's column, and an empty one changes nothing.
      row.replace(static_cast<std::size_t>(13 + p), state.letter(p).size(), state.letter(p));
    }
  }
  return trimmed(row);
}

// Plays the round in the four-colour mode the title screen leaves; returns how the run ended
// (0 when it stopped at a prompt or at its time) and sets `outcome` when the round ended.
std::optional<int> play(ScriptedRun& run, PuzzleState& state,
                        std::optional<RoundOutcome>* outcome = nullptr) {
  run.services.setMode(ScreenMode::Cga4);
  return run.runScreen([&] {
    const RoundOutcome result = playRound(run.services, state);
    // Reached only when the round returns. If the run stops at a prompt or at its time limit, the
    // caller's outcome stays empty.
    if (outcome != nullptr) {
      *outcome = result;
    }
  });
}

struct GuessCase {
  const char* name;
  std::vector<std::string> answer;
  const char* script;  // the guesses; the last one's message is checked
  // The number of entries in the script, refused ones included, as each entry shows a message for
  // the full message time.
  int guesses;
  const char* message;
  std::vector<int> shownAfter;  // answer positions shown once the last guess is done
  float guessesLeftAfter;
  float wrongGuessesAfter;
};

// Guesses are compared as whole texts: "ff" matches no position of "coffee", while "ab" matches a
// position that holds "ab". Each case starts with 7 guesses left, so 6 afterwards means one miss.
const std::vector<GuessCase> kGuessCases{
    {"Hit", kCoffee, "f{Enter}", 1, "There is 2 f's", {3, 4}, 7, 0},
    {"RepeatedHitCostsNothing", kCoffee, "f{Enter}f{Enter}", 2, "There is 2 f's", {3, 4}, 7, 0},
    {"Miss", kCoffee, "z{Enter}", 1, "Sorry there are no z's", {}, 6, 1},
    {"UpperCaseIsAMiss", kCoffee, "F{Enter}", 1, "Sorry there are no F's", {}, 6, 1},
    {"SeveralCharactersAreAMiss", kCoffee, "ff{Enter}", 1, "Sorry there are no ff's", {}, 6, 1},
    {"SeveralCharactersHitTheirPosition",
     {"ab", "c", "d", "e", "f"},
     "ab{Enter}",
     1,
     "There is 1 ab's",
     {1},
     7,
     0},
    {"BlanksAroundAGuessDoNotCount", kCoffee, "  o {Enter}", 1, "There is 1 o's", {2}, 7, 0},
    {"EmptyEntryIsRefused", kCoffee, "{Enter}", 1, "Guess a letter...", {}, 7, 0},
    {"ThreeTimesLetterShowsAtOnce", kKleenex, "e{Enter}", 1, "There is 3 e's", {3, 4, 6}, 7, 0},
};

class RoundGuess : public testing::TestWithParam<GuessCase> {};

TEST_P(RoundGuess, ShowsItsMessageThenTheNextTurn) {
  const GuessCase& guess = GetParam();
  {
    // Stopped while the last message stands, on row 21 under the entry.
    PuzzleState state = makePuzzle(guess.answer, "Things", 7);
    // The limit falls halfway through the last message: 0.5 message times for one guess, 1.5 for
    // two. By then the earlier messages are over and the last one is still on the screen.
    ScriptedRun run(guess.script, (guess.guesses - 1) * kMessageSeconds + kMessageSeconds / 2);
    play(run, state);
    EXPECT_EQ(trimmed(run.services.display().textRow(21)), guess.message);
  }
  // A new record and a new run, because the stopped round above has already changed its own
  // record.
  PuzzleState state = makePuzzle(guess.answer, "Things", 7);
  const PuzzleState before = state;
  ScriptedRun run(guess.script);
  EXPECT_EQ(play(run, state), 0);  // at the next prompt
  PuzzleState expected = before;
  // The copy was taken before the round derived its allowance, so the 7 has to be added by hand.
  expected.guessAllowance = 7;
  expected.guessesLeft = guess.guessesLeftAfter;
  expected.wrongGuesses = guess.wrongGuessesAfter;
  for (const int p : guess.shownAfter) {
    expected.isRevealed(p) = true;
  }
  EXPECT_EQ(state, expected);
  EXPECT_EQ(trimmed(run.services.display().textRow(4)), letterRow(expected));
  EXPECT_EQ(trimmed(run.services.display().textRow(21)), "");
  // Messages are the only thing that takes time; drawing, typing and the prompt add none.
  EXPECT_DOUBLE_EQ(run.nowSeconds(), guess.guesses * kMessageSeconds);
}

INSTANTIATE_TEST_SUITE_P(Round, RoundGuess, testing::ValuesIn(kGuessCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Round, TurnShowsStatusLinesLettersAndPromptUnderTheFigure) {
  PuzzleState state = makePuzzle(kCoffee, "Drinks", 7);
  // The final o has no Enter, so it is echoed after the prompt but not judged, and the record
  // still shows one miss and one hit.
  ScriptedRun run("z{Enter}f{Enter}o");
  EXPECT_EQ(play(run, state), 0);
  const Display& display = run.services.display();
  const std::vector<std::string> expectedRows{"",
                                              "",
                                              "",
                                              "                ff",
                                              "",
                                              "",
                                              "",
                                              "",
                                              "",
                                              "",
                                              "",
                                              "",
                                              "There are 6 letters in the puzzle.",
                                              "The Category is: Drinks",
                                              "You have 6 guesses left.",
                                              "",
                                              "",
                                              "",
                                              "",
                                              "Letter:  o",
                                              "",
                                              "",
                                              "",
                                              "",
                                              ""};
  for (int row = 1; row <= kTextRows; ++row) {
    EXPECT_EQ(trimmed(display.textRow(row)), expectedRows[static_cast<std::size_t>(row - 1)])
        << "row " << row;
  }
  // The picture above the status lines is this turn's stage: the head after one miss of seven.
  ScriptedRun picture("");
  drawGallowsAndFigure(picture.services, 7, 1);
  // Leaves out the text: with 8 by 8 pixel characters the shown letters start at x = 128 and the
  // status lines at y = 96. The figure and gallows, which reach x = 82 and y = 70, fit inside.
  const PixelBox figureArea{0, 0, 100, 90};
  EXPECT_EQ(litPixels(display, figureArea), litPixels(picture.services.display(), figureArea));
}

TEST(Round, LastMissEndsLostOnTheCompleteFigureWithNoText) {
  PuzzleState state = makePuzzle(kCoffee, "Drinks", 5);
  // a, b, d, g and h are the five misses and c is a hit. The keys for i and j, two each with their
  // Enter, must stay unread.
  ScriptedRun run("a{Enter}b{Enter}c{Enter}d{Enter}g{Enter}h{Enter}i{Enter}j{Enter}");
  std::optional<RoundOutcome> outcome;
  EXPECT_EQ(play(run, state, &outcome), std::nullopt);
  EXPECT_EQ(outcome, RoundOutcome::Lost);
  EXPECT_EQ(state.guessesLeft, 0);
  EXPECT_EQ(state.wrongGuesses, 5);
  EXPECT_TRUE(state.isRevealed(1));       // c was a hit on the way
  EXPECT_EQ(run.backend.keysLeft(), 4U);  // the turn after the fifth miss asks nothing
  ScriptedRun picture("");
  drawGallowsAndFigure(picture.services, 5, 5);
  // Compares the whole screen, so any text left or printed after the last miss would show up as
  // extra lit pixels.
  EXPECT_EQ(litPixels(run.services.display()), litPixels(picture.services.display()));
}

TEST(Round, LastHitEndsWonWithoutPrintingTheAnswer) {
  PuzzleState state = makePuzzle({"z", "e", "l", "d", "a"}, "Video Game Series", 6);
  // One miss and then the five letters, which leaves 5 of 6 guesses and the picture for a single
  // wrong guess.
  ScriptedRun run("x{Enter}z{Enter}e{Enter}l{Enter}d{Enter}a{Enter}");
  std::optional<RoundOutcome> outcome;
  EXPECT_EQ(play(run, state, &outcome), std::nullopt);
  EXPECT_EQ(outcome, RoundOutcome::Won);
  EXPECT_EQ(state.guessesLeft, 5);
  EXPECT_EQ(state.guessAllowance, 6);
  ScriptedRun picture("");
  drawGallowsAndFigure(picture.services, 6, 1);
  // The full screen must equal the bare picture, so even the letter row must be gone when the
  // round returns.
  EXPECT_EQ(litPixels(run.services.display()), litPixels(picture.services.display()));
}

TEST(Round, LongCategoryStartsOnTheNextRowUnderTheGuessesLine) {
  PuzzleState state = makePuzzle(kCoffee, "Abcdefghijklmnopqrstuvwxyz", 7);
  ScriptedRun run("");
  play(run, state);
  EXPECT_EQ(trimmed(run.services.display().textRow(14)), "The Category is:");
  // The label and 26 letters do not fit in the 40 columns, so the category moves to row 15. The 24
  // characters of the guesses line then overwrite a to x, and yz stays visible.
  EXPECT_EQ(trimmed(run.services.display().textRow(15)), "You have 7 guesses left.yz");
}

TEST(Round, AllowanceIsTakenOnlyFromAWholeFiveToTen) {
  const struct {
    float guessesLeft;
    float allowance;
  } cases[] = {{5, 5}, {10, 10}, {6.5F, 0}, {11, 0}, {4, 0}};
  for (const auto& c : cases) {
    PuzzleState state = makePuzzle(kCoffee, "Drinks", c.guessesLeft);
    // Without keys the round stops at its first prompt, after the allowance has been taken and
    // before a guess can change the count.
    ScriptedRun run("");
    play(run, state);
    EXPECT_EQ(state.guessAllowance, c.allowance) << "guesses left " << c.guessesLeft;
  }
}

// The rule alone, no screen: what a guess does to the record and what is reported.
TEST(GuessRule, EvaluatesAGuessAgainstTheRecord) {
  PuzzleState coffee = makePuzzle(kCoffee, "Drinks", 7);
  PuzzleState storedCount = coffee;
  // Position 5 is the first e, and the count is taken from the first match. Reporting 9 proves
  // that it is read from the record and not counted again.
  storedCount.occurrencesAt(5) = 9;  // the stored count is reported, whatever the answer holds
  PuzzleState tenLetters = makePuzzle({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}, "", 7);
  const struct {
    const char* name;
    // A reference to one of the records above, so those must outlive the table and stay unchanged;
    // the rule returns its new state separately instead of editing its input.
    const PuzzleState& before;
    std::string guess;
    GuessResult result;
    // The first matching position, counted from 1, or 0 when nothing matched.
    int position;
    float reportedCount;
    std::vector<int> shownAfter;
    float guessesLeftAfter;
  } cases[] = {
      {"hit shows the first match and later ones", coffee, "f", GuessResult::Hit, 3, 2, {3, 4}, 7},
      {"stored count reported", storedCount, "e", GuessResult::Hit, 5, 9, {5, 6}, 7},
      {"hit on the last position", tenLetters, "j", GuessResult::Hit, 10, 1, {10}, 7},
      {"miss costs a guess", coffee, "z", GuessResult::Miss, 0, 0, {}, 6},
      {"upper case is a miss", coffee, "F", GuessResult::Miss, 0, 0, {}, 6},
      {"empty guess changes nothing", coffee, "", GuessResult::Empty, 0, 0, {}, 7},
  };
  for (const auto& c : cases) {
    const GuessOutcome outcome = evaluateGuess(c.before, c.guess);
    EXPECT_EQ(outcome.result, c.result) << c.name;
    EXPECT_EQ(outcome.position, c.position) << c.name;
    EXPECT_EQ(outcome.reportedCount, c.reportedCount) << c.name;
    PuzzleState expected = c.before;
    for (const int p : c.shownAfter) {
      expected.isRevealed(p) = true;
    }
    expected.guessesLeft = c.guessesLeftAfter;
    // Only a miss raises the wrong guesses; an empty guess changes neither this count nor the
    // guesses left.
    expected.wrongGuesses = c.before.wrongGuesses + (c.result == GuessResult::Miss ? 1.0F : 0.0F);
    EXPECT_EQ(outcome.after, expected) << c.name;
  }
  // A repeated hit finds the same position again and costs nothing.
  const GuessOutcome first = evaluateGuess(coffee, "o");
  const GuessOutcome again = evaluateGuess(first.after, "o");
  EXPECT_EQ(again.result, GuessResult::Hit);
  EXPECT_EQ(again.after, first.after);
}

TEST(Round, RevealLaterMatchesShowsOnlyLaterPositionsWithTheSameText) {
  PuzzleState state = makePuzzle(kKleenex, "Tissues", 7);
  // The e's of "kleenex" stand at 3, 4 and 6. Starting from 4 shows only 6: the earlier e at 3 and
  // position 4 itself stay hidden, so marking the found position is up to the caller.
  revealLaterMatches(state, 4);
  PuzzleState expected = makePuzzle(kKleenex, "Tissues", 7);
  expected.isRevealed(6) = true;
  EXPECT_EQ(state, expected);
}

// The narration of a turn names each position of the answer and each part of the figure shown.
TEST(RoundNarration, NamesTheShownLettersAndTheFigureParts) {
  PuzzleState coffee = makePuzzle(kCoffee, "Drinks", 7);
  coffee.isRevealed(1) = true;
  coffee.isRevealed(3) = true;
  coffee.isRevealed(4) = true;
  // Six items for six letters: the positions after the answer are marked as shown, yet the line
  // does not name them.
  EXPECT_EQ(puzzleNarration(coffee), "Puzzle: c, blank, f, f, blank, blank.");
  // An empty position still counts as one of the five and is read as a blank, so the number of
  // items matches the letter count.
  PuzzleState withEmptyPosition = makePuzzle({"a", "", "b", "c", "d"}, "Gaps", 5);
  EXPECT_EQ(puzzleNarration(withEmptyPosition), "Puzzle: blank, blank, blank, blank, blank.");

  struct FigureCase {
    float allowance;
    float wrongGuesses;
    const char* expected;
  };
  // The parts follow the same stages as the picture. At allowance 7 the right arm appears with the
  // fourth miss and the right hand with the fifth, so four misses name five parts. At allowance 5
  // the first miss brings both head and body.
  for (const FigureCase& test : {
           FigureCase{7, 0, "Figure: none yet."},
           FigureCase{5, 1, "Figure: head, body."},
           FigureCase{7, 4, "Figure: head, body, left arm, left hand, right arm."},
           FigureCase{10, 10,
                      "Figure: head, body, left arm, left hand, right arm, right hand, left leg, "
                      "left foot, right leg, right foot."},
           FigureCase{6.5F, 3, "Figure: none yet."},
       }) {
    EXPECT_EQ(figureNarration(test.allowance, test.wrongGuesses), test.expected)
        << test.allowance << " " << test.wrongGuesses;
  }
}

}  // namespace
}  // namespace grelvin
