#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

namespace grelvin {

// A text the page hands to the game, read through one of the page's functions
// `int read(char* out, int capacity)`, which copies at most `capacity` bytes of UTF-8 to `out`
// and returns the text's whole length in bytes, or -1 when there is no text (the page's
// copyTextIntoGame). At most `most` bytes are kept: a caller that refuses long texts asks for
// one byte more than it takes, so that a longer text is still refused.
template <typename Read>
std::optional<std::string> textFromPage(Read read, std::size_t most) {
  const int length = read(nullptr, 0);
  if (length < 0) {
    return std::nullopt;
  }
  std::string text(std::min(static_cast<std::size_t>(length), most), '\0');
  read(text.data(), static_cast<int>(text.size()));
  return text;
}

}  // namespace grelvin
