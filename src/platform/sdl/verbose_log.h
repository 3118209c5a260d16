#pragma once

#include <iostream>

namespace grelvin {

// Notes on the choices the window backend makes (window size, how the picture is drawn, sound),
// on standard error, for a player who asked for them with --verbose.
class VerboseLog {
 public:
  explicit VerboseLog(bool enabled) : enabled_(enabled) {}

  template <typename... Parts>
  void note(const Parts&... parts) const {
    if (enabled_) {
      std::ostream& out = std::cerr << "grelvin: ";
      (out << ... << parts) << '\n';
    }
  }

 private:
  bool enabled_;
};

}  // namespace grelvin
