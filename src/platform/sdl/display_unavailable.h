#pragma once

#include <stdexcept>

namespace grelvin {

// Thrown when no display can be opened, or none can show the game's picture.
class DisplayUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace grelvin
