// The drawing work behind one frame: a round turn redrawn from the record, a full text screen,
// and the menu's gradient frame. All on the headless backend, so only the core's work counts.

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <string_view>

#include "game/figure.h"
#include "game/puzzle_state.h"
#include "game/round.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/key_script.h"
#include "platform/program_exit.h"
#include "platform/services.h"
#include "screens/main_menu.h"

namespace grelvin {
namespace {

// The coffee puzzle in the middle of its round: f found, three misses of seven.
PuzzleState coffeeMidRound() {
  PuzzleState state;
  resetGameState(state);
  constexpr std::array<std::string_view, 6> kLetters{"c", "o", "f", "f", "e", "e"};
  constexpr std::array<float, 6> kOccurrences{1, 1, 2, 2, 2, 2};
  for (int position = 1; position <= kPositionCount; ++position) {
    const bool inAnswer = position <= static_cast<int>(kLetters.size());
    state.letter(position) = inAnswer ? std::string(kLetters[position - 1]) : "";
    state.occurrencesAt(position) = inAnswer ? kOccurrences[position - 1] : 0;
    state.isRevealed(position) = !inAnswer;
  }
  state.isRevealed(3) = true;
  state.isRevealed(4) = true;
  state.letterCount = 6;
  state.category = "Drinks";
  state.guessAllowance = 7;
  state.wrongGuesses = 3;
  state.guessesLeft = 4;
  return state;
}

// What the round draws before it asks for a guess, in the same order and at the same places.
void drawRoundTurn(Services& services, const PuzzleState& state) {
  services.clearScreen();
  drawGallowsAndFigure(services, state.guessAllowance, state.wrongGuesses);
  services.moveCursor(13, 1);
  services.printText("There are", LineEnd::No);
  services.printNumber(state.letterCount);
  services.printText("letters in the puzzle.", LineEnd::Yes);
  services.moveCursor(14, 1);
  services.printText("The Category is: ", LineEnd::No);
  services.printText(state.category, LineEnd::Yes);
  services.moveCursor(15, 1);
  services.printText("You have", LineEnd::No);
  services.printNumber(state.guessesLeft);
  services.printText("guesses left.", LineEnd::Yes);
  for (int position = 1; position <= kPositionCount; ++position) {
    if (state.isRevealed(position)) {
      services.moveCursor(4, 14 + position);
      services.printText(state.letter(position), LineEnd::Yes);
    }
  }
  services.moveCursor(20, 1);
  services.printText("Letter:  ", LineEnd::No);
}

void BM_RoundTurnRedraw(benchmark::State& bench) {
  HeadlessBackend backend(HeadlessOptions{});
  Services services(backend);
  services.setMode(ScreenMode::Cga4);
  const PuzzleState state = coffeeMidRound();
  for (auto _ : bench) {
    drawRoundTurn(services, state);
    benchmark::DoNotOptimize(services.display().pixels().data());
  }
}
BENCHMARK(BM_RoundTurnRedraw);

// One whole turn of the real round: redraw, read "z" and Enter, the miss message and its
// one-second wait, then the next turn's redraw up to the prompt, where the keys run out.
void BM_PlayRoundTurn(benchmark::State& bench) {
  const KeyScript keys = parseKeyScript("z{Enter}");
  const PuzzleState start = coffeeMidRound();
  for (auto _ : bench) {
    HeadlessBackend backend(HeadlessOptions{keys, std::nullopt, 43200.0});
    Services services(backend);
    services.setMode(ScreenMode::Cga4);
    PuzzleState state = start;
    state.guessAllowance = 0;  // the round copies it from guessesLeft
    state.guessesLeft = 7;
    try {
      playRound(services, state);
      bench.SkipWithError("the round ended before the keys ran out");
      break;
    } catch (const ProgramExit&) {
    }
    if (state.wrongGuesses != 4) {
      bench.SkipWithError("the guess was not a miss");
      break;
    }
  }
}
BENCHMARK(BM_PlayRoundTurn);

void BM_FullTextScreen(benchmark::State& bench) {
  HeadlessBackend backend(HeadlessOptions{});
  Services services(backend);
  services.setMode(ScreenMode::Cga4);
  std::array<std::string, kTextRows> rows;
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      rows[row] += static_cast<char>('!' + (row * kTextColumns + column) % 94);
    }
  }
  for (auto _ : bench) {
    services.clearScreen();
    for (int row = 1; row <= kTextRows; ++row) {
      services.moveCursor(row, 1);
      services.printText(rows[row - 1], LineEnd::No);
    }
    benchmark::DoNotOptimize(services.display().pixels().data());
  }
  if (services.display().textRow(kTextRows) != rows.back()) {
    bench.SkipWithError("the text grid is not full");
  }
}
BENCHMARK(BM_FullTextScreen);

// A screenful of lines printed on row 24, the last row that scrolls: every line end moves rows 1
// to 24 up.
void BM_ScrollingTextScreen(benchmark::State& bench) {
  HeadlessBackend backend(HeadlessOptions{});
  Services services(backend);
  services.setMode(ScreenMode::Cga4);
  const std::string line(kTextColumns - 1, '#');
  for (auto _ : bench) {
    services.moveCursor(kTextRows - 1, 1);
    for (int row = 1; row <= kTextRows; ++row) {
      services.printText(line, LineEnd::Yes);
    }
    benchmark::DoNotOptimize(services.display().pixels().data());
  }
}
BENCHMARK(BM_ScrollingTextScreen);

void BM_GradientFrame(benchmark::State& bench) {
  HeadlessBackend backend(HeadlessOptions{});
  Services services(backend);
  services.setMode(ScreenMode::Vga256);
  services.setWorldWindow(0, 0, 1000, 1000);
  for (auto _ : bench) {
    drawGradientFrame(services, 100, 380, 900, 700);
    benchmark::DoNotOptimize(services.display().pixels().data());
  }
}
BENCHMARK(BM_GradientFrame);

}  // namespace
}  // namespace grelvin
