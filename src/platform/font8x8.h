#pragma once

#include <array>
#include <cstdint>

namespace grelvin {

// One 8x8 glyph: row 0 is the top; bit 7 of a row is the leftmost pixel.
using Glyph = std::array<std::uint8_t, 8>;

// The glyph of a code page 437 character. Characters the font does not draw come back blank.
const Glyph& glyphFor(std::uint8_t character);

// Whether the font draws this character (space counts as drawn).
bool hasGlyph(std::uint8_t character);

}  // namespace grelvin
