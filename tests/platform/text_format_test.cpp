#include "platform/text_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace grelvin {
namespace {

struct NumberFormCase {
  const char* name;
  float value;
  const char* printed;
};

class FormatNumberTest : public testing::TestWithParam<NumberFormCase> {};

TEST_P(FormatNumberTest, SignShortestFormAndOneSpace) {
  EXPECT_EQ(formatNumber(GetParam().value), GetParam().printed);
}

INSTANTIATE_TEST_SUITE_P(Forms, FormatNumberTest,
                         testing::Values(NumberFormCase{"Digit", 7, " 7 "},
                                         NumberFormCase{"Negative", -3, "-3 "},
                                         NumberFormCase{"Zero", 0, " 0 "},
                                         NumberFormCase{"MinusZero", -0.0F, " 0 "},
                                         NumberFormCase{"Half", 0.5F, " .5 "},
                                         NumberFormCase{"NegativeFraction", -0.25F, "-.25 "},
                                         NumberFormCase{"TwoDigits", 10, " 10 "},
                                         NumberFormCase{"WholeAndFraction", 7.5F, " 7.5 "},
                                         NumberFormCase{"Tenth", 0.1F, " .1 "},
                                         NumberFormCase{"SixDigits", 123456, " 123456 "},
                                         NumberFormCase{"Exponent", 1.5e10F, " 1.5E+10 "}),
                         [](const testing::TestParamInfo<NumberFormCase>& info) {
                           return std::string(info.param.name);
                         });

// --- Entered text ----------------------------------------------------------------------------

struct TextEntryCase {
  const char* name;
  const char* typed;
  std::optional<std::string> taken;  // nullopt: "Redo from start"
};

class ParseEnteredTextTest : public testing::TestWithParam<TextEntryCase> {};

TEST_P(ParseEnteredTextTest, TakesOrRefuses) {
  EXPECT_EQ(parseEnteredText(GetParam().typed), GetParam().taken);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ParseEnteredTextTest,
    testing::Values(TextEntryCase{"Plain", "coffee", "coffee"}, TextEntryCase{"Empty", "", ""},
                    TextEntryCase{"OnlyBlanks", " \t  ", ""},
                    TextEntryCase{"LeadingSpacesAndTabsDropped", " \t \tab", "ab"},
                    TextEntryCase{"TrailingSpacesDropped", "ab   ", "ab"},
                    TextEntryCase{"TrailingTabKept", "ab\t", "ab\t"},
                    TextEntryCase{"InnerBlanksKept", "a b\tc", "a b\tc"},
                    TextEntryCase{"CaseKept", "Yes", "Yes"},
                    TextEntryCase{"CommaRefused", "a,b", std::nullopt},
                    TextEntryCase{"TrailingCommaRefused", "ab,", std::nullopt},
                    TextEntryCase{"QuotedCommaKept", "\"ab,c\"", "ab,c"},
                    TextEntryCase{"QuotedBlanksKept", "  \" ab \"", " ab "},
                    TextEntryCase{"BlanksAfterClosingQuote", "\"ab\"  ", "ab"},
                    TextEntryCase{"EmptyQuotes", "\"\"", ""},
                    TextEntryCase{"UnterminatedQuoteRunsToEnd", "\"ab,c", "ab,c"},
                    TextEntryCase{"TextAfterClosingQuoteRefused", "\"ab\"c", std::nullopt},
                    TextEntryCase{"CommaAfterClosingQuoteRefused", "\"ab\",c", std::nullopt},
                    TextEntryCase{"QuoteInsideKept", "ab\"c", "ab\"c"}),
    [](const testing::TestParamInfo<TextEntryCase>& info) { return std::string(info.param.name); });

// --- Entered numbers -------------------------------------------------------------------------

struct NumberEntryCase {
  const char* name;
  const char* typed;
  std::optional<float> taken;  // nullopt: "Redo from start"
};

class ParseEnteredNumberTest : public testing::TestWithParam<NumberEntryCase> {};

TEST_P(ParseEnteredNumberTest, TakesOrRefuses) {
  const std::optional<float> taken = parseEnteredNumber(GetParam().typed);
  ASSERT_EQ(taken.has_value(), GetParam().taken.has_value());
  if (taken) {
    EXPECT_EQ(*taken, *GetParam().taken);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ParseEnteredNumberTest,
    testing::Values(
        NumberEntryCase{"EmptyIsZero", "", 0.0F}, NumberEntryCase{"BlanksAreZero", "  \t ", 0.0F},
        NumberEntryCase{"Digit", "5", 5.0F}, NumberEntryCase{"Padded", " 10 ", 10.0F},
        NumberEntryCase{"LeadingTab", "\t7", 7.0F}, NumberEntryCase{"Minus", "-3", -3.0F},
        NumberEntryCase{"Plus", "+4", 4.0F}, NumberEntryCase{"Fraction", "7.5", 7.5F},
        NumberEntryCase{"NoIntegerPart", ".5", 0.5F}, NumberEntryCase{"TrailingPoint", "5.", 5.0F},
        NumberEntryCase{"Exponent", "1e2", 100.0F},
        NumberEntryCase{"SignedExponent", "1E+2", 100.0F},
        NumberEntryCase{"NegativeExponent", "25e-1", 2.5F},
        NumberEntryCase{"DoubleExponentLetter", "2d1", 20.0F},
        NumberEntryCase{"MinusZero", "-0", 0.0F}, NumberEntryCase{"Word", "abc", std::nullopt},
        NumberEntryCase{"TrailingLetter", "5a", std::nullopt},
        NumberEntryCase{"Comma", "1,2", std::nullopt},
        NumberEntryCase{"Quoted", "\"5\"", std::nullopt},
        NumberEntryCase{"TooBigForSinglePrecision", "1e999", std::nullopt},
        NumberEntryCase{"JustTooBig", "1e39", std::nullopt},
        NumberEntryCase{"ExponentWithoutMantissa", "e5", std::nullopt},
        NumberEntryCase{"ExponentWithoutDigits", "1e", std::nullopt},
        NumberEntryCase{"LonePoint", ".", std::nullopt},
        NumberEntryCase{"LoneMinus", "-", std::nullopt},
        NumberEntryCase{"TwoSigns", "+-1", std::nullopt},
        NumberEntryCase{"InnerBlank", "1 2", std::nullopt},
        NumberEntryCase{"TwoPoints", "1.2.3", std::nullopt}),
    [](const testing::TestParamInfo<NumberEntryCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace grelvin
