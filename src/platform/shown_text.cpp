#include "platform/shown_text.h"

#include <array>
#include <cstdint>
#include <cstdio>

#include "platform/utf8.h"

namespace grelvin {
namespace {

struct CharacterRange {
  char32_t first;
  char32_t last;
};

// Characters that print nothing visible of their own, or change how the rest of the line prints.
constexpr std::array<CharacterRange, 14> kNonPrintingRanges{{
    {0x0000, 0x001F},    // C0 controls
    {0x007F, 0x009F},    // DEL and the C1 controls
    {0x00AD, 0x00AD},    // soft hyphen
    {0x061C, 0x061C},    // Arabic letter mark
    {0x180E, 0x180E},    // Mongolian vowel separator
    {0x200B, 0x200F},    // zero widths, left-to-right and right-to-left marks
    {0x2028, 0x202E},    // line and paragraph separators, direction embeddings and overrides
    {0x2060, 0x206F},    // word joiner, invisible operators, direction isolates
    {0xFDD0, 0xFDEF},    // noncharacters
    {0xFEFF, 0xFEFF},    // byte-order mark
    {0xFFF9, 0xFFFB},    // interlinear annotation
    {0xFFFE, 0xFFFF},    // noncharacters
    {0x1FFFE, 0x1FFFF},  // noncharacters
    {0xE0000, 0xE0FFF},  // tags and variation selectors supplement
}};

std::string byteName(std::uint8_t byte) {
  std::array<char, 8> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "0x%02X", static_cast<unsigned>(byte));
  return buffer.data();
}

}  // namespace

bool isNonPrinting(char32_t character) {
  for (const CharacterRange& range : kNonPrintingRanges) {
    if (character >= range.first && character <= range.last) {
      return true;
    }
  }
  return false;
}

std::string codePointName(char32_t character) {
  std::array<char, 16> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "U+%04X", static_cast<unsigned>(character));
  return buffer.data();
}

std::string shownExcerpt(std::string_view text, std::size_t maxCharacters) {
  std::string shown;
  for (std::size_t characters = 0; !text.empty(); ++characters) {
    if (characters == maxCharacters) {
      shown += "...";
      break;
    }
    const Utf8Character next = decodeUtf8(text);
    if (!next.character) {
      // Each byte of a bad sequence by itself, as a terminal would have met it.
      for (std::size_t k = 0; k < next.byteCount; ++k) {
        shown.append("<").append(byteName(static_cast<std::uint8_t>(text[k]))).append(">");
      }
    } else if (isNonPrinting(*next.character)) {
      shown.append("<").append(codePointName(*next.character)).append(">");
    } else {
      shown += text.substr(0, next.byteCount);
    }
    text.remove_prefix(next.byteCount);
  }
  return shown;
}

}  // namespace grelvin
