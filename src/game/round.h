#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "game/puzzle_state.h"
#include "platform/screen_mode.h"
#include "platform/services.h"

namespace grelvin {

// The round's second status line: the label, then the category, on one row of the text grid; a
// longer category would not fit behind the label (it would start on the next row, under the
// guesses line), so every source of puzzles keeps its categories to what fits.
inline constexpr std::string_view kCategoryLabel = "The Category is: ";
inline constexpr std::size_t kLongestShownCategory = kTextColumns - kCategoryLabel.size();

// Whether a category (code page 437, one cell a character) fits behind its label.
inline bool categoryFitsStatusLine(std::string_view cp437Category) {
  return cp437Category.size() <= kLongestShownCategory;
}

enum class RoundOutcome { Won, Lost };

// Plays one round on the puzzle a source has filled in: every turn redraws the screen from the
// record, asks for one guess and evaluates it, until every position is shown or no guess is left.
RoundOutcome playRound(Services& services, PuzzleState& state);

enum class GuessResult { Empty, Hit, Miss };

// What one guess does to the record, and what the round reports for it.
struct GuessOutcome {
  GuessResult result = GuessResult::Empty;
  // A hit: the lowest position whose text is exactly the guess, and its stored count.
  int position = 0;
  float reportedCount = 0;
  // The record after the guess: a hit shows that position and every later one with the same
  // text (a repeated hit costs nothing); a miss costs one guess.
  PuzzleState after;
};

// The guess rule alone: neither draws nor waits.
GuessOutcome evaluateGuess(const PuzzleState& state, const std::string& guess);

// The narration of a turn's letter row and figure: "Puzzle: c, blank, f, f, blank, blank." (each
// position of the answer, its text when shown) and "Figure: head, body." or "Figure: none yet.".
std::string puzzleNarration(const PuzzleState& state);
std::string figureNarration(float guessAllowance, float wrongGuesses);

// Shows every position after `position` (1 to 9) whose text equals the text at `position`.
void revealLaterMatches(PuzzleState& state, int position);

}  // namespace grelvin
