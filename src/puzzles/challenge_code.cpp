/*
 * Turns a puzzle into a short code that can be typed, and back. makeChallengeCode packs two header
 * bytes, the word and the category, takes a checksum over the version character and these bytes,
 * scrambles them, adds the checksum and spells the result in base 32 after the version character.
 * readChallengeCode undoes these steps in reverse order and gives nothing at the first mismatch.
 * Typed puzzles and decoded ones pass the same rules in challengeFault. Inside a Challenge the
 * text is code page 437, one byte a character; challengeFromTyped converts it from UTF-8.
 */
#include "puzzles/challenge_code.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "game/puzzle_state.h"
#include "game/round.h"
#include "platform/codepage437.h"
#include "platform/text_format.h"
#include "platform/utf8.h"
#include "puzzles/puzzle_list.h"

namespace grelvin {
namespace {

// Crockford's base 32: no I, L, O or U, which are easily misread.
constexpr std::string_view kDigits = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr int kBitsPerDigit = 5;
constexpr std::size_t kHeaderBytes = 2;  // the word length and guesses, the category length
constexpr std::size_t kCheckBytes = 4;

// Rounds up, so that leftover bits get a digit of their own: 6 bytes are 48 bits and take 10
// digits.
constexpr std::size_t digitsForBytes(std::size_t bytes) {
  return (bytes * 8 + kBitsPerDigit - 1) / kBitsPerDigit;
}
// A word of 10 and a category of 23 make 2 + 10 + 23 + 4 = 39 bytes, or 312 bits: 63 digits, and
// 64 characters with the version.
static_assert(1 + digitsForBytes(kHeaderBytes + kLongestAnswer + kLongestShownCategory +
                                 kCheckBytes) ==
              kLongestChallengeCode);
static_assert(kLongestShownCategory == 23, "the refusal names the longest category");

std::uint32_t crc32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char byte : bytes) {
    crc ^= static_cast<std::uint8_t>(byte);
    for (int bit = 0; bit < 8; ++bit) {
      // The bracket is all ones when the lowest bit is set and zero otherwise, so the polynomial
      // is applied without a branch.
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
  }
  return ~crc;
}

// The same bytes at the same place always scramble alike, so a changed digit changes the same
// bits of the puzzle, which the check then catches.
void scramble(std::string& bytes) {
  // The key depends on the position alone (0x5B, then 0xC0, then 0x31), so a second call restores
  // the bytes; readChallengeCode relies on this.
  std::uint8_t key = 0x5B;
  for (char& byte : bytes) {
    byte = static_cast<char>(static_cast<std::uint8_t>(byte) ^ key);
    key = static_cast<std::uint8_t>(key * 29 + 113);
  }
}

std::string toDigits(std::string_view bytes) {
  std::string digits;
  std::uint32_t pending = 0;
  int pendingBits = 0;
  for (const char byte : bytes) {
    pending = (pending << 8) | static_cast<std::uint8_t>(byte);
    pendingBits += 8;
    while (pendingBits >= kBitsPerDigit) {
      pendingBits -= kBitsPerDigit;
      digits += kDigits[(pending >> pendingBits) & 31u];
    }
  }
  // The last bits are filled up with zeros on the right: the single byte 0xFF gives Z for its
  // first five bits, then 111 becomes 11100, which is W.
  if (pendingBits > 0) {
    digits += kDigits[(pending << (kBitsPerDigit - pendingBits)) & 31u];
  }
  return digits;
}

// nullopt for a character that is no digit, or spare bits at the end that are not zero (so
// that every code has one spelling only).
std::optional<std::string> fromDigits(std::string_view digits) {
  std::string bytes;
  std::uint32_t pending = 0;
  int pendingBits = 0;
  for (const char digit : digits) {
    const char capital =
        (digit >= 'a' && digit <= 'z') ? static_cast<char>(digit - 'a' + 'A') : digit;
    const std::size_t value = kDigits.find(capital);
    if (value == std::string_view::npos) {
      return std::nullopt;
    }
    // At most 7 bits wait before a digit and 12 after it, so the mask drops nothing still needed.
    pending = ((pending << kBitsPerDigit) | static_cast<std::uint32_t>(value)) & 0xFFFFu;
    pendingBits += kBitsPerDigit;
    if (pendingBits >= 8) {
      pendingBits -= 8;
      bytes += static_cast<char>((pending >> pendingBits) & 0xFFu);
    }
  }
  // "ZZ" is refused for its spare bits 11. "ZW0" has zero spare bits, but its one byte needs two
  // digits, not three, so the length test refuses it.
  if ((pending & ((1u << pendingBits) - 1u)) != 0 ||
      digitsForBytes(bytes.size()) != digits.size()) {
    return std::nullopt;
  }
  return bytes;
}

// Every character of a word is a letter to guess at the Letter prompt; a category is typed at the
// setter's prompt.
bool isWordCell(char cell) {
  return cell != ' ' && typedAtTheLetterPrompt(cell);
}

// A typed text as code page 437 cells; false when a character has none, or the text is no UTF-8.
bool cellsOf(std::string_view utf8Text, std::string& cells) {
  // Cells are appended as they are read, so after a failure `cells` holds the part before the bad
  // character.
  while (!utf8Text.empty()) {
    const Utf8Character read = decodeUtf8(utf8Text);
    utf8Text.remove_prefix(read.byteCount);
    const std::optional<std::uint8_t> cell =
        read.character ? cp437FromUnicode(*read.character) : std::nullopt;
    if (!cell || *cell == 0) {
      return false;
    }
    cells += static_cast<char>(*cell);
  }
  return true;
}

std::string_view trimmedOfBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::string_view challengeFault(const Challenge& challenge) {
  if (!isAnswerLength(static_cast<float>(challenge.word.size()))) {
    return "a word has 5 to 10 characters";
  }
  if (!std::all_of(challenge.word.begin(), challenge.word.end(), isWordCell)) {
    return "the word has a blank or a character that cannot be typed at the Letter prompt";
  }
  if (!categoryFitsStatusLine(challenge.category)) {
    return "a category has at most 23 characters, to fit its line in the round";
  }
  if (!std::all_of(challenge.category.begin(), challenge.category.end(), typedAtTheLetterPrompt)) {
    return "the category has a character that cannot be typed";
  }
  if (!isWholeAllowance(static_cast<float>(challenge.guesses))) {
    return "the guesses must be a whole number from 5 to 10";
  }
  return {};
}

TypedChallenge challengeFromTyped(std::string_view word, std::string_view category,
                                  std::string_view guesses) {
  TypedChallenge typed;
  Challenge& challenge = typed.challenge;
  if (!cellsOf(word, challenge.word)) {
    typed.fault = "the word has a character the game cannot show";
    return typed;
  }
  // The line entry drops the blanks around a typed category; so does this.
  if (!cellsOf(trimmedOfBlanks(category), challenge.category)) {
    typed.fault = "the category has a character the game cannot show";
    return typed;
  }
  const std::optional<float> number = parseEnteredNumber(guesses);
  // Guesses that cannot be read or are out of range become 0, which challengeFault refuses, so a
  // fault in the word or category is reported first.
  challenge.guesses = number && isWholeAllowance(*number) ? static_cast<int>(*number) : 0;
  typed.fault = challengeFault(challenge);
  return typed;
}

std::string makeChallengeCode(const Challenge& challenge) {
  std::string payload;
  // The challenge must have passed challengeFault, or the fields would run into each other. Seven
  // guesses and a word of 6 give 2 * 8 + 1 = 17; the reader gets them back from 17 / 8 and 17 % 8.
  payload += static_cast<char>((challenge.guesses - kSmallestAllowance) * 8 +
                               static_cast<int>(challenge.word.size()) - kShortestAnswer);
  payload += static_cast<char>(challenge.category.size());
  payload += challenge.word;
  payload += challenge.category;
  // Taken before scrambling, so the reader must unscramble before it compares. Covering the
  // version means that a changed version character fails too.
  const std::uint32_t check = crc32(std::string(1, kChallengeCodeVersion) + payload);
  scramble(payload);
  for (int shift = 24; shift >= 0; shift -= 8) {
    payload += static_cast<char>((check >> shift) & 0xFFu);
  }
  return kChallengeCodeVersion + toDigits(payload);
}

// For a code that readChallengeCode has refused: it does not test the checksum, and a good code
// would be called damaged.
std::string_view challengeCodeRefusal(std::string_view code) {
  code = trimmedOfBlanks(code);
  const bool newer = code.size() > 1 && code.size() <= kLongestChallengeCode &&
                     code.front() > kChallengeCodeVersion && code.front() <= '9' &&
                     std::all_of(code.begin() + 1, code.end(), [](char digit) {
                       const char capital = (digit >= 'a' && digit <= 'z')
                                                ? static_cast<char>(digit - 'a' + 'A')
                                                : digit;
                       return kDigits.find(capital) != std::string_view::npos;
                     });
  return newer ? kNewerCodeMessage : kDamagedCodeMessage;
}

std::optional<Challenge> readChallengeCode(std::string_view code) {
  code = trimmedOfBlanks(code);
  if (code.size() > kLongestChallengeCode || code.empty() ||
      code.front() != kChallengeCodeVersion) {
    return std::nullopt;
  }
  std::optional<std::string> bytes = fromDigits(code.substr(1));
  // Six bytes at least, so that the subtraction below cannot wrap and both header bytes exist.
  if (!bytes || bytes->size() < kHeaderBytes + kCheckBytes) {
    return std::nullopt;
  }
  std::string payload = bytes->substr(0, bytes->size() - kCheckBytes);
  std::uint32_t check = 0;
  for (std::size_t index = payload.size(); index < bytes->size(); ++index) {
    check = (check << 8) | static_cast<std::uint8_t>((*bytes)[index]);
  }
  scramble(payload);
  if (crc32(std::string(1, kChallengeCodeVersion) + payload) != check) {
    return std::nullopt;
  }
  const auto lengths = static_cast<std::uint8_t>(payload[0]);
  const std::size_t wordLength = kShortestAnswer + lengths % 8;
  const std::size_t categoryLength = static_cast<std::uint8_t>(payload[1]);
  if (payload.size() != kHeaderBytes + wordLength + categoryLength) {
    return std::nullopt;
  }
  Challenge challenge{payload.substr(kHeaderBytes, wordLength),
                      payload.substr(kHeaderBytes + wordLength), kSmallestAllowance + lengths / 8};
  // The header can hold more than the rules allow, such as a word length of 5 + 7 = 12, so a
  // matching checksum is not enough.
  if (!challengeFault(challenge).empty()) {
    return std::nullopt;
  }
  return challenge;
}

}  // namespace grelvin
