/*
 * Checks decodeUtf8 against hand-written byte sequences, then appendUtf8 and decodeUtf8 together
 * over every code point except the surrogates. The table covers the edges of each length and, for
 * malformed input, how many bytes are consumed.
 */
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>

namespace grelvin {
namespace {

struct DecodeCase {
  const char* name;
  std::string bytes;
  Utf8Character decoded;
};

// The expected character of a bad sequence. In the table its byte count is zero only for empty
// input, so a caller stepping by byteCount still moves forward.
constexpr std::optional<char32_t> kBad = std::nullopt;

class Utf8Decodes : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decodes, TheFrontCharacterAndItsLength) {
  const Utf8Character decoded = decodeUtf8(GetParam().bytes);
  EXPECT_EQ(decoded.character, GetParam().decoded.character);
  EXPECT_EQ(decoded.byteCount, GetParam().decoded.byteCount);
}

// E2 96 88 carries the bits 0010, 010110 and 001000, which join to 0x2588. A cut E2 96 consumes 2
// bytes because 96 may follow E2. E0 9F consumes only 1, since a second byte below A0 would make
// the form overlong; ED A0 and F4 90 stop there too, at the surrogates and beyond 0x10FFFF.
INSTANTIATE_TEST_SUITE_P(
    Sequences, Utf8Decodes,
    ::testing::Values(
        // Well-formed: the first and last character of each length, and what follows is left.
        DecodeCase{"Nul", std::string(1, '\0'), {U'\0', 1}},
        DecodeCase{"AsciiLetter", "ab", {U'a', 1}}, DecodeCase{"LastAscii", "\x7F", {0x7F, 1}},
        DecodeCase{"FirstOfTwo", "\xC2\x80", {0x80, 2}},
        DecodeCase{"LastOfTwo", "\xDF\xBFx", {0x7FF, 2}},
        DecodeCase{"FirstOfThree", "\xE0\xA0\x80", {0x800, 3}},
        DecodeCase{"BeforeSurrogates", "\xED\x9F\xBF", {0xD7FF, 3}},
        DecodeCase{"AfterSurrogates", "\xEE\x80\x80", {0xE000, 3}},
        DecodeCase{"FullBlock", "\xE2\x96\x88", {0x2588, 3}},
        DecodeCase{"LastOfThree", "\xEF\xBF\xBF", {0xFFFF, 3}},
        DecodeCase{"FirstOfFour", "\xF0\x90\x80\x80", {0x10000, 4}},
        DecodeCase{"LastUnicode", "\xF4\x8F\xBF\xBF", {0x10FFFF, 4}},
        // Bad: each takes its lead and the continuation bytes that still fitted, no more.
        DecodeCase{"Empty", "", {kBad, 0}}, DecodeCase{"StrayContinuation", "\x80", {kBad, 1}},
        DecodeCase{"LastContinuation", "\xBF\x80", {kBad, 1}},
        DecodeCase{"OverlongLeadC0", "\xC0\xAF", {kBad, 1}},
        DecodeCase{"OverlongLeadC1", "\xC1\xBF", {kBad, 1}},
        DecodeCase{"OverlongOfThree", "\xE0\x9F\xBF", {kBad, 1}},
        DecodeCase{"OverlongOfFour", "\xF0\x8F\xBF\xBF", {kBad, 1}},
        DecodeCase{"FirstSurrogate", "\xED\xA0\x80", {kBad, 1}},
        DecodeCase{"LastSurrogate", "\xED\xBF\xBF", {kBad, 1}},
        DecodeCase{"BeyondUnicode", "\xF4\x90\x80\x80", {kBad, 1}},
        DecodeCase{"LeadF5", "\xF5\x80\x80\x80", {kBad, 1}},
        DecodeCase{"LeadFF", "\xFF", {kBad, 1}}, DecodeCase{"LeadThenAscii", "\xC3(", {kBad, 1}},
        DecodeCase{"CutShortOfTwo", "\xC3", {kBad, 1}},
        DecodeCase{"CutShortOfThree", "\xE2\x96", {kBad, 2}},
        DecodeCase{"CutShortOfFour", "\xF0\x9F\x98", {kBad, 3}},
        DecodeCase{"BrokenThirdByte", "\xE2\x96x", {kBad, 2}},
        DecodeCase{"BrokenFourthByte", "\xF0\x9F\x98\xC0", {kBad, 3}}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(Utf8Test, EveryCharacterEncodesToItsShortestFormAndDecodesBack) {
  for (char32_t character = 0; character <= 0x10FFFF; ++character) {
    // Surrogates have no valid UTF-8 form, and the table expects their bytes to be refused, so
    // they cannot make the round trip.
    if (character >= 0xD800 && character <= 0xDFFF) {
      continue;
    }
    std::string text;
    appendUtf8(character, text);
    // One to four bytes carry 7, 11, 16 or 21 bits, so 0x7FF takes two bytes and 0x800 three.
    const std::size_t shortest = character < 0x80      ? 1
                                 : character < 0x800   ? 2
                                 : character < 0x10000 ? 3
                                                       : 4;
    ASSERT_EQ(decodeUtf8(text), (Utf8Character{character, shortest}))
        << std::hex << static_cast<unsigned>(character);
    // Checked separately because decodeUtf8 looks only at the front character and would not notice
    // extra bytes after it.
    ASSERT_EQ(text.size(), shortest);
  }
}

}  // namespace
}  // namespace grelvin
