// Games played with SDL's virtual game controller in the real window, on an X server of the
// test's own: what the window shows whenever the game waits for the player is the headless
// program's picture for the keys the pad typed.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "game/game_flow.h"
#include "game/puzzle_state.h"
#include "platform/controller.h"
#include "platform/key_session.h"
#include "platform/keys.h"
#include "platform/program_exit.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/services.h"
#include "support/conformance.h"
#include "support/scripted_run.h"
#include "support/x_server.h"

// Last: the X11 headers it brings define macros (Bool, Status, None) that clash with others.
#include <SDL_syswm.h>

namespace grelvin {
namespace {

constexpr double kClockSeconds = 43200.0;  // the headless reference's time of day

// A press of a button, the left stick pushed down and let go, or the pad pulled out and a new
// one plugged in.
struct StickDown {};
struct Replug {};
using PadStep = std::variant<SDL_GameControllerButton, StickDown, Replug>;

// The characters the game's line entries offer, as the pad steps through them.
constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kText = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ";

// The presses that type `text` with the pad, a character at a time from a new one: the right
// shoulder five at a time, then Down; then `end` (A between characters: B would take it back).
void typeWithPad(std::vector<PadStep>& steps, std::string_view text, std::string_view offered,
                 SDL_GameControllerButton end = SDL_CONTROLLER_BUTTON_X) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    const std::size_t place = offered.find(text[at]) + 1;
    steps.insert(steps.end(), place / 5, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    steps.insert(steps.end(), place % 5, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    steps.push_back(at + 1 < text.size() ? SDL_CONTROLLER_BUTTON_A : end);
  }
}

// The Letter prompt offers the letters not yet tried.
void guessWithPad(std::vector<PadStep>& steps, char letter, std::string& tried) {
  std::string offered;
  for (const char candidate : kLetters) {
    if (tried.find(candidate) == std::string::npos) {
      offered += candidate;
    }
  }
  typeWithPad(steps, std::string(1, letter), offered, SDL_CONTROLLER_BUTTON_A);
  tried += letter;
}

std::string scriptName(const std::string& key) {
  if (key == keys::kEnter)
    return "{Enter}";
  if (key == keys::kBackspace)
    return "{Backspace}";
  if (key == keys::kSpace)
    return "{Space}";
  if (key == keys::kUp)
    return "{Up}";
  if (key == keys::kDown)
    return "{Down}";
  return key;
}

SDL_Window* onlyWindow() {
  for (Uint32 id = 1; id < 64; ++id) {
    if (SDL_Window* window = SDL_GetWindowFromID(id)) {
      return window;
    }
  }
  return nullptr;
}

const std::string& testDisplay() {
  static const XServer server;
  return server.name();
}

std::vector<Rgb> shownOnXServer() {
  SDL_Window* window = onlyWindow();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11) {
    return {};
  }
  // One client for all the tests: it keeps Xlib loaded, which SDL cannot load again once it
  // has unloaded it.
  static XClient client(testDisplay());
  const std::optional<XClient::Image> image = client.image(info.info.x11.window);
  return image ? image->colours() : std::vector<Rgb>{};
}

// The virtual pad: a game controller as SDL knows the common ones.
class VirtualPad {
 public:
  VirtualPad() {
    SDL_VirtualJoystickDesc description{};
    description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    description.naxes = SDL_CONTROLLER_AXIS_MAX;
    description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    description.name = "virtual pad";
    const int index = SDL_JoystickAttachVirtualEx(&description);
    joystick_ = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
  }
  ~VirtualPad() {
    if (joystick_ != nullptr) {
      const SDL_JoystickID instance = SDL_JoystickInstanceID(joystick_);
      SDL_JoystickClose(joystick_);
      for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (SDL_JoystickGetDeviceInstanceID(index) == instance) {
          SDL_JoystickDetachVirtual(index);
        }
      }
    }
  }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  bool attached() const { return joystick_ != nullptr; }
  void setButton(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
  }
  void setAxis(SDL_GameControllerAxis axis, Sint16 value) {
    SDL_JoystickSetVirtualAxis(joystick_, axis, value);
  }

 private:
  SDL_Joystick* joystick_ = nullptr;
};

// The window's backend, on the headless program's virtual clock, with a player holding a pad:
// whenever the game reads the keyboard and has no key, the window must show the headless
// picture for the keys so far; then the next step is pressed. The clock is virtual so that the
// one-player game picks its puzzle as the headless one does, and no wait takes real time.
class PadPlayer : public Backend {
 public:
  PadPlayer(SdlBackend& window, std::vector<PadStep> steps, std::optional<VirtualPad>& pad)
      : window_(window), steps_(std::move(steps)), pad_(pad) {}

  double nowSeconds() override { return now_; }
  double startTimeOfDaySeconds() override { return kClockSeconds; }
  std::int64_t startDayNumber() override { return HeadlessOptions{}.startDayNumber; }
  void present(const Frame& frame) override { window_.present(frame); }
  void waitUntil(double deadlineSeconds) override {
    if (!std::isinf(deadlineSeconds)) {
      now_ = std::max(now_, deadlineSeconds);
    }
  }
  void startTone(double frequencyHertz, double durationSeconds) override {
    window_.startTone(frequencyHertz, durationSeconds);
  }
  void inputAwaited(const AwaitedInputNotice& notice) override { window_.inputAwaited(notice); }

  void collectKeys(bool readingEmptyBuffer, std::vector<std::string>& pressed) override {
    if (!readingEmptyBuffer) {
      window_.collectKeys(false, pressed);
      return;
    }
    if (typed_ != checkedFor_) {
      checkedFor_ = typed_;
      const std::string difference =
          pictureDifference(shownOnXServer(), conformanceReference(typed_));
      EXPECT_EQ(difference, "") << "after " << typed_;
      differences_ += difference.empty() ? 0 : 1;
    }
    if (next_ == steps_.size() || differences_ > 0) {
      stepsRanOut_ = true;
      throw ProgramExit{0};
    }
    const PadStep step = steps_[next_++];
    const std::size_t before = pressed.size();
    if (std::holds_alternative<Replug>(step)) {
      pad_.reset();
      window_.collectKeys(true, pressed);
      pad_.emplace();
      window_.collectKeys(true, pressed);
    } else if (std::holds_alternative<StickDown>(step)) {
      for (const Sint16 value : {Sint16{12000}, Sint16{32767}, Sint16{20000}, Sint16{0}}) {
        pad_->setAxis(SDL_CONTROLLER_AXIS_LEFTY, value);
        window_.collectKeys(true, pressed);
      }
    } else {
      const auto button = std::get<SDL_GameControllerButton>(step);
      pad_->setButton(button, true);
      window_.collectKeys(true, pressed);
      pad_->setButton(button, false);
      window_.collectKeys(true, pressed);  // the release, so that the button can come again
    }
    for (std::size_t at = before; at < pressed.size(); ++at) {
      typed_ += scriptName(pressed[at]);
    }
  }

  const std::string& typed() const { return typed_; }
  bool allPressed() const { return next_ == steps_.size(); }
  // The game still waited for a press when there was none left.
  bool stepsRanOut() const { return stepsRanOut_; }

 private:
  SdlBackend& window_;
  std::vector<PadStep> steps_;
  std::optional<VirtualPad>& pad_;
  std::size_t next_ = 0;
  double now_ = 0;
  std::string typed_;
  std::optional<std::string> checkedFor_;
  int differences_ = 0;
  bool stepsRanOut_ = false;
};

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

  // Plays the steps with a pad plugged in before the game starts (or after its first screen).
  // Returns the key session the game kept; `endedByItself`: the game ended, not the steps.
  std::string play(std::vector<PadStep> steps, bool plugInFirst, std::string& typed,
                   bool& endedByItself) {
    std::optional<VirtualPad> pad;
    // The pad's own subsystem, so that it can be plugged in before the window opens.
    SDL_InitSubSystem(SDL_INIT_JOYSTICK);
    if (plugInFirst) {
      pad.emplace();
    }
    KeySession session;
    {
      SdlBackend window(options);
      if (!plugInFirst) {
        pad.emplace();
      }
      std::vector<std::string> none;
      window.collectKeys(false, none);  // the window takes the pad
      EXPECT_TRUE(pad->attached()) << SDL_GetError();
      PadPlayer player(window, std::move(steps), pad);
      Services services(player);
      services.recordKeysInto(&session);
      PuzzleState state;
      try {
        runGameFlow(services, state);
      } catch (const ProgramExit&) {
      }
      session.ended(services.gameSeconds());
      EXPECT_TRUE(player.allPressed()) << "stopped after " << player.typed();
      typed = player.typed();
      endedByItself = !player.stepsRanOut();
      lastShown = shownOnXServer();
      pad.reset();
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    std::string why;
    return session.script(why);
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
  for (const char letter : kLetters) {
    if (answer.find(letter) == std::string::npos) {
      guessWithPad(steps, letter, tried);
      break;
    }
  }
  for (const char letter : answer) {
    guessWithPad(steps, letter, tried);
  }
  typeWithPad(steps, "no", kLetters);  // no more games: the program ends
  std::string typed;
  bool endedByItself = false;
  const std::string session = play(steps, /*plugInFirst=*/true, typed, endedByItself);
  EXPECT_TRUE(endedByItself) << typed;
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
  typeWithPad(steps, "6", kDigits, kStart);
  for (const char letter : std::string_view("coffee")) {
    typeWithPad(steps, std::string(1, letter), kLetters);
    if (letter == 'o') {
      // Mid-letter: the o typed so far stays, and the new pad goes on with it.
      steps.insert(steps.end() - 2, Replug{});
    }
  }
  typeWithPad(steps, "yes", kLetters);
  typeWithPad(steps, "Drinks", kText);
  typeWithPad(steps, "7", kDigits);
  steps.push_back(kA);  // the title screen hands over to the solver
  std::string tried;
  guessWithPad(steps, 'f', tried);
  std::string typed;
  bool endedByItself = false;
  play(steps, /*plugInFirst=*/false, typed, endedByItself);
  EXPECT_TRUE(typed.starts_with("{Down}{Space}{Space}")) << typed;
  // The j in place before the pad was pulled out became the o.
  EXPECT_NE(typed.find("j{Backspace}o{Enter}"), std::string::npos) << typed;
}

}  // namespace
}  // namespace grelvin
