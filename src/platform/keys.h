#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace grelvin {

// Keys as the game reads them: one code page 437 character, or two for an extended key (code 0,
// then the key's scan code).
namespace keys {
inline const std::string kEnter = "\r";
inline const std::string kBackspace = "\b";
inline const std::string kTab = "\t";
inline const std::string kEscape = "\x1b";
inline const std::string kSpace = " ";

inline std::string extended(char scanCode) {
  return std::string{'\0', scanCode};
}

inline const std::string kUp = extended('H');
inline const std::string kDown = extended('P');
inline const std::string kLeft = extended('K');
inline const std::string kRight = extended('M');
// F2 (scan code 60) types nothing: with narration on it repeats the last round summary and the
// prompt.
inline const std::string kRepeatNarration = extended(60);

// The key Ctrl+Break gives on the PC: code 0 and scan code 0. A press with no code of its own
// (Ctrl+1, Print Screen, a media key) gives it too: it ends a "press any key" wait and means
// nothing anywhere else.
inline const std::string kWithoutCode = extended('\0');

inline bool isExtended(std::string_view key) {
  return key.size() == 2 && key[0] == '\0';
}
}  // namespace keys

// Every backend hands its key presses to the functions below, which know the PC's codes: a
// press of a named key (with the modifiers held), or a typed character.

// The keys that have a name rather than a character of their own. No F11: it toggles full
// screen in every backend and never reaches the game.
enum class NamedKey : std::uint8_t {
  Enter,
  Backspace,
  Tab,
  Escape,
  Space,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F12,
};

struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// The names of a named key.
struct KeyName {
  NamedKey key;
  // The key's name in key scripts and messages ("Esc", "Up"); read in any case.
  std::string_view name;
  // As browsers name it (KeyboardEvent.key: "Escape", "ArrowUp"); empty for Space, which
  // browsers give as the character " ".
  std::string_view browserName;
};

// Every named key, in the order of NamedKey.
std::span<const KeyName> keyNames();

// The key named `name` in a key script (any case); nullopt for a name no key has.
std::optional<NamedKey> keyScriptKeyNamed(std::string_view name);

// The PC's code for a press of a named key; with more than one modifier Alt counts before Ctrl,
// and Ctrl before Shift, as on the PC.
std::string keyFor(NamedKey key, KeyModifiers modifiers = {});

// Ctrl with a letter a to z: the letter's control code (Ctrl+A is 1), as on the PC.
std::string ctrlLetterKey(char letter);

// The key a typed character gives: Enter, Backspace, Tab and Escape as their codes, a line feed
// (pasted text) as Enter; any other character only when code page 437 has it and the font can
// show it, so that nothing reaches the game that it could not echo.
std::optional<std::string> keyForCharacter(char32_t character);

// Appends the keys typed UTF-8 text gives, one a character; characters without a key and
// malformed bytes type nothing.
void appendTypedKeys(std::string_view utf8, std::vector<std::string>& keys);

// The key a browser's key press gives (KeyboardEvent.key): one character is typed as itself,
// a name is a named key; nullopt for names without a key.
std::optional<std::string> keyForBrowserKey(std::string_view key, KeyModifiers modifiers);

}  // namespace grelvin
