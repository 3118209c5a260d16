/*
 * Checks how presses from several sources become the strings the game reads as keys: named keys
 * with modifiers, single characters, typed UTF-8 text and browser key names. A source with no
 * matching key gives no value, and in typed text it is left out. The mappings are tables walked in
 * a loop, where the trace names the failing row. The last test guards the name table itself, whose
 * rows have to follow the order of the enum.
 */
#include "platform/keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace grelvin {
namespace {

TEST(Keys, NamedKeysGiveThePcCodesWithEachModifier) {
  struct Case {
    NamedKey key;
    KeyModifiers modifiers;
    std::string expected;
  };
  // Shift leaves Up and Space as they are but gives Tab a key of its own, so a modifier counts
  // only where the PC has a separate code. With all three modifiers held, Down still gives a
  // single key.
  const Case cases[] = {
      {NamedKey::Enter, {}, keys::kEnter},
      {NamedKey::Enter, {.ctrl = true}, "\n"},
      {NamedKey::Backspace, {.ctrl = true}, "\x7f"},
      {NamedKey::Tab, {.shift = true}, keys::extended('\x0F')},
      {NamedKey::Escape, {.alt = true}, keys::extended('\x01')},
      {NamedKey::Space, {.shift = true}, keys::kSpace},
      {NamedKey::Up, {}, keys::kUp},
      {NamedKey::Up, {.shift = true}, keys::kUp},
      {NamedKey::Up, {.ctrl = true}, keys::extended('\x8D')},
      {NamedKey::Down, {.shift = true, .ctrl = true, .alt = true}, keys::extended('\xA0')},
      {NamedKey::Delete, {}, keys::extended('S')},
      {NamedKey::F1, {}, keys::extended(';')},
      {NamedKey::F1, {.ctrl = true}, keys::extended('\x5E')},
      {NamedKey::F10, {.shift = true}, keys::extended('\x5D')},
      {NamedKey::F12, {}, keys::extended('\x86')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.key));
    EXPECT_EQ(keyFor(c.key, c.modifiers), c.expected);
  }
  // Control letters count from 1 whatever their case: 'a' gives 1 and 'Z' gives 26, which is 0x1a.
  EXPECT_EQ(ctrlLetterKey('a'), "\x01");
  EXPECT_EQ(ctrlLetterKey('Z'), "\x1a");
}

// A character is a key only when the game can show it.
TEST(Keys, CharactersBecomeKeysOnlyWhenTheFontShowsThem) {
  struct Case {
    char32_t character;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {U'a', "a"},
      {U' ', " "},
      {U'\u00E9', "\x82"},        // é
      {U'\u2588', "\xDB"},        // full block
      {U'\u20AC', std::nullopt},  // €: not in code page 437
      {U'\u00A0', std::nullopt},  // code 255: no glyph
      {U'\x01', std::nullopt},
      {U'\r', keys::kEnter},
      {U'\n', keys::kEnter},
      {U'\t', keys::kTab},
      {U'\b', keys::kBackspace},
      {U'\x1b', keys::kEscape},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.character));
    EXPECT_EQ(keyForCharacter(c.character), c.expected);
  }
  std::vector<std::string> typed;
  // The literal is split before "b" because a hex escape takes in every hex digit that follows,
  // and "\xFFb" would be one escape. Neither the euro sign nor the bad byte stops the text after
  // it.
  appendTypedKeys(
      "a\xC3\xA9\xE2\x82\xAC\xFF"
      "b",
      typed);  // a é € (bad byte) b
  EXPECT_EQ(typed, (std::vector<std::string>{"a", "\x82", "b"}));
}

TEST(Keys, BrowserKeyNamesAndCharactersMapToTheGamesKeys) {
  struct Case {
    const char* key;
    KeyModifiers modifiers;
    std::optional<std::string> expected;
  };
  // The length in bytes cannot tell a character from a name: "\xC3\xA9" is two bytes but one
  // character, while "Shift" is a name without a key and must not be typed as letters. Shift does
  // not change "x", which is already the character typed.
  const Case cases[] = {
      {"ArrowUp", {}, keys::kUp},
      {"ArrowDown", {}, keys::kDown},
      {"Enter", {}, keys::kEnter},
      {"Escape", {}, keys::kEscape},
      {"Backspace", {}, keys::kBackspace},
      {"Tab", {.shift = true}, keys::extended('\x0F')},
      {"PageDown", {}, keys::extended('Q')},
      {" ", {}, keys::kSpace},
      {"x", {.shift = true}, "x"},
      {"\xC3\xA9", {}, "\x82"},
      {"\xE2\x82\xAC", {}, std::nullopt},
      {"Shift", {.shift = true}, std::nullopt},
      {"Up", {}, std::nullopt},  // a key script's name, not a browser's
      {"", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(keyForBrowserKey(c.key, c.modifiers), c.expected);
  }
}

TEST(Keys, EveryNamedKeyHasOneRowAndNamesOfItsOwn) {
  std::set<std::string_view> names;
  std::set<std::string_view> browserNames;
  std::size_t index = 0;
  for (const KeyName& row : keyNames()) {
    // Compares the row with its place and then steps on, so a row out of order, doubled or left
    // out fails here.
    EXPECT_EQ(static_cast<std::size_t>(row.key), index++);
    EXPECT_TRUE(names.insert(row.name).second) << row.name;
    // Rows without a browser name are skipped, since two empty names would count as a duplicate.
    if (!row.browserName.empty()) {
      EXPECT_TRUE(browserNames.insert(row.browserName).second) << row.browserName;
    }
  }
  // F12 has to stay the last enumerator: a key added after it would need this count changed.
  EXPECT_EQ(index, static_cast<std::size_t>(NamedKey::F12) + 1);
  // Script names ignore case. "Escape" is the browser's name for the key and is not taken in a
  // script.
  EXPECT_EQ(keyScriptKeyNamed("esc"), NamedKey::Escape);
  EXPECT_EQ(keyScriptKeyNamed("SPACE"), NamedKey::Space);
  EXPECT_EQ(keyScriptKeyNamed("Escape"), std::nullopt);
}

}  // namespace
}  // namespace grelvin
