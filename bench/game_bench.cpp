// Whole games through the game flow on the headless backend: every screen drawn, every wait taken
// on the virtual clock, so the figure is the CPU a complete game costs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "flow/game_flow.h"
#include "game/puzzle_state.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/key_script.h"
#include "platform/program_exit.h"
#include "platform/services.h"

namespace grelvin {
namespace {

// Ten misses: "1" is never in a built-in puzzle, so the round is lost whatever the allowance;
// the misses left over are refused by the play-again prompt before "n" ends the run.
std::string onePlayerLossScript() {
  std::string script = "{Space}x";
  for (int guess = 0; guess < 10; ++guess) {
    script += "1{Enter}";
  }
  return script + "n{Enter}";
}

// The setter enters coffee, category Drinks, 7 guesses; the solver misses with x, then finds f,
// c, o and e and declines another game.
constexpr std::string_view kTwoPlayerCoffeeScript =
    "{Down}{Space}x6{Enter}c{Enter}o{Enter}f{Enter}f{Enter}e{Enter}e{Enter}yes{Enter}"
    "Drinks{Enter}7{Enter}xf{Enter}c{Enter}o{Enter}e{Enter}n{Enter}";

constexpr std::string_view kPlayAgainPrompt = "Would you like to play again? (yes/no):";

enum class Ending { Won, Lost };

bool everyPositionShown(const PuzzleState& state) {
  return std::all_of(state.revealed.begin(), state.revealed.end(),
                     [](bool shown) { return shown; });
}

void runWholeGame(benchmark::State& bench, const std::string& script, Ending expected) {
  const KeyScript keys = parseKeyScript(script);
  double virtualSeconds = 0;
  double presents = 0;
  for (auto _ : bench) {
    HeadlessBackend backend(HeadlessOptions{keys, std::nullopt, 43200.0});
    Services services(backend);
    PuzzleState state;
    try {
      runGameFlow(services, state);
    } catch (const ProgramExit& exit) {
      benchmark::DoNotOptimize(exit.status);
    }
    // The run must end at the prompt with "n", not earlier for want of keys, and the round must
    // have ended as the script means it to.
    const Ending ending = everyPositionShown(state) ? Ending::Won : Ending::Lost;
    if (ending != expected || backend.keysLeft() != 0 ||
        services.display().textRow(1).rfind(kPlayAgainPrompt, 0) != 0 ||
        services.display().textRow(2).rfind(" n", 0) != 0) {
      bench.SkipWithError("the game did not end at the play-again prompt");
      break;
    }
    virtualSeconds = backend.nowSeconds();
    presents = static_cast<double>(backend.presentCount());
  }
  bench.counters["game_s"] = virtualSeconds;
  bench.counters["frames"] = presents;
}

void BM_OnePlayerGame(benchmark::State& bench) {
  runWholeGame(bench, onePlayerLossScript(), Ending::Lost);
}
BENCHMARK(BM_OnePlayerGame)->Unit(benchmark::kMicrosecond);

void BM_TwoPlayerGame(benchmark::State& bench) {
  runWholeGame(bench, std::string(kTwoPlayerCoffeeScript), Ending::Won);
}
BENCHMARK(BM_TwoPlayerGame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace grelvin
