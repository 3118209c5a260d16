/*
 * Plays the real game through the SDL window with a virtual controller and reports what was typed
 * and how the game ended. PadPlayer stands between the game and the window: it supplies a virtual
 * clock, passes pictures and tones on, and uses the game's reads of an empty key buffer as the cue
 * for the next step. typeWithPad() and guessWithPad() build the steps beforehand, and
 * playWithPad() sets up pad, window and game, then takes them down in order.
 */
#include "support/pad_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "flow/game_flow.h"
#include "game/puzzle_state.h"
#include "platform/headless/headless_backend.h"
#include "platform/key_session.h"
#include "platform/keys.h"
#include "platform/program_exit.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/services.h"

namespace grelvin {
namespace {

constexpr double kClockSeconds = 43200.0;  // the headless test runs' time of day

// Keys without a name here go into the typed script as they are.
std::string scriptName(const std::string& key) {
  if (key == keys::kEnter) {
    return "{Enter}";
  }
  if (key == keys::kBackspace) {
    return "{Backspace}";
  }
  if (key == keys::kSpace) {
    return "{Space}";
  }
  if (key == keys::kUp) {
    return "{Up}";
  }
  if (key == keys::kDown) {
    return "{Down}";
  }
  return key;
}

// A game controller as SDL knows the common ones.
class VirtualPad {
 public:
  VirtualPad() {
    SDL_VirtualJoystickDesc description{};
    description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    description.naxes = SDL_CONTROLLER_AXIS_MAX;
    description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    description.name = "virtual pad";
    // Attaching gives a device index, or a negative number on failure. The pad then stays null,
    // which attached() reports.
    const int index = SDL_JoystickAttachVirtualEx(&description);
    joystick_ = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
  }
  ~VirtualPad() {
    if (joystick_ == nullptr) {
      return;
    }
    // Device indices can shift as other devices come and go, so the pad is found again by its
    // instance id, which must be read before the joystick is closed.
    const SDL_JoystickID instance = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
      if (SDL_JoystickGetDeviceInstanceID(index) == instance) {
        SDL_JoystickDetachVirtual(index);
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

// The window's backend on a virtual clock, with a player holding a pad who takes the next step
// whenever the game reads the keyboard and has nothing to read.
class PadPlayer : public Backend {
 public:
  // `pad` and `atRead` are held by reference and must outlive the player. Sharing the caller's
  // optional lets a Replug step replace the pad in place.
  PadPlayer(SdlBackend& window, std::vector<PadStep> steps, std::optional<VirtualPad>& pad,
            const std::function<bool(const std::string&)>& atRead)
      : window_(window), steps_(std::move(steps)), pad_(pad), atRead_(atRead) {}

  double nowSeconds() override { return now_; }
  double startTimeOfDaySeconds() override { return kClockSeconds; }
  std::int64_t startDayNumber() override { return HeadlessOptions{}.startDayNumber; }
  void present(const Frame& frame) override { window_.present(frame); }
  // Waiting takes no real time: the clock jumps to the deadline and never runs backwards. An
  // endless wait leaves it alone, as it would otherwise become infinite.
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
    // `checkedFor_` starts without a value, so the first read is checked even though nothing is
    // typed yet. Steps that type nothing do not cause a second check of the same text.
    if (typed_ != checkedFor_) {
      checkedFor_ = typed_;
      stopped_ = stopped_ || !atRead_(typed_);
    }
    // The exception is the way out of a game that is still waiting for a key; playWithPad()
    // catches it. `stepsRanOut_` is set for a stop asked for by `atRead` too, and allPressed()
    // tells the two apart when steps are left.
    if (next_ == steps_.size() || stopped_) {
      stepsRanOut_ = true;
      throw ProgramExit{0};
    }
    const PadStep step = steps_[next_++];
    const std::size_t before = pressed.size();
    // The window collects between unplugging and plugging in, so that it meets the loss and the
    // new pad as separate events.
    if (std::holds_alternative<Replug>(step)) {
      pad_.reset();
      window_.collectKeys(true, pressed);
      pad_.emplace();
      window_.collectKeys(true, pressed);
    } else if (std::holds_alternative<StickDown>(step)) {
      // Pushed a little, far, back a little (still one push), and let go.
      for (const Sint16 value : {Sint16{12000}, Sint16{32767}, Sint16{20000}, Sint16{0}}) {
        pad_->setAxis(SDL_CONTROLLER_AXIS_LEFTY, value);
        window_.collectKeys(true, pressed);
      }
    } else {
      const auto button = std::get<SDL_GameControllerButton>(step);
      // SDL passes on a virtual button's state at its next joystick update, so press and release
      // each need a collection of their own; set back to back, the press would be lost.
      pad_->setButton(button, true);
      window_.collectKeys(true, pressed);
      pad_->setButton(button, false);
      window_.collectKeys(true, pressed);  // the release, so that the button can come again
    }
    // Starts at `before`, since `pressed` may already hold keys that this step did not cause.
    for (std::size_t at = before; at < pressed.size(); ++at) {
      typed_ += scriptName(pressed[at]);
    }
  }

  const std::string& typed() const { return typed_; }
  bool allPressed() const { return next_ == steps_.size(); }
  bool stepsRanOut() const { return stepsRanOut_; }

 private:
  SdlBackend& window_;
  std::vector<PadStep> steps_;
  std::optional<VirtualPad>& pad_;
  const std::function<bool(const std::string&)>& atRead_;
  std::size_t next_ = 0;
  double now_ = 0;
  std::string typed_;
  std::optional<std::string> checkedFor_;
  bool stopped_ = false;
  bool stepsRanOut_ = false;
};

}  // namespace

// The selection starts one place before the first offered character, and a shoulder press counts
// as five places. A character at index 6 has place 7: one shoulder press and two downs. Characters
// must occur in `offered`; the last is confirmed with `end`, the others with A.
void typeWithPad(std::vector<PadStep>& steps, std::string_view text, std::string_view offered,
                 SDL_GameControllerButton end) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    const std::size_t place = offered.find(text[at]) + 1;
    steps.insert(steps.end(), place / 5, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    steps.insert(steps.end(), place % 5, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    steps.push_back(at + 1 < text.size() ? SDL_CONTROLLER_BUTTON_A : end);
  }
}

// Tried letters are left out of the offer, which shortens the way to those behind them. The letter
// is added to `tried` afterwards, so one string must be carried from guess to guess.
void guessWithPad(std::vector<PadStep>& steps, char letter, std::string& tried) {
  std::string offered;
  for (const char candidate : kPadLetters) {
    if (tried.find(candidate) == std::string::npos) {
      offered += candidate;
    }
  }
  typeWithPad(steps, std::string(1, letter), offered, SDL_CONTROLLER_BUTTON_A);
  tried += letter;
}

PadGame playWithPad(const SdlOptions& options, std::vector<PadStep> steps, bool plugInFirst,
                    const std::function<bool(const std::string& typed)>& atRead,
                    const std::function<void()>& beforeClosing) {
  PadGame game;
  std::optional<VirtualPad> pad;
  // The pad's own subsystem, so that it can be plugged in before the window opens.
  SDL_InitSubSystem(SDL_INIT_JOYSTICK);
  if (plugInFirst) {
    pad.emplace();
  }
  // Declared outside the window's block because its script is read after the window has closed.
  KeySession session;
  {
    SdlBackend window(options);
    if (!plugInFirst) {
      pad.emplace();
    }
    EXPECT_TRUE(pad->attached()) << SDL_GetError();
    std::vector<std::string> none;
    window.collectKeys(false, none);  // the window takes the pad
    PadPlayer player(window, std::move(steps), pad, atRead);
    Services services(player);
    services.recordKeysInto(&session);
    PuzzleState state;
    try {
      runGameFlow(services, state);
    } catch (const ProgramExit&) {
    }
    // Reached whether the game returned or left through ProgramExit, so the recording gets its end
    // time in both cases.
    session.ended(services.gameSeconds());
    game.typed = player.typed();
    game.endedByItself = !player.stepsRanOut();
    game.allPressed = player.allPressed();
    // Runs while the window is open and the pad still plugged in.
    beforeClosing();
    // The optional outlives this block, so the pad is detached by hand before the joystick
    // subsystem is shut down.
    pad.reset();
  }
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  std::string why;
  game.session = session.script(why);
  return game;
}

}  // namespace grelvin
