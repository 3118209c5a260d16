#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace grelvin {

// The Unicode character a code page 437 byte shows (the classic meanings: 1-31 are the symbol
// glyphs such as U+263A, 127 is U+2302); byte 0 shows nothing and reads as U+0020, 255 is U+00A0.
char32_t unicodeFromCp437(std::uint8_t character);

// The code page 437 byte for a Unicode character; nullopt when code page 437 has none.
// Maps printable ASCII 32-126 to itself; control characters U+0000-U+001F have no mapping here.
std::optional<std::uint8_t> cp437FromUnicode(char32_t character);

// Text of code page 437 bytes as UTF-8 (byte 0 becomes a space), for text dumps.
std::string utf8FromCp437(std::string_view cp437Text);

// UTF-8 text as code page 437 bytes; characters without a code page 437 byte are skipped.
// nullopt when the UTF-8 is malformed.
std::optional<std::string> cp437FromUtf8(std::string_view utf8Text);

}  // namespace grelvin
