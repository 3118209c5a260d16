/*
 * Turns a named key with its modifiers, a typed character, a run of UTF-8 text or a browser's key
 * name into the one or two bytes the game reads. Named keys go through two tables with NamedKey as
 * their row number: kNames leads from a name to the key, kCodes from the key to its codes. Typed
 * characters go through the code page and the font instead, and keyForBrowserKey chooses between
 * the two ways. Nothing is kept between calls, so they can come in any order.
 */
#include "platform/keys.h"

#include <algorithm>
#include <array>

#include "platform/codepage437.h"
#include "platform/font8x8.h"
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

// A named key's codes, plain and with each modifier.
struct KeyCodes {
  PcCode plain;
  PcCode withShift;
  PcCode withCtrl;
  PcCode withAlt;
};

// Function keys F1 to F10: scan codes 59 to 68, then a run of ten for each modifier.
constexpr KeyCodes functionKey(int number) {
  // F1 gives 59, 84, 94 and 104, and F10 gives 68, 93, 103 and 113. The runs touch, so 11 would
  // give Shift the code of Ctrl+F1 (94); that is why F12 has a row of its own.
  return {extended(58 + number), extended(83 + number), extended(93 + number),
          extended(103 + number)};
}

// In the order of NamedKey.
constexpr std::array kCodes{
    KeyCodes{character('\r'), character('\r'), character('\n'), character('\r')},  // Enter
    KeyCodes{character('\b'), character('\b'), character(0x7F), extended(0x0E)},   // Backspace
    KeyCodes{character('\t'), extended(0x0F), extended(0x94), extended(0xA5)},     // Tab
    KeyCodes{character(0x1B), character(0x1B), character(0x1B), extended(0x01)},   // Escape
    KeyCodes{character(' '), character(' '), character(' '), character(' ')},      // Space
    KeyCodes{extended('H'), extended('H'), extended(0x8D), extended(0x98)},        // Up
    KeyCodes{extended('P'), extended('P'), extended(0x91), extended(0xA0)},        // Down
    KeyCodes{extended('K'), extended('K'), extended(0x73), extended(0x9B)},        // Left
    KeyCodes{extended('M'), extended('M'), extended(0x74), extended(0x9D)},        // Right
    KeyCodes{extended('G'), extended('G'), extended(0x77), extended(0x97)},        // Home
    KeyCodes{extended('O'), extended('O'), extended(0x75), extended(0x9F)},        // End
    KeyCodes{extended('I'), extended('I'), extended(0x84), extended(0x99)},        // PageUp
    KeyCodes{extended('Q'), extended('Q'), extended(0x76), extended(0xA1)},        // PageDown
    KeyCodes{extended('R'), extended('R'), extended(0x92), extended(0xA2)},        // Insert
    KeyCodes{extended('S'), extended('S'), extended(0x93), extended(0xA3)},        // Delete
    functionKey(1),
    functionKey(2),
    functionKey(3),
    functionKey(4),
    functionKey(5),
    functionKey(6),
    functionKey(7),
    functionKey(8),
    functionKey(9),
    functionKey(10),
    KeyCodes{extended(0x86), extended(0x88), extended(0x8A), extended(0x8C)},  // F12
};

constexpr std::array kNames{
    KeyName{NamedKey::Enter, "Enter", "Enter"},
    KeyName{NamedKey::Backspace, "Backspace", "Backspace"},
    KeyName{NamedKey::Tab, "Tab", "Tab"},
    KeyName{NamedKey::Escape, "Esc", "Escape"},
    KeyName{NamedKey::Space, "Space", ""},
    KeyName{NamedKey::Up, "Up", "ArrowUp"},
    KeyName{NamedKey::Down, "Down", "ArrowDown"},
    KeyName{NamedKey::Left, "Left", "ArrowLeft"},
    KeyName{NamedKey::Right, "Right", "ArrowRight"},
    KeyName{NamedKey::Home, "Home", "Home"},
    KeyName{NamedKey::End, "End", "End"},
    KeyName{NamedKey::PageUp, "PageUp", "PageUp"},
    KeyName{NamedKey::PageDown, "PageDown", "PageDown"},
    KeyName{NamedKey::Insert, "Insert", "Insert"},
    KeyName{NamedKey::Delete, "Delete", "Delete"},
    KeyName{NamedKey::F1, "F1", "F1"},
    KeyName{NamedKey::F2, "F2", "F2"},  // repeats the narration
    KeyName{NamedKey::F3, "F3", "F3"},
    KeyName{NamedKey::F4, "F4", "F4"},
    KeyName{NamedKey::F5, "F5", "F5"},
    KeyName{NamedKey::F6, "F6", "F6"},
    KeyName{NamedKey::F7, "F7", "F7"},
    KeyName{NamedKey::F8, "F8", "F8"},
    KeyName{NamedKey::F9, "F9", "F9"},
    KeyName{NamedKey::F10, "F10", "F10"},
    KeyName{NamedKey::F12, "F12", "F12"},
};
// keyFor indexes kCodes by the key's value without a bounds check, so a new NamedKey needs a row
// at the same place in both tables.
static_assert(kNames.size() == kCodes.size());

// Holds when each row stands at its key's own value, from Enter at 0 to F12 at 25.
constexpr bool namesInOrder() {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (static_cast<std::size_t>(kNames[i].key) != i) {
      return false;
    }
  }
  return true;
}
static_assert(namesInOrder(), "kNames follows NamedKey");

// An extended key is two bytes, the first of them zero (Up is 0, then 'H'), so a key's length must
// come from the string's size and not from a terminating zero.
std::string keyOf(PcCode code) {
  return code.extended ? keys::extended(static_cast<char>(code.code))
                       : std::string(1, static_cast<char>(code.code));
}

char lowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters from b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return lowerAscii(x) == lowerAscii(y);
         });
}

}  // namespace

std::span<const KeyName> keyNames() {
  return kNames;
}

// Only the script names are searched: "esc" finds Escape, while the browser's "ArrowUp" finds
// nothing.
std::optional<NamedKey> keyScriptKeyNamed(std::string_view name) {
  for (const KeyName& row : kNames) {
    if (equalsIgnoringCase(name, row.name)) {
      return row.key;
    }
  }
  return std::nullopt;
}

std::string keyFor(NamedKey key, KeyModifiers modifiers) {
  const KeyCodes& codes = kCodes[static_cast<std::size_t>(key)];
  // The first modifier that matches decides alone: Ctrl+Alt+F1 gives Alt's 104, not Ctrl's 94.
  return keyOf(modifiers.alt     ? codes.withAlt
               : modifiers.ctrl  ? codes.withCtrl
               : modifiers.shift ? codes.withShift
                                 : codes.plain);
}

std::string ctrlLetterKey(char letter) {
  // Either case gives the same code: 'C' becomes 'c', and 99 - 97 + 1 is 3. The letter must be a
  // to z, as nothing here checks it.
  return std::string(1, static_cast<char>(lowerAscii(letter) - 'a' + 1));
}

std::optional<std::string> keyForCharacter(char32_t character) {
  // These control characters are settled before the lookup below, so they never depend on the code
  // page or the font.
  switch (character) {
    case U'\r':
    case U'\n':
      return keys::kEnter;
    case U'\b':
      return keys::kBackspace;
    case U'\t':
      return keys::kTab;
    case U'\x1b':
      return keys::kEscape;
    default:
      break;
  }
  const std::optional<std::uint8_t> typed = cp437FromUnicode(character);
  // The font is asked about the code page's byte, not the Unicode character, so the lookup must
  // have succeeded first. For é that byte is 0x82.
  if (!typed || !hasGlyph(*typed)) {
    return std::nullopt;
  }
  return std::string(1, static_cast<char>(*typed));
}

void appendTypedKeys(std::string_view utf8, std::vector<std::string>& keys) {
  while (!utf8.empty()) {
    const Utf8Character next = decodeUtf8(utf8);
    // The loop relies on byteCount being at least 1 for any text that is not empty, malformed
    // bytes included; otherwise it would not end.
    utf8.remove_prefix(next.byteCount);
    if (!next.character) {
      continue;
    }
    if (std::optional<std::string> key = keyForCharacter(*next.character)) {
      keys.push_back(std::move(*key));
    }
  }
}

std::optional<std::string> keyForBrowserKey(std::string_view key, KeyModifiers modifiers) {
  // Text that is one whole character is typed as itself, and the modifiers are not looked at. "a"
  // uses 1 byte of 1 and stops here; "Tab" uses 1 of 3 and goes on to the names.
  if (const Utf8Character first = decodeUtf8(key);
      first.character && first.byteCount == key.size()) {
    return keyForCharacter(*first.character);
  }
  for (const KeyName& row : kNames) {
    // Space has an empty browser name, which must not match an empty `key`. Unlike script names,
    // these are compared with their case.
    if (!row.browserName.empty() && key == row.browserName) {
      return keyFor(row.key, modifiers);
    }
  }
  return std::nullopt;
}

}  // namespace grelvin
