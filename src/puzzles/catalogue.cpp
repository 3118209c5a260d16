/*
 * Holds a fixed table of puzzles, copies its entries out as ordinary list puzzles, and makes the
 * random pick that opens a one-player game. A pick seeds the generator, draws an index into the
 * given list, loads that puzzle into the round's state through loadPuzzle, then draws the number
 * of guesses. The shorter overload takes the same path over the table here.
 */
#include "puzzles/catalogue.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <stdexcept>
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

// The counts are written out, not computed, so a changed answer needs its counts changed too:
// "kleenex" has 3 under each e. Places after the answer's end stay 0.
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

constexpr int kAllowanceDraws = kLargestAllowance - kSmallestAllowance + 1;

Puzzle listEntry(const BuiltinPuzzle& puzzle) {
  return {std::string(puzzle.category), std::string(puzzle.answer), puzzle.occurrences};
}

}  // namespace

void loadBuiltinPuzzle(PuzzleState& state, int number) {
  // Numbers start at 1 and the table at 0: number 10 reads index 9, "kleenex".
  loadPuzzle(state, listEntry(kCatalogue[static_cast<std::size_t>(number - 1)]));
}

PuzzleList builtinPuzzles() {
  PuzzleList puzzles;
  for (const BuiltinPuzzle& puzzle : kCatalogue) {
    puzzles.push_back(listEntry(puzzle));
  }
  return puzzles;
}

void pickOnePlayerPuzzle(Services& services, PuzzleState& state, const PuzzleList& puzzles) {
  // Checked before the seeding, so a refused call leaves the generator and the state as they were.
  if (puzzles.empty()) {
    throw std::invalid_argument("the one-player game needs at least one puzzle");
  }
  // Seeded at the moment the title screen's key was pressed; then exactly two draws.
  services.seedRandom(services.secondsSinceMidnight());
  const double puzzleDraws = static_cast<double>(puzzles.size());
  const auto index = static_cast<std::size_t>(std::floor(services.nextRandom() * puzzleDraws));
  loadPuzzle(state, puzzles[index]);
  // Six allowances are possible, so a random number of 0.5 gives floor(3.0) + 5 = 8 guesses.
  state.guessesLeft =
      static_cast<float>(std::floor(services.nextRandom() * kAllowanceDraws) + kSmallestAllowance);
}

void pickOnePlayerPuzzle(Services& services, PuzzleState& state) {
  pickOnePlayerPuzzle(services, state, builtinPuzzles());
}

}  // namespace grelvin
