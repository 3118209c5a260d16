// The number parser of line entry: whatever is typed, it takes a finite single-precision value
// or refuses, and a value it took reads back the same from its printed form.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "platform/text_format.h"

namespace {

void require(bool holds) {
  if (!holds) {
    std::abort();
  }
}

bool sameValue(float a, float b) {
  return a == b;  // -0 prints as 0, so the sign of zero does not count
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view typed(reinterpret_cast<const char*>(data), size);
  const auto number = grelvin::parseEnteredNumber(typed);
  if (!number) {
    return 0;
  }
  require(std::isfinite(*number));
  require(std::fabs(*number) <= std::numeric_limits<float>::max());
  // An accepted number is also accepted as text (no comma, nothing after a closing quote).
  require(grelvin::parseEnteredText(typed).has_value());

  const std::string printed = grelvin::formatNumber(*number);
  require(printed.size() >= 3 && printed.back() == ' ');
  require(printed.front() == (*number < 0 ? '-' : ' '));
  const auto again = grelvin::parseEnteredNumber(printed);
  require(again.has_value() && sameValue(*again, *number));
  return 0;
}
