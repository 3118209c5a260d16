#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace grelvin {

// The character at the front of some UTF-8 text and the bytes it takes.
struct Utf8Character {
  // nullopt when the bytes are not well-formed UTF-8.
  std::optional<char32_t> character;
  // At least 1 (0 only for empty text). For bad bytes: the lead byte and the continuation bytes
  // that could still have belonged to a well-formed character, so that reading on from there
  // resynchronises at the next byte that can start one.
  std::size_t byteCount;
  friend bool operator==(const Utf8Character&, const Utf8Character&) = default;
};

// Reads one character from the front of `text`. Well-formed means the shortest form of a
// character up to U+10FFFF that is not a surrogate (U+D800-U+DFFF): overlong forms, surrogates,
// characters beyond U+10FFFF, stray continuation bytes, bytes that never start a character
// (C0, C1, F5-FF) and sequences cut short are all bad.
Utf8Character decodeUtf8(std::string_view text);

// Appends the UTF-8 form of a character up to U+10FFFF.
void appendUtf8(char32_t character, std::string& text);

}  // namespace grelvin
