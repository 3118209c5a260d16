#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace grelvin {

// How much of an outside text (a key script, an option's value) a message quotes.
inline constexpr std::size_t kExcerptCharacters = 32;
// File names are quoted at more length: they are what the reader needs to find the file.
inline constexpr std::size_t kFileNameCharacters = 256;

// Outside text as a message may show it on a terminal: at most `maxCharacters` characters, then
// "...", with every character that does not print named (<U+001B>, <U+0085>, <U+202E>) and every
// byte that is not UTF-8 named (<0xFF>), so that nothing from the input reaches the terminal raw.
std::string shownExcerpt(std::string_view text, std::size_t maxCharacters = kExcerptCharacters);

// Whether a character shows nothing of its own on a terminal, or acts on it instead: C0 and C1
// controls, DEL, and the invisible formatting characters (zero widths, direction overrides,
// line and paragraph separators, the byte-order mark, tags).
bool isNonPrinting(char32_t character);

// The name of a character in messages: "U+00E9".
std::string codePointName(char32_t character);

}  // namespace grelvin
