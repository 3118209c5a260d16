/*
 * Checks shownExcerpt case by case: printable characters pass unchanged, control and invisible
 * ones become their code point in angle brackets, and bytes that are not valid UTF-8 are named one
 * by one. Text beyond the limit is cut and ends in three dots. The table uses a limit of 8, the
 * last test the default one.
 */
#include "platform/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace grelvin {
namespace {

struct ShownCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits or underscores.
  const char* name;
  std::string text;
  std::string shown;
};

class ShownExcerpt : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownExcerpt, NamesWhatDoesNotPrintAndCutsLongTextShort) {
  EXPECT_EQ(shownExcerpt(GetParam().text, 8), GetParam().shown);
}

// The limit counts characters, not bytes: of nine blocks at three bytes each, eight remain. The
// Nul row passes a length because a string built from the bare literal would end at the zero byte.
INSTANTIATE_TEST_SUITE_P(
    Texts, ShownExcerpt,
    ::testing::Values(
        ShownCase{"Plain", "a {b}", "a {b}"}, ShownCase{"Empty", "", ""},
        ShownCase{"PrintableUnicode", "caf\u00E9\u2588", "caf\u00E9\u2588"},
        ShownCase{"Nul", std::string("a\0b", 3), "a<U+0000>b"},
        ShownCase{"Escape", "\x1b[2J", "<U+001B>[2J"}, ShownCase{"Delete", "\x7F", "<U+007F>"},
        ShownCase{"LineBreaks", "a\r\nb", "a<U+000D><U+000A>b"},
        ShownCase{"C1Controls", "\xC2\x80\xC2\x9B\xC2\x9F", "<U+0080><U+009B><U+009F>"},
        ShownCase{"FirstAfterC1", "\xC2\xA0", "\xC2\xA0"},
        ShownCase{"DirectionOverride", "\xE2\x80\xAEtxt", "<U+202E>txt"},
        ShownCase{"ByteOrderMark", "\xEF\xBB\xBF", "<U+FEFF>"},
        ShownCase{"LineSeparator", "\xE2\x80\xA8", "<U+2028>"},
        ShownCase{"NotUtf8", "a\xFF", "a<0xFF>"},
        ShownCase{"CutShortSequence", "\xE2\x96", "<0xE2><0x96>"},
        ShownCase{"SurrogateBytes", "\xED\xA0\x80", "<0xED><0xA0><0x80>"},
        ShownCase{"AtTheLimit", "abcdefgh", "abcdefgh"},
        ShownCase{"PastTheLimit", "abcdefghi", "abcdefgh..."},
        ShownCase{"LimitCountsCharacters", "\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588",
                  "\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588..."}),
    [](const ::testing::TestParamInfo<ShownCase>& info) { return std::string(info.param.name); });

TEST(ShownExcerptTest, AFiveMegabyteValueIsQuotedShort) {
  const std::string shown = shownExcerpt(std::string(5'000'000, '9'));
  EXPECT_EQ(shown, std::string(kExcerptCharacters, '9') + "...");
}

}  // namespace
}  // namespace grelvin
