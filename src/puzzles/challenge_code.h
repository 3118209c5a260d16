#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace grelvin {

// A puzzle one player sets for another, to be played anywhere the game runs: the word and the
// category in code page 437 (one character a cell) and the number of guesses.
struct Challenge {
  std::string word;      // 5 to 10 characters, no blanks
  std::string category;  // fits the round's category line
  int guesses = 0;       // 5 to 10

  friend bool operator==(const Challenge&, const Challenge&) = default;
};

// A challenge code: the version character '1', then the puzzle and a CRC-32 check in base 32
// (digits and capital letters without I, L, O and U), with the letters of the word and the
// category scrambled so that nobody reads them at a glance. It is not a secret: anyone can
// decode it. The format is described in docs/challenge-codes.md.
inline constexpr char kChallengeCodeVersion = '1';
inline constexpr std::size_t kLongestChallengeCode = 64;
inline constexpr std::string_view kDamagedCodeMessage = "this code is damaged";
inline constexpr std::string_view kNewerCodeMessage = "this code was made by a newer Grel Vin";

// Why a challenge cannot be played ("a word has 5 to 10 characters"), or "" when it can: the
// word, the category and the guesses follow the rules of the two-player entry.
std::string_view challengeFault(const Challenge& challenge);

// A challenge from what a setter typed: the word and the category as UTF-8, the guesses as a
// number; `fault` says why it is refused ("" when it is not).
struct TypedChallenge {
  Challenge challenge;
  std::string_view fault;
};
TypedChallenge challengeFromTyped(std::string_view word, std::string_view category,
                                  std::string_view guesses);

// The code of a challenge without fault.
std::string makeChallengeCode(const Challenge& challenge);

// The challenge of a code; nullopt for anything that is not a whole, unchanged code of this
// version (blanks around it are allowed, and lower-case letters read as capitals).
std::optional<Challenge> readChallengeCode(std::string_view code);

// Why readChallengeCode refuses a code: kNewerCodeMessage for a code of a later version (a
// version digit above this game's, then only code digits), else kDamagedCodeMessage.
std::string_view challengeCodeRefusal(std::string_view code);

}  // namespace grelvin
