#pragma once

#include <array>
#include <cmath>
#include <string>

namespace grelvin {

// Positions of the answer are numbered 1 to 10.
inline constexpr int kPositionCount = 10;

// An answer has 5 to 10 letters, one a position.
inline constexpr int kShortestAnswer = 5;
inline constexpr int kLongestAnswer = kPositionCount;

// A guess allowance is a whole number of guesses from 5 to 10.
inline constexpr int kSmallestAllowance = 5;
inline constexpr int kLargestAllowance = 10;

inline bool isWholeNumberBetween(float value, int smallest, int largest) {
  return value >= static_cast<float>(smallest) && value <= static_cast<float>(largest) &&
         value == std::floor(value);
}
inline bool isAnswerLength(float count) {
  return isWholeNumberBetween(count, kShortestAnswer, kLongestAnswer);
}
inline bool isWholeAllowance(float guesses) {
  return isWholeNumberBetween(guesses, kSmallestAllowance, kLargestAllowance);
}

// Where the puzzle of a game comes from: the one-player pick (the built-in puzzles or a list),
// the two-player entry, a challenge code, or today's puzzle.
enum class PuzzleSource { OnePlayerPick, TwoPlayerEntry, Challenge, Daily };

// The one puzzle record of a run: the answer position by position, which positions are shown,
// how often each position's text occurs in the answer, the category and the guess counters.
// Counts and counters are single-precision values, as the game prints them.
struct PuzzleState {
  std::array<std::string, kPositionCount> letters;  // "" after the answer
  std::array<bool, kPositionCount> revealed{};      // positions after the answer count as shown
  std::array<float, kPositionCount> occurrences{};
  float letterCount = 0;
  std::string category;
  float guessesLeft = 0;
  float wrongGuesses = 0;
  float guessAllowance = 0;
  // Set by the game flow as each game begins; the reset leaves it, like the category.
  PuzzleSource source = PuzzleSource::OnePlayerPick;

  // Access by position, 1 to 10.
  std::string& letter(int position) { return letters[static_cast<std::size_t>(position - 1)]; }
  const std::string& letter(int position) const {
    return letters[static_cast<std::size_t>(position - 1)];
  }
  bool& isRevealed(int position) { return revealed[static_cast<std::size_t>(position - 1)]; }
  bool isRevealed(int position) const { return revealed[static_cast<std::size_t>(position - 1)]; }
  float& occurrencesAt(int position) { return occurrences[static_cast<std::size_t>(position - 1)]; }
  float occurrencesAt(int position) const {
    return occurrences[static_cast<std::size_t>(position - 1)];
  }

  friend bool operator==(const PuzzleState&, const PuzzleState&) = default;
};

// Clears the letters, flags, counts and counters; the category stays, every puzzle source sets
// its own.
void resetGameState(PuzzleState& state);

}  // namespace grelvin
