/*
 * Checks both directions between numbers and text: how formatNumber prints, and what
 * parseEnteredText and parseEnteredNumber take or refuse. Those cases are tables, each row a test
 * of its own. The portable shortest form is instead compared with std::to_chars: tests build lists
 * of floats, by neighbourhood, by counting or at random, and firstDifference reports the first one
 * on which the two texts disagree. Where the library has no floating-point to_chars, the shared
 * fixture skips these comparisons.
 */
#include "platform/text_format.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>
#include <version>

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

// A printed number has a sign position, blank or minus, then the shortest digits and one space. A
// zero before the point is dropped, so 0.5 gives " .5 ", and minus zero prints as plain zero.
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

// --- The portable shortest form --------------------------------------------------------------
// The web build has no floating-point to_chars and writes numbers with portableShortestForm; it
// must give the very same text as to_chars for every value.

float floatFromBits(std::uint32_t bits) {
  float value = 0;
  // Copies the bytes because reading the integer through a float pointer would break the aliasing
  // rules. The pattern 0x3F800000 gives 1.0F.
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::uint32_t bitsOf(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The first value whose portable form differs from to_chars', described; "" when none does.
std::string firstDifference(const std::vector<float>& values) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  // Returns at the first mismatch, so a failure names one value however long the list is.
  for (const float value : values) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    // to_chars writes no terminating zero, so the text must be ended at result.ptr. The shortest
    // form of a float fits in 64 characters with plenty of room.
    const std::string native(text, result.ptr);
    const std::string portable = portableShortestForm(value);
    if (portable != native) {
      char bits[16];
      // The pattern identifies the float exactly, even a NaN or a signed zero. Eight hex digits
      // and the terminator take 9 of the 16 characters.
      std::snprintf(bits, sizeof bits, "%08X", static_cast<unsigned>(bitsOf(value)));
      return std::string("bits ") + bits + ": to_chars \"" + native + "\", portable \"" + portable +
             "\"";
    }
  }
  return "";
#else
  (void)values;
  // Nothing has been compared on this path; the skip in the fixture's SetUp keeps it from counting
  // as a pass.
  return "";
#endif
}

// Every test that calls firstDifference must use this fixture or derive from it: a skip in SetUp
// keeps the test body from running, so a library without to_chars reports a skip and not an empty
// success.
class PortableShortestFormTest : public testing::Test {
 protected:
  void SetUp() override {
#if !(defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L)
    GTEST_SKIP() << "this C++ library has no floating-point to_chars to compare with";
#endif
  }
};

// Both signs of every bit pattern within `reach` of each of `centres`.
std::vector<float> neighbours(const std::vector<float>& centres, int reach) {
  // Steps through bit patterns because adding 1 to the pattern of a positive finite float gives
  // the next larger one, whatever its magnitude. Centres must not be negative: their sign bit puts
  // the pattern above the limit checked below, and they would yield nothing.
  std::vector<float> values;
  for (const float centre : centres) {
    for (int step = -reach; step <= reach; ++step) {
      // Widened to 64 bits so that stepping below pattern 0 goes negative and does not wrap. The
      // smallest subnormal has pattern 1, so step -2 gives -1, which the check below drops.
      const std::int64_t bits = static_cast<std::int64_t>(bitsOf(centre)) + step;
      const float value = floatFromBits(static_cast<std::uint32_t>(bits));
      // 0x7F800000 is the pattern of infinity; the finite values that are not negative lie below
      // it.
      if (bits >= 0 && bits < 0x7F800000 && std::isfinite(value)) {
        values.push_back(value);
        values.push_back(-value);
      }
    }
  }
  return values;
}

TEST_F(PortableShortestFormTest, EveryPowerOfTwoAndItsNeighbours) {
  // At a power of two the gap below is half the gap above: the nearest decimal of some length
  // may fail to read back where one a little above it does.
  std::vector<float> powers;
  // The range runs from the smallest subnormal, 2^-149, to the largest power of two a float holds,
  // 2^127. Its 277 centres, with 129 steps and two signs each, give some 71,000 values.
  for (int exponent = -149; exponent <= 127; ++exponent) {
    powers.push_back(std::ldexp(1.0F, exponent));
  }
  EXPECT_EQ(firstDifference(neighbours(powers, 64)), "");
}

TEST_F(PortableShortestFormTest, EveryPowerOfTenAndItsNeighbours) {
  // Where the printed exponent grows a digit, and where fixed and scientific forms trade places.
  std::vector<float> powers;
  // Both ends are still usable: 1e-45 rounds to the smallest subnormal, about 1.4e-45, and 1e38 is
  // below the largest float, about 3.4e38.
  for (int exponent = -45; exponent <= 38; ++exponent) {
    powers.push_back(std::strtof(("1e" + std::to_string(exponent)).c_str(), nullptr));
  }
  EXPECT_EQ(firstDifference(neighbours(powers, 256)), "");
}

TEST_F(PortableShortestFormTest, ExtremesZerosAndSpecialValues) {
  using Limits = std::numeric_limits<float>;
  // Listed directly because neighbours drops infinities and NaNs. The portable form must also
  // match to_chars in how it treats the sign of zero and of NaN.
  EXPECT_EQ(firstDifference({0.0F, -0.0F, Limits::min(), Limits::max(), Limits::denorm_min(),
                             Limits::epsilon(), Limits::infinity(), -Limits::infinity(),
                             Limits::quiet_NaN(), -Limits::quiet_NaN()}),
            "");
}

TEST_F(PortableShortestFormTest, EveryWholeAndHalfCountUpToFiftyThousand) {
  std::vector<float> values;
  for (int count = 0; count <= 100000; ++count) {
    // Exact for every count: 100000 needs 17 bits and a float holds 24, so halving loses nothing.
    values.push_back(static_cast<float>(count) / 2);
  }
  EXPECT_EQ(firstDifference(values), "");
}

// Random bit patterns of every finite value, in shards that run side by side.
class PortableShortestFormRandomTest : public PortableShortestFormTest,
                                       public testing::WithParamInterface<int> {};

TEST_P(PortableShortestFormRandomTest, AQuarterMillionRandomValues) {
  // 262,144 values a shard, about 2.1 million over the eight shards.
  constexpr int kValuesPerShard = 1 << 18;
  // The standard fixes the output of mt19937 for a given seed, so a failing shard fails again with
  // the same value. Adding 1 gives the shards seeds 1 to 8.
  std::mt19937 generator(static_cast<std::uint32_t>(GetParam()) + 1);
  std::vector<float> values;
  values.reserve(kValuesPerShard);
  // Counts the values kept, not the draws. About one pattern in 256 has all exponent bits set,
  // which means infinity or NaN, and is replaced by another draw.
  while (values.size() < kValuesPerShard) {
    const float value = floatFromBits(static_cast<std::uint32_t>(generator()));
    if (std::isfinite(value)) {
      values.push_back(value);
    }
  }
  EXPECT_EQ(firstDifference(values), "");
}

// Range leaves out its end, so the shards are 0 to 7.
INSTANTIATE_TEST_SUITE_P(Shards, PortableShortestFormRandomTest, testing::Range(0, 8),
                         [](const testing::TestParamInfo<int>& info) {
                           return "Shard" + std::to_string(info.param);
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

// A quote has meaning only as the first character after leading blanks. It then protects commas
// and blanks up to the closing quote, after which spaces may follow but a letter or comma refuses
// the entry. Without quotes a comma refuses it, and trailing spaces are dropped while a trailing
// tab stays.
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
  // Must stop the test on a mismatch, because the comparison below reads the value of both
  // optionals.
  ASSERT_EQ(taken.has_value(), GetParam().taken.has_value());
  if (taken) {
    EXPECT_EQ(*taken, *GetParam().taken);
  }
}

// The whole entry must form one number, apart from blanks around it. A digit on either side of the
// point is enough, so ".5" and "5." pass and "." does not. The letter d marks an exponent as e
// does: "2d1" is 20. 1e39 is above the largest float, about 3.4e38, and is refused, not turned
// into infinity.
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
