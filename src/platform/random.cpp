#include "platform/random.h"

#include <cstring>

namespace grelvin {

void RandomSource::seed(double seed) {
  // The seed's bits (memcpy rather than std::bit_cast, which the web build's C++ library lacks).
  std::uint64_t bits = 0;
  std::memcpy(&bits, &seed, sizeof bits);
  std::seed_seq sequence{static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32)};
  generator_.seed(sequence);
}

double RandomSource::next() {
  // 32 random bits over 2^32 cannot reach 1.
  return static_cast<double>(generator_()) / 4294967296.0;
}

}  // namespace grelvin
