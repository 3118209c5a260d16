// Times the SDL backend as the game uses it, for bench/measure_sdl.sh (run it under an X server):
//
//   grelvin_sdl_timing sleep [COUNT]     sleepSeconds(1) COUNT times (20): error against its 18
//                                        ticks, and the CPU it uses meanwhile
//   grelvin_sdl_timing echo [COUNT]      a line entry that takes COUNT keys (40) sent from
//                                        outside (xdotool): time from each key event to the frame
//                                        that shows it
//   grelvin_sdl_timing menu [COUNT]      the main menu, taking COUNT Up or Down keys (10) sent
//                                        from outside: time from each key event to the frame
//                                        that shows the erased box, and to the one that shows
//                                        the box at its new place
//
// Each mode prints "name value" lines. The backend is wrapped in a decorator that notes when
// frames are presented and when the game takes a key; SDL's event watch notes when a key event
// arrives.

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <functional>
#include <iostream>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "flow/game_flow.h"
#include "game/figure.h"
#include "game/puzzle_state.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/program_exit.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/services.h"
#include "screens/main_menu.h"

namespace grelvin {
namespace {

using SteadyClock = std::chrono::steady_clock;

double millisecondsBetween(SteadyClock::time_point from, SteadyClock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

double processCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Passes everything to the real backend and notes the frames: how long presenting takes, and
// for each key event, how long it took until the first and the second frame presented after
// the game took the key.
class TimingBackend : public Backend {
 public:
  explicit TimingBackend(Backend& inner) : inner_(inner) {}

  double nowSeconds() override { return inner_.nowSeconds(); }
  double startTimeOfDaySeconds() override { return inner_.startTimeOfDaySeconds(); }
  void present(const Frame& frame) override {
    const SteadyClock::time_point called = SteadyClock::now();
    inner_.present(frame);
    const SteadyClock::time_point shown = SteadyClock::now();
    presentMilliseconds.push_back(millisecondsBetween(called, shown));
    if (takenKeyAt_) {
      ++framesSinceTaken_;
      (framesSinceTaken_ == 1 ? keyToFirstFrameMilliseconds : keyToSecondFrameMilliseconds)
          .push_back(millisecondsBetween(*takenKeyAt_, shown));
      if (framesSinceTaken_ == 2) {
        takenKeyAt_.reset();
      }
    }
    if (stopAfterPresent && stopAfterPresent(shown)) {
      throw ProgramExit{0};
    }
  }
  void collectKeys(bool readingEmptyBuffer, std::vector<std::string>& pressed) override {
    inner_.collectKeys(readingEmptyBuffer, pressed);
  }
  void keyTaken() override {
    inner_.keyTaken();
    if (!keyEvents_.empty()) {
      takenKeyAt_ = keyEvents_.front();
      keyEvents_.erase(keyEvents_.begin());
      framesSinceTaken_ = 0;
    }
  }
  void waitUntil(double deadlineSeconds) override { inner_.waitUntil(deadlineSeconds); }
  void startTone(double frequencyHertz, double durationSeconds) override {
    inner_.startTone(frequencyHertz, durationSeconds);
  }

  // Called by SDL as each event is queued, in the thread that queues it.
  static int onEvent(void* userData, SDL_Event* event) {
    auto* self = static_cast<TimingBackend*>(userData);
    if (event->type == SDL_KEYDOWN) {
      self->keyEvents_.push_back(SteadyClock::now());
    }
    return 0;
  }

  std::vector<double> presentMilliseconds;
  std::vector<double> keyToFirstFrameMilliseconds;
  std::vector<double> keyToSecondFrameMilliseconds;
  // Ends the run (ProgramExit) after a frame when it returns true.
  std::function<bool(SteadyClock::time_point)> stopAfterPresent;

 private:
  Backend& inner_;
  std::vector<SteadyClock::time_point> keyEvents_;
  std::optional<SteadyClock::time_point> takenKeyAt_;
  int framesSinceTaken_ = 0;
};

struct Summary {
  double mean = 0;
  double median = 0;
  double max = 0;
};

Summary summarise(std::vector<double> values) {
  Summary summary;
  if (values.empty()) {
    return summary;
  }
  std::sort(values.begin(), values.end());
  summary.mean = std::accumulate(values.begin(), values.end(), 0.0) / values.size();
  summary.median = values[values.size() / 2];
  summary.max = values.back();
  return summary;
}

void printFigure(std::string_view name, double value) {
  std::cout << name << ' ' << value << '\n';
}

// A round's picture and prompt, so the frames cost what the game's frames cost.
void drawRoundScreen(Services& services) {
  services.setMode(ScreenMode::Cga4);
  services.clearScreen();
  drawGallowsAndFigure(services, 7, 7);
  services.moveCursor(13, 1);
  services.printText("There are", LineEnd::No);
  services.printNumber(6);
  services.printText("letters in the puzzle.", LineEnd::Yes);
  services.moveCursor(20, 1);
}

int measureSleep(int count) {
  SdlBackend sdl(SdlOptions{});
  TimingBackend timing(sdl);
  Services services(timing);
  drawRoundScreen(services);
  services.sleepSeconds(0);  // shows the screen
  // The game's clock moves only in waits: the first one also takes up the time the window took
  // to show the screen, so it is left out of the figures.
  services.sleepSeconds(1);
  const double targetMilliseconds = ticksToSeconds(sleepTicks(1)) * 1000.0;
  std::vector<double> errors;
  double sleptSeconds = 0;
  double cpuSeconds = 0;
  for (int i = 0; i < count; ++i) {
    const double cpuBefore = processCpuSeconds();
    const SteadyClock::time_point before = SteadyClock::now();
    services.sleepSeconds(1);
    const SteadyClock::time_point after = SteadyClock::now();
    cpuSeconds += processCpuSeconds() - cpuBefore;
    const double slept = millisecondsBetween(before, after);
    sleptSeconds += slept / 1000.0;
    errors.push_back(slept - targetMilliseconds);
  }
  std::vector<double> absoluteErrors(errors.size());
  std::transform(errors.begin(), errors.end(), absoluteErrors.begin(),
                 [](double error) { return std::abs(error); });
  printFigure("sleep_count", count);
  printFigure("sleep_target_ms", targetMilliseconds);
  printFigure("sleep_mean_error_ms", summarise(errors).mean);
  printFigure("sleep_max_abs_error_ms", summarise(absoluteErrors).max);
  printFigure("sleep_cpu_percent", 100.0 * cpuSeconds / sleptSeconds);
  return 0;
}

int measureEcho(int count) {
  SdlBackend sdl(SdlOptions{});
  TimingBackend timing(sdl);
  SDL_AddEventWatch(&TimingBackend::onEvent, &timing);
  Services services(timing);
  drawRoundScreen(services);
  timing.stopAfterPresent = [&timing, count](SteadyClock::time_point) {
    return static_cast<int>(timing.keyToFirstFrameMilliseconds.size()) >= count;
  };
  // Tells the script that the entry is waiting for keys.
  std::cout << "ready" << std::endl;
  try {
    while (true) {
      services.inputLine("Letter:  ");
    }
  } catch (const ProgramExit&) {
  }
  SDL_DelEventWatch(&TimingBackend::onEvent, &timing);
  const Summary latency = summarise(timing.keyToFirstFrameMilliseconds);
  const Summary presenting = summarise(timing.presentMilliseconds);
  printFigure("echo_count", static_cast<double>(timing.keyToFirstFrameMilliseconds.size()));
  printFigure("echo_mean_ms", latency.mean);
  printFigure("echo_median_ms", latency.median);
  printFigure("echo_max_ms", latency.max);
  printFigure("present_mean_ms", presenting.mean);
  printFigure("present_max_ms", presenting.max);
  return timing.keyToFirstFrameMilliseconds.empty() ? 1 : 0;
}

int measureMenu(int count) {
  SdlBackend sdl(SdlOptions{});
  TimingBackend timing(sdl);
  SDL_AddEventWatch(&TimingBackend::onEvent, &timing);
  Services services(timing);
  timing.stopAfterPresent = [&timing, count](SteadyClock::time_point) {
    return static_cast<int>(timing.keyToSecondFrameMilliseconds.size()) >= count;
  };
  std::cout << "ready" << std::endl;
  MenuMemory memory;
  try {
    while (true) {
      showMainMenu(services, memory);
    }
  } catch (const ProgramExit&) {
  }
  SDL_DelEventWatch(&TimingBackend::onEvent, &timing);
  const Summary erased = summarise(timing.keyToFirstFrameMilliseconds);
  const Summary moved = summarise(timing.keyToSecondFrameMilliseconds);
  printFigure("menu_count", static_cast<double>(timing.keyToSecondFrameMilliseconds.size()));
  printFigure("menu_erased_median_ms", erased.median);
  printFigure("menu_erased_max_ms", erased.max);
  printFigure("menu_moved_median_ms", moved.median);
  printFigure("menu_moved_max_ms", moved.max);
  return timing.keyToSecondFrameMilliseconds.empty() ? 1 : 0;
}

int usage() {
  std::cerr << "usage: grelvin_sdl_timing sleep [COUNT] | echo [COUNT] | menu [COUNT]\n";
  return 2;
}

}  // namespace
}  // namespace grelvin

int main(int argc, char** argv) {
  if (argc < 2) {
    return grelvin::usage();
  }
  const std::string_view mode = argv[1];
  try {
    if (mode == "sleep") {
      return grelvin::measureSleep(argc > 2 ? std::stoi(argv[2]) : 20);
    }
    if (mode == "echo") {
      return grelvin::measureEcho(argc > 2 ? std::stoi(argv[2]) : 40);
    }
    if (mode == "menu") {
      return grelvin::measureMenu(argc > 2 ? std::stoi(argv[2]) : 10);
    }
  } catch (const grelvin::DisplayUnavailable& error) {
    std::cerr << "grelvin_sdl_timing: no display (" << error.what() << ")\n";
    return 1;
  } catch (const grelvin::ProgramExit& exit) {
    return exit.status;
  } catch (const std::exception& error) {
    std::cerr << "grelvin_sdl_timing: " << error.what() << '\n';
    return 2;
  }
  return grelvin::usage();
}
