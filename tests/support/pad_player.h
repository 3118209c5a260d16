#pragma once

#include <SDL.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/sdl/sdl_options.h"

namespace grelvin {

// Games played with SDL's virtual game controller in the real SDL backend, in this process and
// on the headless program's virtual clock (so that the one-player game picks its puzzle as the
// headless one does, and no wait takes real time).

// A press of a button, the left stick pushed down and let go, or the pad pulled out and a new
// one plugged in.
struct StickDown {};
struct Replug {};
using PadStep = std::variant<SDL_GameControllerButton, StickDown, Replug>;

// The characters the game's line entries offer, as the pad steps through them.
inline constexpr std::string_view kPadLetters = "abcdefghijklmnopqrstuvwxyz";
inline constexpr std::string_view kPadDigits = "0123456789";
inline constexpr std::string_view kPadText =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ";

// Appends the presses that type `text`, a character at a time from a new one, as the pad offers
// `offered`: the right shoulder five at a time, then Down; then `end` (A between characters).
void typeWithPad(std::vector<PadStep>& steps, std::string_view text, std::string_view offered,
                 SDL_GameControllerButton end = SDL_CONTROLLER_BUTTON_X);
// A guess at the Letter prompt, which offers the letters not yet tried; adds it to `tried`.
void guessWithPad(std::vector<PadStep>& steps, char letter, std::string& tried);

struct PadGame {
  std::string typed;           // the keys the pad gave, as a key script
  std::string session;         // the game's saved key session
  bool endedByItself = false;  // the game ended, not the steps
  bool allPressed = false;
};

// Runs the game flow on an SdlBackend with `options` and a virtual pad, plugged in before the
// window opens or just after. Whenever the game reads the keyboard with nothing to read,
// `atRead` sees the keys so far (false stops the game); then the next step is taken.
// `beforeClosing` runs while the window is still open.
PadGame playWithPad(
    const SdlOptions& options, std::vector<PadStep> steps, bool plugInFirst,
    const std::function<bool(const std::string& typed)>& atRead,
    const std::function<void()>& beforeClosing = [] {});

}  // namespace grelvin
