#include "platform/sdl/keyboard.h"

#include <algorithm>
#include <array>

#include "platform/keys.h"

namespace grelvin {
namespace {

// SDL's keys that have a PC code of their own.
struct NamedSdlKey {
  SDL_Keycode keycode;
  NamedKey key;
};
constexpr std::array kNamedSdlKeys{
    NamedSdlKey{SDLK_RETURN, NamedKey::Enter},
    NamedSdlKey{SDLK_KP_ENTER, NamedKey::Enter},
    NamedSdlKey{SDLK_BACKSPACE, NamedKey::Backspace},
    NamedSdlKey{SDLK_TAB, NamedKey::Tab},
    NamedSdlKey{SDLK_ESCAPE, NamedKey::Escape},
    NamedSdlKey{SDLK_UP, NamedKey::Up},
    NamedSdlKey{SDLK_DOWN, NamedKey::Down},
    NamedSdlKey{SDLK_LEFT, NamedKey::Left},
    NamedSdlKey{SDLK_RIGHT, NamedKey::Right},
    NamedSdlKey{SDLK_HOME, NamedKey::Home},
    NamedSdlKey{SDLK_END, NamedKey::End},
    NamedSdlKey{SDLK_PAGEUP, NamedKey::PageUp},
    NamedSdlKey{SDLK_PAGEDOWN, NamedKey::PageDown},
    NamedSdlKey{SDLK_INSERT, NamedKey::Insert},
    NamedSdlKey{SDLK_DELETE, NamedKey::Delete},
    NamedSdlKey{SDLK_F1, NamedKey::F1},
    NamedSdlKey{SDLK_F2, NamedKey::F2},
    NamedSdlKey{SDLK_F3, NamedKey::F3},
    NamedSdlKey{SDLK_F4, NamedKey::F4},
    NamedSdlKey{SDLK_F5, NamedKey::F5},
    NamedSdlKey{SDLK_F6, NamedKey::F6},
    NamedSdlKey{SDLK_F7, NamedKey::F7},
    NamedSdlKey{SDLK_F8, NamedKey::F8},
    NamedSdlKey{SDLK_F9, NamedKey::F9},
    NamedSdlKey{SDLK_F10, NamedKey::F10},
    NamedSdlKey{SDLK_F12, NamedKey::F12},
};

// With Num Lock off the keypad is a second cursor block; with it on (or Shift held) its digits
// come as text.
struct KeypadRow {
  SDL_Keycode keypad;
  SDL_Keycode cursor;
};
constexpr std::array kKeypadCursorKeys{
    KeypadRow{SDLK_KP_8, SDLK_UP},     KeypadRow{SDLK_KP_2, SDLK_DOWN},
    KeypadRow{SDLK_KP_4, SDLK_LEFT},   KeypadRow{SDLK_KP_6, SDLK_RIGHT},
    KeypadRow{SDLK_KP_7, SDLK_HOME},   KeypadRow{SDLK_KP_1, SDLK_END},
    KeypadRow{SDLK_KP_9, SDLK_PAGEUP}, KeypadRow{SDLK_KP_3, SDLK_PAGEDOWN},
    KeypadRow{SDLK_KP_0, SDLK_INSERT}, KeypadRow{SDLK_KP_PERIOD, SDLK_DELETE},
};

// Keys that only change what other keys do.
constexpr std::array kModifierKeys{
    SDLK_LSHIFT, SDLK_RSHIFT, SDLK_LCTRL, SDLK_RCTRL,    SDLK_LALT,         SDLK_RALT,
    SDLK_LGUI,   SDLK_RGUI,   SDLK_MODE,  SDLK_CAPSLOCK, SDLK_NUMLOCKCLEAR, SDLK_SCROLLLOCK,
};

// Keypad keys that type their character whatever Num Lock says.
constexpr std::array kKeypadOperators{SDLK_KP_DIVIDE, SDLK_KP_MULTIPLY, SDLK_KP_MINUS,
                                      SDLK_KP_PLUS};

const NamedSdlKey* findNamed(SDL_Keycode keycode) {
  const auto found =
      std::find_if(kNamedSdlKeys.begin(), kNamedSdlKeys.end(),
                   [keycode](const NamedSdlKey& named) { return named.keycode == keycode; });
  return found == kNamedSdlKeys.end() ? nullptr : &*found;
}

}  // namespace

KeyDownMeaning keyDownMeaning(SDL_Keycode keycode, Uint16 modifiers) {
  const bool alt = (modifiers & KMOD_ALT) != 0;
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const bool shift = (modifiers & KMOD_SHIFT) != 0;
  const bool numLock = (modifiers & KMOD_NUM) != 0;
  if (std::find(kModifierKeys.begin(), kModifierKeys.end(), keycode) != kModifierKeys.end()) {
    return {};
  }
  const auto keypad =
      std::find_if(kKeypadCursorKeys.begin(), kKeypadCursorKeys.end(),
                   [keycode](const KeypadRow& row) { return row.keypad == keycode; });
  const bool keypadDigit = keypad != kKeypadCursorKeys.end() && numLock != shift;
  if (keypad != kKeypadCursorKeys.end() && !keypadDigit) {
    keycode = keypad->cursor;
  }
  if (const NamedSdlKey* named = findNamed(keycode)) {
    return {keyFor(named->key, KeyModifiers{shift, ctrl, alt}), std::nullopt};
  }
  // Ctrl with a letter is the letter's control code, as on the PC; with AltGr (Ctrl+Alt on some
  // systems) the letter types a character instead.
  if (ctrl && !alt && keycode >= SDLK_a && keycode <= SDLK_z) {
    return {std::nullopt, ctrlLetterKey(static_cast<char>(keycode))};
  }
  // A character key types its text, and the text is the key; an input method may send it a
  // while later, so nothing stands in for it.
  const bool typesText = (keycode & SDLK_SCANCODE_MASK) == 0 || keypadDigit ||
                         std::find(kKeypadOperators.begin(), kKeypadOperators.end(), keycode) !=
                             kKeypadOperators.end();
  if (typesText && !ctrl && !alt) {
    return {};
  }
  return {std::nullopt, keys::kWithoutCode};
}

Keyboard::Press Keyboard::keyDown(const SDL_KeyboardEvent& key) {
  const SDL_Keycode keycode = key.keysym.sym;
  const bool isEnter = keycode == SDLK_RETURN || keycode == SDLK_KP_ENTER;
  if (keycode == SDLK_F11 || (isEnter && (key.keysym.mod & KMOD_ALT) != 0)) {
    return key.repeat == 0 ? Press::ToggleFullscreen : Press::ForTheGame;
  }
  if (keycode == SDLK_F12 && (key.keysym.mod & (KMOD_CTRL | KMOD_ALT)) == 0) {
    if (key.repeat != 0) {
      return Press::ForTheGame;
    }
    return (key.keysym.mod & KMOD_SHIFT) != 0 ? Press::ToggleRecording : Press::SavePicture;
  }
  // A press whose text never came is a key of its own. Held keys repeat, as on the PC.
  if (untexted_) {
    keys_.push_back(std::move(*untexted_));
    untexted_.reset();
  }
  KeyDownMeaning meaning = keyDownMeaning(keycode, key.keysym.mod);
  if (meaning.key) {
    keys_.push_back(std::move(*meaning.key));
  }
  untexted_ = std::move(meaning.keyWithoutText);
  return Press::ForTheGame;
}

void Keyboard::text(std::string_view utf8) {
  // The text stands for the press that made it.
  untexted_.reset();
  appendTypedKeys(utf8, keys_);
}

void Keyboard::takeKeys(std::vector<std::string>& into) {
  if (untexted_) {
    keys_.push_back(std::move(*untexted_));
    untexted_.reset();
  }
  std::move(keys_.begin(), keys_.end(), std::back_inserter(into));
  keys_.clear();
}

}  // namespace grelvin
