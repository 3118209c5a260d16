#pragma once

#include <string_view>

namespace grelvin {

// The names of a key script's braced directives, for the reader of scripts and the writer of
// saved sessions alike: a session is saved in the very words the replay reads.
struct KeyScriptDirectives {
  static constexpr std::string_view pause = "pause";
  static constexpr std::string_view at = "at";
  static constexpr std::string_view clock = "clock";
  static constexpr std::string_view until = "until";
  static constexpr std::string_view puzzles = "puzzles";
  static constexpr std::string_view puzzlesContent = "puzzles-content";
  static constexpr std::string_view challenge = "challenge";
  static constexpr std::string_view daily = "daily";
  static constexpr std::string_view code = "code";
  static constexpr std::string_view scan = "scan";
};

}  // namespace grelvin
