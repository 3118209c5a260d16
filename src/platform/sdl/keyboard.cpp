#include "platform/sdl/keyboard.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/codepage437.h"
#include "platform/font8x8.h"
#include "platform/keys.h"
#include "platform/utf8.h"

namespace grelvin {
namespace {

// One code of the PC keyboard: a character, or an extended key (code 0, then the scan code).
struct PcCode {
  std::uint8_t code;
  bool extended;
};

constexpr PcCode character(int code) {
  return {static_cast<std::uint8_t>(code), false};
}
constexpr PcCode extended(int scanCode) {
  return {static_cast<std::uint8_t>(scanCode), true};
}

// A key with a code of its own, plain and with each modifier (Alt before Ctrl before Shift, as
// on the PC).
struct KeyRow {
  SDL_Keycode keycode;
  PcCode plain;
  PcCode withShift;
  PcCode withCtrl;
  PcCode withAlt;
};

// Function keys F1 to F10: scan codes 59 to 68, then a run of ten for each modifier.
constexpr KeyRow functionKey(SDL_Keycode keycode, int number) {
  return {keycode, extended(58 + number), extended(83 + number), extended(93 + number),
          extended(103 + number)};
}

constexpr std::array kKeyRows{
    KeyRow{SDLK_RETURN, character('\r'), character('\r'), character('\n'), character('\r')},
    KeyRow{SDLK_KP_ENTER, character('\r'), character('\r'), character('\n'), character('\r')},
    KeyRow{SDLK_BACKSPACE, character('\b'), character('\b'), character(0x7F), extended(0x0E)},
    KeyRow{SDLK_TAB, character('\t'), extended(0x0F), extended(0x94), extended(0xA5)},
    KeyRow{SDLK_ESCAPE, character(0x1B), character(0x1B), character(0x1B), extended(0x01)},
    KeyRow{SDLK_UP, extended('H'), extended('H'), extended(0x8D), extended(0x98)},
    KeyRow{SDLK_DOWN, extended('P'), extended('P'), extended(0x91), extended(0xA0)},
    KeyRow{SDLK_LEFT, extended('K'), extended('K'), extended(0x73), extended(0x9B)},
    KeyRow{SDLK_RIGHT, extended('M'), extended('M'), extended(0x74), extended(0x9D)},
    KeyRow{SDLK_HOME, extended('G'), extended('G'), extended(0x77), extended(0x97)},
    KeyRow{SDLK_END, extended('O'), extended('O'), extended(0x75), extended(0x9F)},
    KeyRow{SDLK_PAGEUP, extended('I'), extended('I'), extended(0x84), extended(0x99)},
    KeyRow{SDLK_PAGEDOWN, extended('Q'), extended('Q'), extended(0x76), extended(0xA1)},
    KeyRow{SDLK_INSERT, extended('R'), extended('R'), extended(0x92), extended(0xA2)},
    KeyRow{SDLK_DELETE, extended('S'), extended('S'), extended(0x93), extended(0xA3)},
    functionKey(SDLK_F1, 1),
    functionKey(SDLK_F2, 2),
    functionKey(SDLK_F3, 3),
    functionKey(SDLK_F4, 4),
    functionKey(SDLK_F5, 5),
    functionKey(SDLK_F6, 6),
    functionKey(SDLK_F7, 7),
    functionKey(SDLK_F8, 8),
    functionKey(SDLK_F9, 9),
    functionKey(SDLK_F10, 10),
    KeyRow{SDLK_F12, extended(0x86), extended(0x88), extended(0x8A), extended(0x8C)},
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

// The key Ctrl+Break gives on the PC: code 0 and scan code 0. It ends a "press any key" wait
// and means nothing anywhere else.
const std::string kKeyWithoutCode = keys::extended('\0');

std::string keyFor(PcCode code) {
  return code.extended ? keys::extended(static_cast<char>(code.code))
                       : std::string(1, static_cast<char>(code.code));
}

const KeyRow* findRow(SDL_Keycode keycode) {
  const auto found = std::find_if(kKeyRows.begin(), kKeyRows.end(),
                                  [keycode](const KeyRow& row) { return row.keycode == keycode; });
  return found == kKeyRows.end() ? nullptr : &*found;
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
  if (const KeyRow* row = findRow(keycode)) {
    return {keyFor(alt     ? row->withAlt
                   : ctrl  ? row->withCtrl
                   : shift ? row->withShift
                           : row->plain),
            std::nullopt};
  }
  // Ctrl with a letter is the letter's control code, as on the PC; with AltGr (Ctrl+Alt on some
  // systems) the letter types a character instead.
  if (ctrl && !alt && keycode >= SDLK_a && keycode <= SDLK_z) {
    return {std::nullopt, std::string(1, static_cast<char>(keycode - SDLK_a + 1))};
  }
  // A character key types its text, and the text is the key; an input method may send it a
  // while later, so nothing stands in for it.
  const bool typesText = (keycode & SDLK_SCANCODE_MASK) == 0 || keypadDigit ||
                         std::find(kKeypadOperators.begin(), kKeypadOperators.end(), keycode) !=
                             kKeypadOperators.end();
  if (typesText && !ctrl && !alt) {
    return {};
  }
  return {std::nullopt, kKeyWithoutCode};
}

Keyboard::Press Keyboard::keyDown(const SDL_KeyboardEvent& key) {
  const SDL_Keycode keycode = key.keysym.sym;
  const bool isEnter = keycode == SDLK_RETURN || keycode == SDLK_KP_ENTER;
  if (keycode == SDLK_F11 || (isEnter && (key.keysym.mod & KMOD_ALT) != 0)) {
    return key.repeat == 0 ? Press::ToggleFullscreen : Press::ForTheGame;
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
  // Characters without a code page 437 form, or without a glyph, and bad bytes type nothing.
  while (!utf8.empty()) {
    const Utf8Character next = decodeUtf8(utf8);
    utf8.remove_prefix(next.byteCount);
    if (!next.character) {
      continue;
    }
    const std::optional<std::uint8_t> typed = cp437FromUnicode(*next.character);
    if (typed && hasGlyph(*typed)) {
      keys_.emplace_back(1, static_cast<char>(*typed));
    }
  }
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
