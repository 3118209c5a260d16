#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/services.h"

namespace grelvin {

// What tests may see of the services' keyboard beyond what the screens see.
struct ServicesProbe {
  // How many key presses have arrived so far, dropped ones included.
  static std::uint64_t keyPresses(const Services& services) { return services.keyPresses_; }
  // How many keys wait in the buffer.
  static std::size_t bufferedKeys(const Services& services) { return services.keyBuffer_.size(); }
};

}  // namespace grelvin
