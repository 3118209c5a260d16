// What a voice is given: every character a word may hold has a name a listener tells from the
// others, and the game's abbreviations and marks read as a person reads them.

#include "platform/spoken_text.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/codepage437.h"

namespace grelvin {
namespace {

TEST(CharacterNames, NameEveryCharacterOfAWordThatIsNoPlainLetterOrDigitEachItsOwn) {
  std::map<std::string, int> named;
  for (int character = 1; character <= 255; ++character) {
    const auto byte = static_cast<std::uint8_t>(character);
    const bool plain = character == ' ' || (character >= '0' && character <= '9') ||
                       (character >= 'A' && character <= 'Z') ||
                       (character >= 'a' && character <= 'z');
    const std::string name(characterName(byte));
    EXPECT_EQ(name.empty(), plain) << character;
    if (!name.empty()) {
      EXPECT_TRUE(named.emplace(name, character).second)
          << character << " and " << named[name] << " are both '" << name << "'";
    }
  }
}

struct SpokenCase {
  const char* name;
  std::string shown;
  std::string spoken;
};

class SpokenLines : public testing::TestWithParam<SpokenCase> {};

TEST_P(SpokenLines, ReadAsAPersonReadsThem) {
  EXPECT_EQ(spokenLine(GetParam().shown), GetParam().spoken);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SpokenLines,
    testing::Values(
        SpokenCase{"PlainWordsStay", "You have 5 guesses left.", "You have 5 guesses left."},
        SpokenCase{"TildeOfEmail", "E~mail: grelvin@example.org", "E-mail: grelvin@example.org"},
        SpokenCase{"Rights", "(c) 2026 MIT licence", "copyright 2026 MIT licence"},
        SpokenCase{"SpacedTitle", "G R E L V I N", "Grel Vin"},
        SpokenCase{"Question", "Is this correct? (yes/no):", "Is this correct? (yes or no):"},
        SpokenCase{"Range",
                   "Amount of Letters In Word (5 - 10):", "Amount of Letters In Word (5 to 10):"},
        SpokenCase{"MenuItem", "Selected: 1Plyr Game", "Selected: 1 player Game"},
        SpokenCase{"AccentedLetterOfThePuzzle", "Puzzle: r, \xC3\xBC, blank.",
                   "Puzzle: r, u umlaut, blank."},
        SpokenCase{"CapitalAccentedGuess", "There is 1 \xC3\x9C's",
                   "There is 1 capital u umlaut's"},
        SpokenCase{"TypedAccentedLetter", "\xC3\xA9", "e acute"},
        SpokenCase{"AccentedLetterInAWordStays", "The answer was: m\xC3\xBCller",
                   "The answer was: m\xC3\xBCller"},
        SpokenCase{"BlockGuess", "There is 5 \xE2\x96\x88's", "There is 5 full block's"},
        SpokenCase{"ShadesInAWord", "The answer was: a\xE2\x96\x91\xE2\x96\x92z",
                   "The answer was: a light shade medium shade z"},
        SpokenCase{"MarkAlone", "Sorry there are no ~'s", "Sorry there are no tilde's"},
        SpokenCase{"UpperHalfBlockAlone", "\xE2\x96\x80", "upper half block"}),
    [](const testing::TestParamInfo<SpokenCase>& info) { return info.param.name; });

}  // namespace
}  // namespace grelvin
