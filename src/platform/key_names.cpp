/*
 * Translates between key names and the strings that stand for the keys, in both directions, from a
 * single table. keyNamed() and nameOfKey() walk it from the top and take the first match, and
 * namedKeys() hands it out in the same order.
 */
#include "platform/key_names.h"

#include <algorithm>
#include <array>

#include "platform/keys.h"

namespace grelvin {
namespace {

char lowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  // With both ends given, std::equal is false for different lengths, so "F1" does not match "F10".
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

// The size must equal the number of rows: a missing row would leave an entry with an empty name,
// which keyNamed("") would then find.
const std::array<NamedKey, 26> kNamedKeys{{
    {"Enter", keys::kEnter},
    {"Space", keys::kSpace},
    {"Esc", keys::kEscape},
    {"Backspace", keys::kBackspace},
    {"Tab", keys::kTab},
    {"Up", keys::kUp},
    {"Down", keys::kDown},
    {"Left", keys::kLeft},
    {"Right", keys::kRight},
    {"Home", keys::kHome},
    {"End", keys::kEnd},
    {"PageUp", keys::kPageUp},
    {"PageDown", keys::kPageDown},
    {"Insert", keys::kInsert},
    {"Delete", keys::kDelete},
    {"F1", keys::functionKey(1)},
    {"F2", keys::functionKey(2)},
    {"F3", keys::functionKey(3)},
    {"F4", keys::functionKey(4)},
    {"F5", keys::functionKey(5)},
    {"F6", keys::functionKey(6)},
    {"F7", keys::functionKey(7)},
    {"F8", keys::functionKey(8)},
    {"F9", keys::functionKey(9)},
    {"F10", keys::functionKey(10)},
    {"F12", keys::functionKey(12)},
}};

}  // namespace

std::span<const NamedKey> namedKeys() {
  // A view of the table, not a copy.
  return kNamedKeys;
}

std::optional<std::string> keyNamed(std::string_view name) {
  for (const NamedKey& named : kNamedKeys) {
    if (equalsIgnoringCase(name, named.name)) {
      return named.key;
    }
  }
  return std::nullopt;
}

std::string_view nameOfKey(std::string_view key) {
  for (const NamedKey& named : kNamedKeys) {
    if (named.key == key) {
      return named.name;
    }
  }
  return {};
}

}  // namespace grelvin
