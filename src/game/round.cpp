#include "game/round.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "game/figure.h"

namespace grelvin {
namespace {

constexpr int kLetterRow = 4;
constexpr int kLetterColumnBeforeFirst = 14;  // position p stands at column 14 + p
constexpr int kLetterCountRow = 13;
constexpr int kCategoryRow = 14;
constexpr int kGuessesLeftRow = 15;
constexpr int kPromptRow = 20;
constexpr double kMessageSeconds = 1;

bool everyPositionShown(const PuzzleState& state) {
  return std::all_of(state.revealed.begin(), state.revealed.end(),
                     [](bool shown) { return shown; });
}

void printStatusLines(Services& services, const PuzzleState& state) {
  services.moveCursor(kLetterCountRow, 1);
  services.printText("There are", LineEnd::No);
  services.printNumber(state.letterCount);
  services.printText("letters in the puzzle.", LineEnd::Yes);

  services.moveCursor(kCategoryRow, 1);
  services.printText(kCategoryLabel, LineEnd::No);
  services.printText(state.category, LineEnd::Yes);

  services.moveCursor(kGuessesLeftRow, 1);
  services.printText("You have", LineEnd::No);
  services.printNumber(state.guessesLeft);
  services.printText("guesses left.", LineEnd::Yes);
}

// Shown positions print at their own columns; hidden ones leave their cells empty. The row is
// said as one line (puzzleNarration) instead of letter by letter.
void printShownLetters(Services& services, const PuzzleState& state) {
  services.setNarrationQuiet(true);
  for (int position = 1; position <= kPositionCount; ++position) {
    if (state.isRevealed(position)) {
      services.moveCursor(kLetterRow, kLetterColumnBeforeFirst + position);
      services.printText(state.letter(position), LineEnd::Yes);
    }
  }
  services.setNarrationQuiet(false);
}

// The lowest position whose text is exactly the guess, or 0 when none is.
int firstMatchingPosition(const PuzzleState& state, const std::string& guess) {
  for (int position = 1; position <= kPositionCount; ++position) {
    if (state.letter(position) == guess) {
      return position;
    }
  }
  return 0;
}

}  // namespace

std::string puzzleNarration(const PuzzleState& state) {
  std::string line = "Puzzle:";
  const char* separator = " ";
  for (int position = 1; position <= kPositionCount; ++position) {
    const std::string& letter = state.letter(position);
    // A shown position without text lies after the answer (or was typed empty): no cell shows it.
    if (state.isRevealed(position) && letter.empty()) {
      continue;
    }
    line += separator;
    line += state.isRevealed(position) ? Narration::plainLine(letter) : "blank";
    separator = ", ";
  }
  return line + ".";
}

std::string figureNarration(float guessAllowance, float wrongGuesses) {
  std::string line = "Figure:";
  const char* separator = " ";
  for (const FigurePart part : kFigureParts) {
    if (isFigurePartShown(part, guessAllowance, wrongGuesses)) {
      line += separator;
      line += figurePartName(part);
      separator = ", ";
    }
  }
  return line + (line.size() == std::string_view("Figure:").size() ? " none yet." : ".");
}

GuessOutcome evaluateGuess(const PuzzleState& state, const std::string& guess) {
  GuessOutcome outcome;
  outcome.after = state;
  if (guess.empty()) {
    return outcome;
  }
  outcome.position = firstMatchingPosition(state, guess);
  if (outcome.position != 0) {
    outcome.result = GuessResult::Hit;
    outcome.reportedCount = state.occurrencesAt(outcome.position);
    outcome.after.isRevealed(outcome.position) = true;
    if (outcome.position < kPositionCount) {
      revealLaterMatches(outcome.after, outcome.position);
    }
    return outcome;
  }
  outcome.result = GuessResult::Miss;
  outcome.after.guessesLeft -= 1;
  outcome.after.wrongGuesses += 1;
  return outcome;
}

void revealLaterMatches(PuzzleState& state, int position) {
  for (int later = position + 1; later <= kPositionCount; ++later) {
    if (state.letter(later) == state.letter(position)) {
      state.isRevealed(later) = true;
    }
  }
}

RoundOutcome playRound(Services& services, PuzzleState& state) {
  // The sources hand over a whole allowance in guessesLeft; anything else (a typed fraction)
  // leaves the allowance at the reset's 0, so only the gallows is drawn.
  if (isWholeAllowance(state.guessesLeft)) {
    state.guessAllowance = state.guessesLeft;
  }
  // The letters tried so far, for backends that show them (the web page's letter board).
  std::string triedLetters;
  while (true) {
    services.clearScreen();
    services.startRoundSummary();
    drawGallowsAndFigure(services, state.guessAllowance, state.wrongGuesses);
    // The end tests come after the drawing; the last turn's picture is never shown, since the
    // outcome sequence clears it before its first wait, so it is not said either.
    const bool lost = state.guessesLeft == 0;
    if (lost || everyPositionShown(state)) {
      services.endRoundSummary();
      return lost ? RoundOutcome::Lost : RoundOutcome::Won;
    }
    printStatusLines(services, state);
    printShownLetters(services, state);
    services.narrate(puzzleNarration(state));
    services.narrate(figureNarration(state.guessAllowance, state.wrongGuesses));
    services.endRoundSummary();

    services.moveCursor(kPromptRow, 1);
    const std::string guess = services.inputGuess("Letter:  ", triedLetters);
    if (guess.size() == 1 && triedLetters.find(guess) == std::string::npos) {
      triedLetters += guess;
    }
    GuessOutcome outcome = evaluateGuess(state, guess);
    switch (outcome.result) {
      case GuessResult::Empty:
        services.printText("Guess a letter...", LineEnd::Yes);
        break;
      case GuessResult::Hit:
        services.printText("There is", LineEnd::No);
        services.printNumber(outcome.reportedCount);
        services.printText(state.letter(outcome.position), LineEnd::No);
        services.printText("'s", LineEnd::Yes);
        break;
      case GuessResult::Miss:
        services.printText("Sorry there are no ", LineEnd::No);
        services.printText(guess, LineEnd::No);
        services.printText("'s", LineEnd::Yes);
        break;
    }
    state = std::move(outcome.after);
    services.holdMessageSeconds(kMessageSeconds);
  }
}

}  // namespace grelvin
