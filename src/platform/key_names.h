#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace grelvin {

// A key as a key script names it: {Enter}, {Up}, {F12}.
struct NamedKey {
  std::string_view name;
  std::string key;
};

// Every key with a name, the keys the window and the page give first.
std::span<const NamedKey> namedKeys();

// The key of a name, in any case ("enter" is Enter); nullopt for a name that is no key's.
std::optional<std::string> keyNamed(std::string_view name);
// The name of a key; empty for a key that has none.
std::string_view nameOfKey(std::string_view key);

}  // namespace grelvin
