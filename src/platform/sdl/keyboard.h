#pragma once

#include <SDL.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace grelvin {

// Turns SDL's key and text events into the keys the game reads, as a PC keyboard gives them
// (the codes are the core's, platform/keys.h): characters come from text events; Enter,
// Backspace, Tab, Escape, the cursor block, the keypad and the function keys come from key
// events, with their Shift, Ctrl and Alt codes, so that Ctrl+Up is not Up. A press that yields
// nothing else (Ctrl+A, Ctrl+1, a media key) still reaches the game as a key, so that it ends a
// "press any key" wait; a modifier alone does not.
class Keyboard {
 public:
  // What a key press was for.
  enum class Press { ForTheGame, ToggleFullscreen, SavePicture, ToggleRecording };

  // Alt+Enter and F11 belong to the window, and so do F12 (a picture) and Shift+F12 (a
  // recording); none of them repeats.
  Press keyDown(const SDL_KeyboardEvent& key);
  void text(std::string_view utf8);
  // Keys from elsewhere (a game controller), in their place among the typed ones.
  std::vector<std::string>& otherKeys() { return keys_; }

  // Whether keys wait to be handed over.
  bool holdsKeys() const { return !keys_.empty() || untexted_.has_value(); }
  // Hands over the keys so far. Call it once the event queue is empty: a press without a key of
  // its own counts only when no text came with it.
  void takeKeys(std::vector<std::string>& into);

 private:
  std::vector<std::string> keys_;
  // The key for the last press, should no text come for it.
  std::optional<std::string> untexted_;
};

// The key a press gives by itself, without its text: nullopt when the press is only a modifier,
// or when its text (if any) is the key.
struct KeyDownMeaning {
  // Given at once (Enter, Up, Ctrl+Up, F1).
  std::optional<std::string> key;
  // Given only if no text comes for the press (Ctrl+A, Ctrl+1, a key with no PC code).
  std::optional<std::string> keyWithoutText;
};
KeyDownMeaning keyDownMeaning(SDL_Keycode keycode, Uint16 modifiers);

}  // namespace grelvin
