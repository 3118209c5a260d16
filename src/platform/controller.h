#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/awaited_input.h"

namespace grelvin {

// The buttons of a game controller that the game uses, by their place on the pad (A is the
// south button). Every other button is Other: it goes on from a "press any key" screen.
enum class PadButton {
  Up,
  Down,
  LeftShoulder,
  RightShoulder,
  A,
  B,
  X,
  Start,
  Back,
  Other,
};

// Turns controller presses into the keys a keyboard would type, for what the game waits for
// (the backend passes on inputAwaited). The same for every backend, so a pad's game is a
// keyboard's game: the echo, the pictures and a saved key session are the typed ones.
//
// In a line entry the pad "types" one character in place: Up and Down (the shoulders five at
// a time) replace it, by Backspace and the next character, over the characters the entry is
// there for (at the Letter prompt without the letters already tried); a new character starts
// at the first of them (Down) or the last (Up). A ends the character, so that the next step
// starts a new one; at the Letter prompt it guesses it (Enter). X and Start are Enter, B
// Backspace. Back is F2, which repeats the narration when narration is on (the game ignores it
// otherwise, and goes on from a "press any key" screen).
class ControllerMapping {
 public:
  ControllerMapping() = default;

  void inputAwaited(const AwaitedInputNotice& notice);
  // The keyboard typed: the character in place is the player's own now.
  void keyboardUsed() { inPlace_.reset(); }

  // Appends the keys for one press of `button`.
  void press(PadButton button, std::vector<std::string>& keys);

 private:
  void step(int count, std::vector<std::string>& keys);
  std::string_view offered() const;
  bool isOffered(char character) const;

  AwaitedInputNotice awaited_;
  std::optional<char> inPlace_;
};

}  // namespace grelvin
