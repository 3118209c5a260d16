/*
 * Runs the setter's side of a two-player game as a fixed series of screens and stores the answers
 * in the PuzzleState. The questions for a number or a yes or no loop until the answer is accepted,
 * so enterTwoPlayerPuzzle needs no error path. The letters may be typed several times, but their
 * occurrences are counted once, after they are confirmed.
 */
#include "puzzles/two_player_entry.h"

#include <array>
#include <string>
#include <string_view>

namespace grelvin {
namespace {

constexpr std::array<std::string_view, 14> kDirectionLines = {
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

// One prompt per position, 1 to 10.
constexpr std::array<std::string_view, kPositionCount> kLetterPrompts = {
    "Input 1st letter:  ", "Input 2nd letter:  ",  "Input 3rd letter:  ", "Input 4th letter:  ",
    "Input 5th letter:  ", "Input 6th letter:  ",  "Input 7th letter:  ", "Input 8th letter:  ",
    "Input 9th letter:  ", "Input 10th letter:  ",
};

constexpr std::string_view kLengthPrompt = "Amount of Letters In Word (5 - 10):  ";
constexpr std::string_view kAllowancePrompt = "Input Amount of Guesses (5-10):  ";
constexpr std::string_view kConfirmationPrompt = "Is this correct? (yes/no):  ";
constexpr std::string_view kCategoryPrompt = "Input Category:  ";

constexpr int kRefusalRow = 10;
constexpr int kRefusalColumn = 10;
constexpr double kRefusalSeconds = 2;
constexpr int kContinueRow = 23;

void showRefusal(Services& services) {
  // The fixed position puts the text over whatever the row held, and the line end leaves the
  // cursor under it, where askAllowance prompts again.
  services.moveCursor(kRefusalRow, kRefusalColumn);
  services.printText("INVALID...Start Over", LineEnd::Yes);
  services.holdMessageSeconds(kRefusalSeconds);
}

void showDirections(Services& services) {
  services.clearScreen();
  services.setMode(ScreenMode::Cga4);
  for (const std::string_view line : kDirectionLines) {
    services.printText(line, LineEnd::Yes);
  }
  services.moveCursor(kContinueRow, 1);
  services.printText("Press Any Key To Continue..", LineEnd::Yes);
  services.waitForAnyKey();
}

// A refused length clears the screen before asking again.
int askLetterCount(Services& services) {
  while (true) {
    services.clearScreen();
    // A fraction such as 7.5 would pick no letter prompts of its own, so only whole numbers.
    const float typed = services.inputNumber(kLengthPrompt);
    if (isAnswerLength(typed)) {
      return static_cast<int>(typed);
    }
    showRefusal(services);
  }
}

void askLetters(Services& services, PuzzleState& state, int letterCount) {
  services.clearScreen();
  services.printText("Type in 1 letter then hit enter...", LineEnd::Yes);
  if (letterCount == kShortestAnswer) {
    services.printText("", LineEnd::Yes);
  }
  std::string word;
  for (int position = 1; position <= letterCount; ++position) {
    // Positions count from 1 and the prompts from 0, so position 10 takes index 9, the last; a
    // letterCount above kPositionCount would run past the array.
    state.letter(position) =
        services.inputLine(kLetterPrompts[static_cast<std::size_t>(position - 1)]);
    word += state.letter(position);
  }
  services.printText("The puzzle is: ", LineEnd::No);
  services.printText(word, LineEnd::Yes);
}

enum class Confirmation { Correct, Retype };

// Only the exact lower-case answers count; anything else is asked again on the next line.
Confirmation askConfirmation(Services& services) {
  while (true) {
    const std::string answer = services.inputLine(kConfirmationPrompt);
    if (answer == "yes" || answer == "y") {
      return Confirmation::Correct;
    }
    if (answer == "no" || answer == "n") {
      return Confirmation::Retype;
    }
    services.printText("INVALID...TRY AGAIN", LineEnd::Yes);
  }
}

void askCategory(Services& services, PuzzleState& state) {
  services.printText("Keep below 20 characters....", LineEnd::Yes);
  services.printText("", LineEnd::Yes);
  state.category = services.inputLine(kCategoryPrompt, EntryCharacters::Text);
  services.clearScreen();
}

// A refused allowance leaves the message on the screen and asks again below it.
int askAllowance(Services& services) {
  while (true) {
    const float typed = services.inputNumber(kAllowancePrompt);
    // The value is tested as typed, because the cast alone would cut 7.5 to 7.
    if (isWholeAllowance(typed)) {
      return static_cast<int>(typed);
    }
    showRefusal(services);
  }
}

}  // namespace

void countOccurrences(PuzzleState& state) {
  // Every position starts by counting itself. Each pair is met once, with first below second, and
  // raises both sides: in "hello" the pair 3 and 4 brings both l's to 2, while three equal letters
  // form three pairs, two for each letter, giving 1 + 2 = 3. Empty texts match too, so five empty
  // positions after a word each reach 5.
  state.occurrences.fill(1);
  for (int first = 1; first <= kPositionCount; ++first) {
    for (int second = first + 1; second <= kPositionCount; ++second) {
      if (state.letter(first) == state.letter(second)) {
        state.occurrencesAt(first) += 1;
        state.occurrencesAt(second) += 1;
      }
    }
  }
}

void enterTwoPlayerPuzzle(Services& services, PuzzleState& state) {
  showDirections(services);

  const int letterCount = askLetterCount(services);
  state.letterCount = static_cast<float>(letterCount);

  // Retyping goes back to the letters, not the length, so each pass overwrites the same positions
  // and no letter of an earlier try is left behind.
  do {
    askLetters(services, state, letterCount);
    // The unused positions have nothing to guess, so they are marked revealed at once: 8, 9 and 10
    // for a seven-letter word.
    for (int position = letterCount + 1; position <= kPositionCount; ++position) {
      state.isRevealed(position) = true;
    }
  } while (askConfirmation(services) == Confirmation::Retype);

  // The answer is still on the screen from askLetters, and askCategory does not clear before it
  // prints, so it must go here.
  services.clearScreen();
  countOccurrences(state);

  askCategory(services, state);
  state.guessesLeft = static_cast<float>(askAllowance(services));
}

}  // namespace grelvin
