// Inputs the fuzz targets found, kept so that the faults stay fixed.

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "platform/headless/key_script.h"
#include "platform/text_format.h"

namespace grelvin {
namespace {

// The largest single-precision value prints as 3.4028235E+38, which lies above it: the entry
// took it only when read in double precision and compared before rounding.
TEST(FuzzRegressions, LargestSinglePrintsAndReadsBack) {
  constexpr float kLargest = std::numeric_limits<float>::max();
  EXPECT_EQ(formatNumber(kLargest), " 3.4028235E+38 ");
  EXPECT_EQ(parseEnteredNumber(formatNumber(kLargest)), kLargest);
  EXPECT_EQ(parseEnteredNumber("-3.4028235E+38"), -kLargest);
  EXPECT_EQ(parseEnteredNumber("3.402823395339570351E+38"), kLargest);
  // Past half a step above the largest single it would round to infinity: refused.
  EXPECT_EQ(parseEnteredNumber("3.4028236E+38"), std::nullopt);
  EXPECT_EQ(parseEnteredNumber("1e39"), std::nullopt);
}

// A NUL inside braces cut the message short (what() is a C string) and an escape character
// went to the terminal as it was.
TEST(FuzzRegressions, KeyScriptMessageShowsControlCharactersByName) {
  const std::string script("{B@\x01\0\0\x1bgus}", 11);
  try {
    parseKeyScript(script);
    FAIL() << "the script was taken";
  } catch (const KeyScriptError& error) {
    EXPECT_STREQ(error.what(),
                 "unknown key name '{B@<U+0001><U+0000><U+0000><U+001B>gus}' at position 1");
  }
}

}  // namespace
}  // namespace grelvin
