// The narration is no part of the backend: a game with listeners or held messages makes the very
// same backend calls as one without, today's date and a press on the menu included.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "flow/game_flow.h"
#include "platform/calendar.h"
#include "platform/keys.h"
#include "platform/program_exit.h"
#include "platform/services.h"
#include "puzzles/catalogue.h"
#include "screens/main_menu.h"

namespace grelvin {
namespace {

// A backend on a virtual clock that writes down every call it receives, with what it was given
// and what it answered. Its keys come when the game reads an empty buffer; its one press on the
// picture lands on the menu's third item.
class RecordingBackend : public Backend {
 public:
  explicit RecordingBackend(std::deque<std::string> keys) : keys_(std::move(keys)) {}

  double nowSeconds() override {
    calls.push_back("nowSeconds " + std::to_string(nowSeconds_));
    return nowSeconds_;
  }
  double startTimeOfDaySeconds() override {
    calls.emplace_back("startTimeOfDaySeconds");
    return 43200;
  }
  std::int64_t startDayNumber() override {
    calls.emplace_back("startDayNumber");
    return dayNumberOf({2026, 1, 1});
  }
  void present(const Frame& frame) override {
    std::size_t hash = 0;
    for (const std::uint8_t pixel : frame.pixels) {
      hash = hash * 31 + pixel;
    }
    calls.push_back("present " + std::to_string(hash));
  }
  void collectKeys(bool readingEmptyBuffer, std::vector<std::string>& pressed) override {
    calls.push_back(std::string("collectKeys ") + (readingEmptyBuffer ? "reading" : "waiting"));
    if (readingEmptyBuffer && !keys_.empty()) {
      pressed.push_back(keys_.front());
      keys_.pop_front();
    }
  }
  void keyTaken() override { calls.emplace_back("keyTaken"); }
  void waitUntil(double deadlineSeconds) override {
    calls.push_back("waitUntil " + std::to_string(deadlineSeconds));
    // With every key pressed, the game ends at its next wait (the menu pulses on for ever).
    if (keys_.empty()) {
      throw ProgramExit{0};
    }
    if (deadlineSeconds != std::numeric_limits<double>::infinity()) {
      nowSeconds_ = std::max(nowSeconds_, deadlineSeconds);
    }
  }
  void startTone(double frequencyHertz, double durationSeconds) override {
    calls.push_back("startTone " + std::to_string(frequencyHertz) + " " +
                    std::to_string(durationSeconds));
  }
  void inputAwaited(const AwaitedInputNotice& notice) override {
    calls.push_back("inputAwaited " + std::to_string(static_cast<int>(notice.awaited)) + " " +
                    notice.triedLetters);
  }
  std::optional<PicturePoint> takePicturePress() override {
    calls.emplace_back("takePicturePress");
    if (pressed_) {
      return std::nullopt;
    }
    pressed_ = true;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        if (menuItemAt({x, y}) == MenuItem::Credits) {
          return PicturePoint{x, y};
        }
      }
    }
    return std::nullopt;
  }

  std::vector<std::string> calls;

 private:
  std::deque<std::string> keys_;
  double nowSeconds_ = 0;
  bool pressed_ = false;
};

class Listener : public NarrationListener {
 public:
  void narrate(std::string_view line, bool /*unchanged*/) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

struct Played {
  std::vector<std::string> calls;
  std::vector<std::string> lines;
  std::string answer;
};

// Today's puzzle lost on digits, "yes" to play again, then the menu's credits chosen by a press.
Played play(bool listening, bool holdMessages) {
  std::deque<std::string> keys = {keys::kSpace};
  for (const char digit : std::string("0123456789")) {
    keys.insert(keys.end(), {std::string(1, digit), keys::kEnter});
    if (holdMessages) {
      keys.push_back(keys::kLeft);  // ends the held message; the entry ignores it
    }
  }
  keys.insert(keys.end(), {"y", keys::kEnter, keys::kSpace, keys::kSpace});
  RecordingBackend backend(std::move(keys));
  Listener listener;
  Services services(backend);
  if (listening) {
    services.narration().listen(listener);
  }
  services.narration().holdMessages(holdMessages);
  PuzzleState state;
  GameFlowSetup setup{builtinPuzzles(), OpeningGame{PuzzleSource::Daily, {}}, {}, {}};
  Played played;
  setup.gameEnded = [&played](const GameEnd& end) {
    for (int position = 1; position <= kPositionCount; ++position) {
      played.answer += end.state.letter(position);
    }
  };
  try {
    runGameFlow(services, state, setup);
  } catch (const ProgramExit&) {
  }
  played.calls = std::move(backend.calls);
  played.lines = std::move(listener.lines);
  return played;
}

std::set<std::string> callNames(const std::vector<std::string>& calls) {
  std::set<std::string> names;
  for (const std::string& call : calls) {
    names.insert(call.substr(0, call.find(' ')));
  }
  return names;
}

TEST(NarrationAndTheBackend, AGameWithListenersMakesTheSameBackendCallsAsOneWithout) {
  const Played plain = play(false, false);
  const Played narrated = play(true, false);
  ASSERT_FALSE(narrated.lines.empty());
  EXPECT_TRUE(plain.lines.empty());
  const std::set<std::string> names = callNames(plain.calls);
  EXPECT_TRUE(names.contains("startDayNumber") && names.contains("takePicturePress"));
  EXPECT_EQ(narrated.answer, plain.answer);
  ASSERT_EQ(narrated.calls.size(), plain.calls.size());
  for (std::size_t call = 0; call < plain.calls.size(); ++call) {
    ASSERT_EQ(narrated.calls[call], plain.calls[call]) << "call " << call;
  }
  // The press chose the credits: their first row was said.
  EXPECT_NE(std::find(narrated.lines.begin(), narrated.lines.end(), "Creds:"),
            narrated.lines.end());
}

TEST(NarrationAndTheBackend, HeldMessagesWaitForKeysThroughTheSameKindsOfCalls) {
  const Played plain = play(false, false);
  const Played held = play(true, true);
  EXPECT_EQ(held.answer, plain.answer);  // today's puzzle of the backend's date
  EXPECT_EQ(callNames(held.calls), callNames(plain.calls));
  EXPECT_NE(std::find(held.lines.begin(), held.lines.end(), "Creds:"), held.lines.end());
}

}  // namespace
}  // namespace grelvin
