// The challenge code reader: whatever arrives in a link or is typed, it gives a puzzle the game
// can play or refuses, and a puzzle it gave is the one its code was made from.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "puzzles/challenge_code.h"

namespace {

void require(bool holds) {
  if (!holds) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view code(reinterpret_cast<const char*>(data), size);
  const auto challenge = grelvin::readChallengeCode(code);
  if (!challenge) {
    return 0;
  }
  require(grelvin::challengeFault(*challenge).empty());
  // The code read is the one made from its puzzle, but for blanks around it and small letters.
  const std::string made = grelvin::makeChallengeCode(*challenge);
  require(made.size() <= grelvin::kLongestChallengeCode);
  std::string read;
  for (const char character : code) {
    if (character != ' ' && character != '\t') {
      read += static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
    }
  }
  require(read == made);
  require(grelvin::readChallengeCode(made) == challenge);
  return 0;
}
