#include "puzzles/challenge_code.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "game/puzzle_state.h"
#include "game/round.h"
#include "platform/codepage437.h"
#include "platform/shown_text.h"
#include "platform/text_format.h"
#include "platform/utf8.h"

namespace grelvin {
namespace {

// Crockford's base 32: no I, L, O or U, which are easily misread.
constexpr std::string_view kDigits = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr int kBitsPerDigit = 5;
constexpr std::size_t kHeaderBytes = 2;  // the word length and guesses, the category length
constexpr std::size_t kCheckBytes = 4;

constexpr std::size_t digitsForBytes(std::size_t bytes) {
  return (bytes * 8 + kBitsPerDigit - 1) / kBitsPerDigit;
}
static_assert(1 + digitsForBytes(kHeaderBytes + kLongestAnswer + kLongestLineCategory +
                                 kCheckBytes) ==
              kLongestChallengeCode);

std::uint32_t crc32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char byte : bytes) {
    crc ^= static_cast<std::uint8_t>(byte);
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
  }
  return ~crc;
}

// The same bytes at the same place always scramble alike, so a changed digit changes the same
// bits of the puzzle, which the check then catches.
void scramble(std::string& bytes) {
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
    pending = ((pending << kBitsPerDigit) | static_cast<std::uint32_t>(value)) & 0xFFFFu;
    pendingBits += kBitsPerDigit;
    if (pendingBits >= 8) {
      pendingBits -= 8;
      bytes += static_cast<char>((pending >> pendingBits) & 0xFFu);
    }
  }
  if ((pending & ((1u << pendingBits) - 1u)) != 0 ||
      digitsForBytes(bytes.size()) != digits.size()) {
    return std::nullopt;
  }
  return bytes;
}

bool isBlankCell(char cell) {
  const auto byte = static_cast<std::uint8_t>(cell);
  return byte == 0 || byte == ' ' || byte == 0xFF;
}

std::string characters(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " character" : " characters");
}

// A typed text as code page 437 cells, or why it cannot be shown.
std::variant<std::string, std::string> cellsOf(std::string_view utf8Text, std::string_view what) {
  std::string cells;
  while (!utf8Text.empty()) {
    const Utf8Character read = decodeUtf8(utf8Text);
    const std::string_view sequence = utf8Text.substr(0, read.byteCount);
    utf8Text.remove_prefix(read.byteCount);
    if (!read.character) {
      return std::variant<std::string, std::string>(
          std::in_place_index<1>, "the " + std::string(what) + " is not UTF-8 text");
    }
    const std::optional<std::uint8_t> cell = cp437FromUnicode(*read.character);
    if (!cell || *cell == 0) {
      return std::variant<std::string, std::string>(std::in_place_index<1>,
                                                    "the " + std::string(what) +
                                                        " has a character the game cannot show: '" +
                                                        shownExcerpt(sequence) + "'");
    }
    cells += static_cast<char>(*cell);
  }
  return std::variant<std::string, std::string>(std::in_place_index<0>, std::move(cells));
}

std::string_view trimmedOfBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::string challengeFault(const Challenge& challenge) {
  if (!isAnswerLength(static_cast<float>(challenge.word.size()))) {
    return "the word has " + characters(challenge.word.size()) + "; a word has 5 to 10";
  }
  if (std::any_of(challenge.word.begin(), challenge.word.end(), isBlankCell)) {
    return "the word has a blank; every character of the word is a letter to guess";
  }
  if (!categoryFitsStatusLine(challenge.category)) {
    return "the category has " + characters(challenge.category.size()) +
           "; a category has at most " + std::to_string(kLongestLineCategory) +
           ", to fit its line in the round";
  }
  if (challenge.category.find('\0') != std::string::npos) {
    return "the category has a character the game cannot show";
  }
  if (!isWholeAllowance(static_cast<float>(challenge.guesses))) {
    return "the guesses must be a whole number from 5 to 10";
  }
  return {};
}

std::variant<Challenge, std::string> challengeFromTyped(std::string_view word,
                                                        std::string_view category,
                                                        std::string_view guesses) {
  using Result = std::variant<Challenge, std::string>;
  Challenge challenge;
  auto wordCells = cellsOf(word, "word");
  if (wordCells.index() == 1) {
    return Result(std::in_place_index<1>, std::get<1>(wordCells));
  }
  challenge.word = std::get<0>(wordCells);
  // The line entry drops the blanks around a typed category; so does this.
  auto categoryCells = cellsOf(trimmedOfBlanks(category), "category");
  if (categoryCells.index() == 1) {
    return Result(std::in_place_index<1>, std::get<1>(categoryCells));
  }
  challenge.category = std::get<0>(categoryCells);
  const std::optional<float> number = parseEnteredNumber(guesses);
  if (!number) {
    return Result(std::in_place_index<1>,
                  "the guesses '" + shownExcerpt(guesses) + "' are not a number");
  }
  challenge.guesses = isWholeAllowance(*number) ? static_cast<int>(*number) : 0;
  if (std::string fault = challengeFault(challenge); !fault.empty()) {
    return Result(std::in_place_index<1>, std::move(fault));
  }
  return Result(std::in_place_index<0>, std::move(challenge));
}

std::string makeChallengeCode(const Challenge& challenge) {
  std::string payload;
  payload += static_cast<char>((challenge.guesses - kSmallestAllowance) * 8 +
                               static_cast<int>(challenge.word.size()) - kShortestAnswer);
  payload += static_cast<char>(challenge.category.size());
  payload += challenge.word;
  payload += challenge.category;
  const std::uint32_t check = crc32(std::string(1, kChallengeCodeVersion) + payload);
  scramble(payload);
  for (int shift = 24; shift >= 0; shift -= 8) {
    payload += static_cast<char>((check >> shift) & 0xFFu);
  }
  return kChallengeCodeVersion + toDigits(payload);
}

std::optional<Challenge> readChallengeCode(std::string_view code) {
  code = trimmedOfBlanks(code);
  if (code.size() > kLongestChallengeCode || code.empty() ||
      code.front() != kChallengeCodeVersion) {
    return std::nullopt;
  }
  std::optional<std::string> bytes = fromDigits(code.substr(1));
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
  if (!challengeFault(challenge).empty()) {
    return std::nullopt;
  }
  return challenge;
}

}  // namespace grelvin
