#include "puzzles/challenge_code.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "game/round.h"

namespace grelvin {
namespace {

// The code page 437 characters of a word: those the Letter prompt takes, but for the space.
std::string shownCharacters() {
  std::string characters;
  // The counter is an int because 0xFE does not fit a signed char. The range holds 222 bytes, and
  // leaving out 0x7F makes 221 characters.
  for (int byte = 0x21; byte <= 0xFE; ++byte) {
    if (byte != 0x7F) {
      characters += static_cast<char>(byte);
    }
  }
  return characters;
}

// A text of `length` characters taken in turn from `characters`, from `start` on.
std::string textFrom(const std::string& characters, std::size_t start, std::size_t length) {
  std::string text;
  for (std::size_t index = 0; index < length; ++index) {
    // The remainder wraps the index round, so `start` may lie past the end: from 220 in 221
    // characters come the last one, then the first. `characters` must not be empty, as its size is
    // the divisor.
    text += characters[(start + index) % characters.size()];
  }
  return text;
}

TEST(ChallengeCode, EveryLengthAllowanceAndShownCharacterReadsBack) {
  const std::string shown = shownCharacters();
  std::size_t start = 0;
  std::string wordCharactersSeen;
  for (int length = 5; length <= 10; ++length) {
    for (int guesses = 5; guesses <= 10; ++guesses) {
      for (std::size_t categoryLength : {std::size_t{0}, std::size_t{1}, kLongestShownCategory}) {
        // The words and categories go through every shown character, the space included in
        // categories.
        const Challenge challenge{textFrom(shown, start, static_cast<std::size_t>(length)),
                                  textFrom(shown + ' ', start * 3, categoryLength), guesses};
        wordCharactersSeen += challenge.word;
        // The next word begins where this one ended. Each length from 5 to 10 is used for 18
        // words, so the words take 18 * 45 = 810 characters in all, more than three times round
        // the 221.
        start += static_cast<std::size_t>(length);
        // Ends the test at once if the rules refuse the puzzle, as the checks on its code would
        // then mean nothing.
        ASSERT_EQ(challengeFault(challenge), "");
        const std::string code = makeChallengeCode(challenge);
        SCOPED_TRACE(code);
        EXPECT_LE(code.size(), kLongestChallengeCode);
        // The set has 32 characters: the ten digits and the capitals without I, L, O and U.
        EXPECT_EQ(code.find_first_not_of("0123456789ABCDEFGHJKMNPQRSTVWXYZ"), std::string::npos);
        // An empty optional equals no Challenge, so a refused code fails here just as a wrongly
        // read one does.
        EXPECT_EQ(readChallengeCode(code), challenge);
      }
    }
  }
  // Guards the loops above: if the ranges or the step of `start` change so that some character is
  // left out, this names its byte.
  for (const char character : shown) {
    EXPECT_NE(wordCharactersSeen.find(character), std::string::npos)
        << "no word had " << static_cast<int>(static_cast<unsigned char>(character));
  }
}

TEST(ChallengeCode, TheLongestPuzzleFillsTheLongestCode) {
  // The other test of code sizes only sets an upper bound. Equality here shows that the bound is
  // reached, so the constant can be neither too small nor too large.
  const Challenge longest{"abcdefghij", std::string(kLongestShownCategory, 'c'), 10};
  EXPECT_EQ(makeChallengeCode(longest).size(), kLongestChallengeCode);
}

TEST(ChallengeCode, TheWordIsNotInTheCodeInPlainLetters) {
  const std::string code = makeChallengeCode({"coffee", "Drinks", 7});
  // Codes are written in capitals, so a search for small letters needs a small-letter copy.
  std::string lower = code;
  for (char& character : lower) {
    // std::tolower is defined for unsigned char values and EOF, so a negative char must be
    // converted first.
    character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
  }
  EXPECT_EQ(lower.find("coffee"), std::string::npos) << code;
  EXPECT_EQ(lower.find("drinks"), std::string::npos) << code;
}

TEST(ChallengeCode, BlanksAroundAndSmallLettersReadAsTheCode) {
  const Challenge challenge{"coffee", "Drinks", 7};
  const std::string code = makeChallengeCode(challenge);
  std::string lower = code;
  for (char& character : lower) {
    character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
  }
  // Blanks are dropped at the two ends only; the junk codes further down include one with a space
  // inside, which is refused.
  EXPECT_EQ(readChallengeCode(" \t" + code + "  "), challenge);
  EXPECT_EQ(readChallengeCode(lower), challenge);
}

// Tries each byte value at each place of three codes: a middling puzzle, a shortest word without a
// category, and a longest word with a longest category and bytes from both ends of the shown
// range.
TEST(ChallengeCode, EverySingleCharacterChangeIsRefused) {
  for (const Challenge& challenge :
       {Challenge{"coffee", "Drinks", 7}, Challenge{"vorst", "", 5},
        Challenge{"!\xFE\x80zzzzzzz", std::string(kLongestShownCategory, '\xDB'), 10}}) {
    const std::string code = makeChallengeCode(challenge);
    SCOPED_TRACE(code);
    for (std::size_t place = 0; place < code.size(); ++place) {
      for (int byte = 0; byte <= 255; ++byte) {
        const char other = static_cast<char>(byte);
        // A small letter reads as its capital.
        if (std::toupper(byte) == static_cast<unsigned char>(code[place])) {
          continue;
        }
        std::string changed = code;
        changed[place] = other;
        // A blank put at the first or last place is dropped in reading, which leaves a code one
        // character short; that must be refused too.
        ASSERT_EQ(readChallengeCode(changed), std::nullopt)
            << "place " << place << " byte " << byte;
      }
    }
  }
}

TEST(ChallengeCode, CutShortLengthenedAndJunkCodesAreRefused) {
  const std::string code = makeChallengeCode({"abcdefghij", "Letters", 10});
  for (std::size_t length = 0; length < code.size(); ++length) {
    EXPECT_EQ(readChallengeCode(code.substr(0, length)), std::nullopt) << length;
    // The same lengths cut from the front. For length 0 the start equals the size, which substr
    // allows, and the result is empty.
    EXPECT_EQ(readChallengeCode(code.substr(code.size() - length)), std::nullopt) << length;
  }
  const std::string longest = makeChallengeCode({"abcdefghij", std::string(23, 'c'), 10});
  // Covers codes with something added at either end, a doubled code, a changed first character, a
  // space inside, and texts of allowed characters that no puzzle made, one of them 1,048,576
  // characters long.
  for (const std::string& junk :
       {code + "0", code + code, "0" + code, longest + "0", std::string("coffee"),
        std::string("2") + code.substr(1), std::string(kLongestChallengeCode, '1'),
        std::string(1 << 20, 'A'), code.substr(0, 5) + " " + code.substr(5),
        std::string("1") + std::string(63, '0')}) {
    // Only 80 characters go into the message, so that a failure on the longest text stays
    // readable.
    EXPECT_EQ(readChallengeCode(junk), std::nullopt) << junk.substr(0, 80);
  }
}

// A code of this version for any payload bytes, its check right: as a crafted code would be made
// (CRC-32 over the version and the payload, the payload scrambled, base 32 digits).
std::string craftedCode(const std::string& payload) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char byte : std::string(1, kChallengeCodeVersion) + payload) {
    crc ^= static_cast<std::uint8_t>(byte);
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
  }
  crc = ~crc;
  std::string bytes = payload;
  std::uint8_t key = 0x5B;
  for (char& byte : bytes) {
    byte = static_cast<char>(static_cast<std::uint8_t>(byte) ^ key);
    key = static_cast<std::uint8_t>(key * 29 + 113);
  }
  for (int shift = 24; shift >= 0; shift -= 8) {
    bytes += static_cast<char>((crc >> shift) & 0xFFu);
  }
  constexpr std::string_view kDigits = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
  std::string code(1, kChallengeCodeVersion);
  std::uint32_t pending = 0;
  int pendingBits = 0;
  for (const char byte : bytes) {
    pending = (pending << 8) | static_cast<std::uint8_t>(byte);
    for (pendingBits += 8; pendingBits >= 5; pendingBits -= 5) {
      code += kDigits[(pending >> (pendingBits - 5)) & 31u];
    }
  }
  if (pendingBits > 0) {
    code += kDigits[(pending << (5 - pendingBits)) & 31u];
  }
  return code;
}

TEST(ChallengeCode, TheCraftedCodesMatchTheMadeOnes) {
  // coffee, Drinks, 7: (7 - 5) * 8 + 6 - 5, then the category's length.
  EXPECT_EQ(craftedCode(std::string("\x11\x06") + "coffeeDrinks"),
            makeChallengeCode({"coffee", "Drinks", 7}));
}

TEST(ChallengeCode, ARightCheckOnAPayloadTooShortOrOfTheWrongLengthIsDamaged) {
  for (const std::string& payload :
       {std::string(), std::string("\x11"), std::string("\x11\x06") + "coffeeDrink",
        std::string("\x11\x06") + "coffeeDrinks!", std::string("\x11\x06") + "coffe"}) {
    EXPECT_EQ(readChallengeCode(craftedCode(payload)), std::nullopt) << payload.size();
  }
}

// Codes whose check is right but whose puzzle the rules refuse (made by a maker that does not
// check, as a crafted code would be): refused as damaged.
TEST(ChallengeCode, ARightCheckOnAPuzzleTheRulesRefuseIsDamaged) {
  const std::vector<Challenge> refused{
      {"abcdefghijk", "Letters", 7}, {"abcdefghijkl", "Letters", 7},
      {"coffee", "Drinks", 11},      {"coffee", "Drinks", 12},
      {"cof fee", "Drinks", 7},      {"coffee", std::string(24, 'c'), 7}};
  for (const Challenge& challenge : refused) {
    const std::string code = makeChallengeCode(challenge);
    EXPECT_EQ(readChallengeCode(code), std::nullopt) << challenge.word << " " << code;
    EXPECT_EQ(challengeCodeRefusal(code), kDamagedCodeMessage) << code;
  }
}

TEST(ChallengeCode, ALineEndAfterTheCodeIsRefused) {
  const std::string code = makeChallengeCode({"coffee", "Drinks", 7});
  for (const std::string& ended :
       {code + "\n", code + "\r\n", code + "\r", std::string("\n").append(code)}) {
    EXPECT_EQ(readChallengeCode(ended), std::nullopt);
  }
}

TEST(ChallengeCode, ACodeOfALaterVersionIsSaidToBeNewer) {
  const std::string code = makeChallengeCode({"coffee", "Drinks", 7});
  for (const char version : {'2', '9'}) {
    const std::string later = std::string(1, version).append(code, 1);
    EXPECT_EQ(readChallengeCode(later), std::nullopt);
    EXPECT_EQ(challengeCodeRefusal(later), kNewerCodeMessage);
    EXPECT_EQ(challengeCodeRefusal(std::string(" ").append(later).append(" ")), kNewerCodeMessage);
  }
  for (const std::string& damaged :
       {code.substr(0, 5) + "!" + code.substr(6), std::string("0").append(code, 1),
        std::string("2"), std::string("2").append(kLongestChallengeCode, 'A'), code + "\n"}) {
    EXPECT_EQ(challengeCodeRefusal(damaged), kDamagedCodeMessage) << damaged;
  }
}

// One entry as typed, in UTF-8, with the exact refusal expected for it. `name` becomes part of the
// test's name, so it must be unique and hold no spaces.
struct TypedCase {
  const char* name;
  const char* word;
  const char* category;
  const char* guesses;
  const char* refusal;  // "" when made
};

class TypedPuzzle : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedPuzzle, FollowsTheRulesOfTheTwoPlayerEntry) {
  const TypedCase& typed = GetParam();
  const TypedChallenge made = challengeFromTyped(typed.word, typed.category, typed.guesses);
  EXPECT_EQ(made.fault, typed.refusal);
  // A refused entry has no puzzle to code, so the round trip is made only when there is no fault.
  if (made.fault.empty()) {
    EXPECT_EQ(readChallengeCode(makeChallengeCode(made.challenge)), made.challenge);
  }
}

// Most cases stand on either side of a limit: 4, 5, 10 and 11 for letters and guesses, 23 and 24
// for the category. "7.0" is a whole number and passes, while "6.5" does not. The euro case has
// only four characters, yet the refusal expected is about the character, so that check must come
// before the length. Literals are split after \xFF and \xA0 because the next letter is a
// hexadecimal digit and would join the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedPuzzle,
    ::testing::Values(
        TypedCase{"FiveLetters", "zelda", "Video Game Series", "5", ""},
        TypedCase{"TenLettersTenGuesses", "bloamsikam", "Wrestler", "10", ""},
        TypedCase{"AccentsInCodePage437", "caf\xC3\xA9s", "Drinks, hot", "7", ""},
        TypedCase{"NoCategory", "coffee", "", "7", ""},
        TypedCase{"GuessesWithAFraction", "coffee", "Drinks", "7.0", ""},
        TypedCase{"CategoryOf23", "coffee", "abcdefghijklmnopqrstuvw", "7", ""},
        TypedCase{"FourLetters", "cafe", "Drinks", "7", "a word has 5 to 10 characters"},
        TypedCase{"ElevenLetters", "abcdefghijk", "Drinks", "7", "a word has 5 to 10 characters"},
        TypedCase{"ABlankInTheWord", "ice tea", "Drinks", "7",
                  "the word has a blank or a character that cannot be typed at the Letter prompt"},
        TypedCase{"ASymbolOfAControlKey", "caf\xE2\x99\xAAs", "Drinks", "7",
                  "the word has a blank or a character that cannot be typed at the Letter prompt"},
        TypedCase{"ANoBreakSpaceInTheCategory", "coffee",
                  "Hot\xC2\xA0"
                  "Drinks",
                  "7", "the category has a character that cannot be typed"},
        TypedCase{"NotInCodePage437", "caf\xE2\x82\xAC", "Drinks", "7",
                  "the word has a character the game cannot show"},
        TypedCase{"NotUtf8",
                  "caf\xFF"
                  "e",
                  "Drinks", "7", "the word has a character the game cannot show"},
        TypedCase{"CategoryOf24", "coffee", "abcdefghijklmnopqrstuvwx", "7",
                  "a category has at most 23 characters, to fit its line in the round"},
        TypedCase{"FourGuesses", "coffee", "Drinks", "4",
                  "the guesses must be a whole number from 5 to 10"},
        TypedCase{"ElevenGuesses", "coffee", "Drinks", "11",
                  "the guesses must be a whole number from 5 to 10"},
        TypedCase{"HalfAGuess", "coffee", "Drinks", "6.5",
                  "the guesses must be a whole number from 5 to 10"},
        TypedCase{"GuessesNotANumber", "coffee", "Drinks", "seven",
                  "the guesses must be a whole number from 5 to 10"}),
    [](const ::testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.name); });

TEST(ChallengeCode, TypedBlanksAroundTheCategoryAreDroppedAsTheEntryDropsThem) {
  const auto made = challengeFromTyped("coffee", "  Drinks ", "7");
  ASSERT_EQ(made.fault, "");
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(made.challenge, (Challenge{"coffee", "Drinks", 7}));
}

}  // namespace
}  // namespace grelvin
