// Games played with SDL's virtual game controller in the real window, on an X server of the
// test's own: what the window shows whenever the game waits for the player is the headless
// program's picture for the keys the pad typed.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "flow/game_flow.h"
#include "game/puzzle_state.h"
#include "support/conformance.h"
#include "support/pad_player.h"
#include "support/scripted_run.h"
#include "support/sdl_window_picture.h"

namespace grelvin {
namespace {

// SDL in the window's test settings, the way the window backend's own test sets it up.
class GamePadGame : public testing::Test {
 protected:
  void SetUp() override {
    if (!onPath("Xvfb")) {
      GTEST_SKIP() << "needs Xvfb";
    }
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("DISPLAY", testDisplay().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("WAYLAND_DISPLAY");
    options.scale = 1;
    options.squarePixels = true;
  }

  // Plays the steps; whenever the game waits for the player, the window must show the headless
  // picture of the keys typed so far.
  PadGame play(std::vector<PadStep> steps, bool plugInFirst) {
    return playWithPad(
        options, std::move(steps), plugInFirst,
        [](const std::string& typed) {
          const std::string difference =
              pictureDifference(shownOnXServer(), conformanceReference(typed));
          EXPECT_EQ(difference, "") << "after " << typed;
          return difference.empty();
        },
        [this] { lastShown = shownOnXServer(); });
  }

  SdlOptions options;
  std::vector<Rgb> lastShown;
};

const auto kA = SDL_CONTROLLER_BUTTON_A;
const auto kY = SDL_CONTROLLER_BUTTON_Y;
const auto kStart = SDL_CONTROLLER_BUTTON_START;

TEST_F(GamePadGame, OnePlayerGameFromTheMenuToItsEnd) {
  // The puzzle the headless game picks at this time of day.
  ScriptedRun pick("{Space}x");
  PuzzleState picked;
  pick.runScreen([&] { runGameFlow(pick.services, picked); });
  std::string answer;
  for (const std::string& letter : picked.letters) {
    if (!letter.empty() && answer.find(letter) == std::string::npos) {
      answer += letter;
    }
  }
  ASSERT_FALSE(answer.empty());
  std::vector<PadStep> steps{kA, kY};  // the first item; any button at the title screen
  std::string tried;
  // A miss first: a letter not in the answer.
  for (const char letter : kPadLetters) {
    if (answer.find(letter) == std::string::npos) {
      guessWithPad(steps, letter, tried);
      break;
    }
  }
  for (const char letter : answer) {
    guessWithPad(steps, letter, tried);
  }
  typeWithPad(steps, "no", kPadLetters);  // no more games: the program ends
  const PadGame game = play(steps, /*plugInFirst=*/true);
  EXPECT_TRUE(game.endedByItself) << game.typed;
  const std::string& session = game.session;
  // The saved session of the pad's game replays headless to its last picture.
  ScriptedRun replay(session);
  PuzzleState state;
  replay.runScreen([&] { runGameFlow(replay.services, state); });
  ConformanceReference last{replay.backend.lastFrame(), std::nullopt, {}};
  EXPECT_EQ(pictureDifference(lastShown, last), "") << session;
}

TEST_F(GamePadGame, TwoPlayerEntryWithThePadPulledOutAndAnotherPluggedInMidWord) {
  // The second item, by the stick (one step however far it goes); the directions' any key.
  std::vector<PadStep> steps{StickDown{}, kA, kY};
  typeWithPad(steps, "6", kPadDigits, kStart);
  for (const char letter : std::string_view("coffee")) {
    typeWithPad(steps, std::string(1, letter), kPadLetters);
    if (letter == 'o') {
      // Mid-letter: the o typed so far stays, and the new pad goes on with it.
      steps.insert(steps.end() - 2, Replug{});
    }
  }
  typeWithPad(steps, "yes", kPadLetters);
  typeWithPad(steps, "Drinks", kPadText);
  typeWithPad(steps, "7", kPadDigits);
  steps.push_back(kA);  // the title screen hands over to the solver
  std::string tried;
  guessWithPad(steps, 'f', tried);
  const PadGame game = play(steps, /*plugInFirst=*/false);
  EXPECT_TRUE(game.allPressed) << game.typed;
  const std::string& typed = game.typed;
  EXPECT_TRUE(typed.starts_with("{Down}{Space}{Space}")) << typed;
  // The j in place before the pad was pulled out became the o.
  EXPECT_NE(typed.find("j{Backspace}o{Enter}"), std::string::npos) << typed;
}

}  // namespace
}  // namespace grelvin
