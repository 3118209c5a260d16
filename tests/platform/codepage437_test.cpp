/*
 * Checks the mapping between code page 437 bytes and Unicode, first for single characters and then
 * for whole strings in UTF-8. The two directions are not mirror images at byte 0, which reads as a
 * space but is not what a space turns back into. Going to bytes, valid characters without a byte
 * are dropped, while malformed UTF-8 makes the whole conversion fail.
 */
#include "platform/codepage437.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace grelvin {
namespace {

// Byte 0 is left out because it shows as a space, and a space comes back as byte 0x20.
TEST(CodePage437Test, EveryByteButZeroComesBackFromItsCharacter) {
  for (int character = 1; character <= 255; ++character) {
    SCOPED_TRACE(character);
    EXPECT_EQ(cp437FromUnicode(unicodeFromCp437(static_cast<std::uint8_t>(character))),
              static_cast<std::uint8_t>(character));
  }
}

TEST(CodePage437Test, BytesShowTheClassicCharacters) {
  struct Case {
    std::uint8_t character;
    char32_t unicode;
  };
  const Case cases[] = {
      {0, U' '},        {1, U'\u263A'},   {31, U'\u25BC'},  {'A', U'A'},      {'~', U'~'},
      {127, U'\u2302'}, {130, U'\u00E9'}, {176, U'\u2591'}, {201, U'\u2554'}, {219, U'\u2588'},
      {225, U'\u00DF'}, {254, U'\u25A0'}, {255, U'\u00A0'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.character);
    EXPECT_EQ(unicodeFromCp437(c.character), c.unicode);
  }
}

// Bytes 1 to 31 and 127 stand for pictures such as U+263A and U+2302, so the control codes with
// the same numbers have no byte of their own.
TEST(CodePage437Test, ControlCharactersAndForeignCharactersHaveNoByte) {
  for (char32_t control = 0; control < 0x20; ++control) {
    EXPECT_EQ(cp437FromUnicode(control), std::nullopt);
  }
  EXPECT_EQ(cp437FromUnicode(0x7F), std::nullopt);
  EXPECT_EQ(cp437FromUnicode(U'\u20AC'), std::nullopt);
  EXPECT_EQ(cp437FromUnicode(U'\U0001F600'), std::nullopt);
}

TEST(CodePage437Test, Cp437TextReadsAsUtf8) {
  EXPECT_EQ(utf8FromCp437("Grel Vin"), "Grel Vin");
  EXPECT_EQ(utf8FromCp437("\xDB\x82\xC9"), "\u2588\u00E9\u2554");
  // The length is given because a plain literal would end at the zero byte and leave only "a".
  EXPECT_EQ(utf8FromCp437(std::string("a\0b", 3)), "a b");
}

TEST(CodePage437Test, Utf8TextBecomesCp437) {
  struct Case {
    const char* utf8;
    std::string cp437;
  };
  const Case cases[] = {
      {"Grel Vin", "Grel Vin"}, {"caf\u00E9", "caf\x82"}, {"\u2588\u2588", "\xDB\xDB"},
      {"a\U0001F600b", "ab"},   {"a\nb", "ab"},           {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(cp437FromUtf8(c.utf8), c.cp437);
  }
}

TEST(CodePage437Test, EveryByteButZeroSurvivesAUtf8RoundTrip) {
  std::string everyByte;
  for (int character = 1; character <= 255; ++character) {
    everyByte.push_back(static_cast<char>(character));
  }
  EXPECT_EQ(cp437FromUtf8(utf8FromCp437(everyByte)), everyByte);
}

// Nothing is salvaged: even "a\xC3", which starts with a good letter, gives no text at all.
TEST(CodePage437Test, MalformedUtf8IsRefused) {
  const char* const malformed[] = {
      "\x80",              // a continuation byte without a lead
      "a\xC3",             // a sequence cut short
      "\xC3(",             // a lead byte followed by a plain character
      "\xC0\xAF",          // an overlong form of '/'
      "\xED\xA0\x80",      // a surrogate
      "\xF4\x90\x80\x80",  // beyond U+10FFFF
      "\xFF",              // no UTF-8 lead byte
  };
  for (const char* text : malformed) {
    SCOPED_TRACE(text);
    EXPECT_EQ(cp437FromUtf8(text), std::nullopt);
  }
}

}  // namespace
}  // namespace grelvin
