// The GIF recorder: what recording costs per frame, and how large the README's recordings are.
// The frames come from real headless runs, captured once outside the timing; the timed loop
// records them as --record does, so its output is byte for byte what the program writes.

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "flow/game_flow.h"
#include "game/puzzle_state.h"
#include "platform/files/gif_recorder.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/key_script.h"
#include "platform/program_exit.h"
#include "platform/services.h"

namespace grelvin {
namespace {

struct ShownFrame {
  Picture picture;
  double atSeconds = 0;
};

// Keeps a copy of every frame presented, with the virtual time it was shown at.
class CapturingBackend : public HeadlessBackend {
 public:
  using HeadlessBackend::HeadlessBackend;

  void present(const Frame& frame) override {
    HeadlessBackend::present(frame);
    frames.push_back({lastFrame(), nowSeconds()});
  }

  std::vector<ShownFrame> frames;
};

std::vector<ShownFrame> framesOf(const std::string& keyScript, std::optional<double> until) {
  CapturingBackend backend(HeadlessOptions{parseKeyScript(keyScript), until, 43200.0});
  Services services(backend);
  PuzzleState state;
  try {
    runGameFlow(services, state);
  } catch (const ProgramExit&) {
  }
  return std::move(backend.frames);
}

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void recordFrames(benchmark::State& bench, const std::vector<ShownFrame>& frames, GifScale scale) {
  std::size_t bytes = 0;
  std::size_t gifFrames = 0;
  for (auto _ : bench) {
    GifRecorder recorder(scale);
    for (const ShownFrame& shown : frames) {
      recorder.addPicture(shown.picture.pixels, shown.picture.palette, shown.atSeconds);
    }
    recorder.finish();
    const std::string gif = recorder.takeEncodedBytes();
    if (!recorder.error().empty()) {
      bench.SkipWithError(recorder.error().c_str());
      break;
    }
    bytes = gif.size();
    gifFrames = recorder.framesWritten();
    benchmark::DoNotOptimize(gif.data());
  }
  // Time per presented frame, beside the time for the whole run.
  bench.counters["per_frame"] = benchmark::Counter(
      static_cast<double>(frames.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  bench.counters["frames"] = static_cast<double>(frames.size());
  bench.counters["gif_frames"] = static_cast<double>(gifFrames);
  bench.counters["gif_kB"] = static_cast<double>(bytes) / 1000.0;
}

// The README's recordings at the default scale: gif_kB is the size of docs/<name>.gif.
void BM_RecordReadmeGame(benchmark::State& bench, const std::string& name) {
  const std::string keys = readFile(std::string(GRELVIN_SOURCE_DIR) + "/docs/" + name + ".keys");
  if (keys.empty()) {
    bench.SkipWithError(("cannot read docs/" + name + ".keys").c_str());
    return;
  }
  recordFrames(bench, framesOf(keys, std::nullopt), GifScale{});
}
BENCHMARK_CAPTURE(BM_RecordReadmeGame, one_player_win, std::string("one-player-win"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RecordReadmeGame, two_player_loss, std::string("two-player-loss"))
    ->Unit(benchmark::kMillisecond);

// Ten seconds of the pulsing menu, the commonest frame: a box outline changes colour.
void BM_RecordMenuPulse(benchmark::State& bench) {
  const std::vector<GifScale> scales = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 6}};
  const GifScale scale = scales.at(static_cast<std::size_t>(bench.range(0)));
  bench.SetLabel("scale " + std::to_string(scale.across) + "x" + std::to_string(scale.down));
  recordFrames(bench, framesOf("", 10.0), scale);
}
BENCHMARK(BM_RecordMenuPulse)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace grelvin
