#include "puzzles/catalogue.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

namespace grelvin {
namespace {

// One built-in puzzle: each character of the answer fills one position, and each position has
// the number of positions that hold the same letter.
struct BuiltinPuzzle {
  std::string_view category;
  std::string_view answer;
  std::array<float, kPositionCount> occurrences;
};

constexpr std::array<BuiltinPuzzle, kBuiltinPuzzleCount> kCatalogue{{
    {"Kitchen Furniture", "cabinet", {1, 1, 1, 1, 1, 1, 1}},
    {"You're lookin at it..", "computer", {1, 1, 1, 1, 1, 1, 1, 1}},
    {"9th Wonder Of World", "vorst", {1, 1, 1, 1, 1}},
    {"Wrestler", "bloamsikam", {1, 1, 1, 2, 2, 1, 1, 1, 2, 2}},
    {"Popular Name", "michael", {1, 1, 1, 1, 1, 1, 1}},
    {"Video Game Series", "zelda", {1, 1, 1, 1, 1}},
    {"Movie Series", "rocky", {1, 1, 1, 1, 1}},
    {"Everything...", "universe", {1, 1, 1, 1, 2, 1, 1, 2}},
    {"Candy", "skittles", {2, 1, 1, 2, 2, 1, 1, 2}},
    {"Tissues", "kleenex", {1, 1, 3, 3, 1, 3, 1}},
}};

constexpr int kPuzzleDraws = kBuiltinPuzzleCount;  // numbers 1 to 10
constexpr int kAllowanceDraws = kLargestAllowance - kSmallestAllowance + 1;

}  // namespace

void loadBuiltinPuzzle(PuzzleState& state, int number) {
  const BuiltinPuzzle& puzzle = kCatalogue[static_cast<std::size_t>(number - 1)];
  const int letterCount = static_cast<int>(puzzle.answer.size());
  for (int position = 1; position <= letterCount; ++position) {
    state.letter(position) = std::string(1, puzzle.answer[static_cast<std::size_t>(position - 1)]);
    state.occurrencesAt(position) = puzzle.occurrences[static_cast<std::size_t>(position - 1)];
  }
  // The positions after the answer belong to no letter and count as shown.
  for (int position = letterCount + 1; position <= kPositionCount; ++position) {
    state.isRevealed(position) = true;
  }
  state.letterCount = static_cast<float>(letterCount);
  state.category = std::string(puzzle.category);
}

void pickOnePlayerPuzzle(Services& services, PuzzleState& state) {
  // Seeded at the moment the title screen's key was pressed; then exactly two draws.
  services.seedRandom(services.secondsSinceMidnight());
  const int number = static_cast<int>(std::floor(services.nextRandom() * kPuzzleDraws)) + 1;
  loadBuiltinPuzzle(state, number);
  state.guessesLeft =
      static_cast<float>(std::floor(services.nextRandom() * kAllowanceDraws) + kSmallestAllowance);
}

}  // namespace grelvin
