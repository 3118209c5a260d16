#include "platform/random.h"

#include <bit>

namespace grelvin {

void RandomSource::seed(double seed) {
  const auto bits = std::bit_cast<std::uint64_t>(seed);
  std::seed_seq sequence{static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32)};
  generator_.seed(sequence);
}

double RandomSource::next() {
  // 32 random bits over 2^32 cannot reach 1.
  return static_cast<double>(generator_()) / 4294967296.0;
}

}  // namespace grelvin
