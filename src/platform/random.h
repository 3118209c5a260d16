#pragma once

#include <cstdint>
#include <random>

namespace grelvin {

// The game's random numbers: seeded from the time of day, uniform in [0, 1).
class RandomSource {
 public:
  void seed(double seed);
  // Uniform in [0, 1); never 1.
  double next();

 private:
  std::mt19937 generator_{0};
};

}  // namespace grelvin
