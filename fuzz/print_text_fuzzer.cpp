// Text printing with arbitrary bytes from arbitrary cursor positions, and the printed form of
// arbitrary single-precision values.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/display.h"
#include "platform/text_format.h"

namespace {

void require(bool holds) {
  if (!holds) {
    std::abort();
  }
}

void checkCursor(const grelvin::Display& display) {
  const grelvin::TextCell cursor = display.cursor();
  require(cursor.row >= 1 && cursor.row <= grelvin::kTextRows);
  require(cursor.column >= 1 && cursor.column <= grelvin::kTextColumns + 1);
  const grelvin::TextCell next = display.nextCharacterCell();
  require(next.row >= 1 && next.row <= grelvin::kTextRows);
  require(next.column >= 1 && next.column <= grelvin::kTextColumns);
}

// The printed form of any value, and for a finite one the same value read back.
void checkNumberForm(float value) {
  const std::string printed = grelvin::formatNumber(value);
  require(printed.size() >= 3 && printed.back() == ' ');
  if (!std::isfinite(value)) {
    return;
  }
  require(printed.front() == (value < 0 ? '-' : ' '));
  const auto again = grelvin::parseEnteredNumber(printed);
  require(again.has_value() && *again == value);
}

// Reads a little-endian int32 from the front of the input, or 0 when too little is left.
std::int32_t takeInt(std::string_view& bytes) {
  std::uint32_t value = 0;
  for (int index = 0; index < 4 && !bytes.empty(); ++index) {
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes.front())) << (8 * index);
    bytes.remove_prefix(1);
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace

// Layout: row and column (int32 each, any value), then pieces: a control byte (bit 0: line end,
// bit 1: move the cursor first from the next two bytes, bit 2: print a number made from the
// next four bytes, bit 3: switch mode; upper bits: the piece's length), then the piece's bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  grelvin::Display display;
  display.moveCursor(takeInt(bytes), takeInt(bytes));
  checkCursor(display);
  while (!bytes.empty()) {
    const auto control = static_cast<unsigned char>(bytes.front());
    bytes.remove_prefix(1);
    if ((control & 2) != 0 && bytes.size() >= 2) {
      display.moveCursor(static_cast<signed char>(bytes[0]), static_cast<signed char>(bytes[1]));
      bytes.remove_prefix(2);
    }
    if ((control & 4) != 0) {
      const float value = std::bit_cast<float>(takeInt(bytes));
      checkNumberForm(value);
      display.printNumber(value);
      checkCursor(display);
    }
    if ((control & 8) != 0) {
      display.setMode(display.mode() == grelvin::ScreenMode::Vga256 ? grelvin::ScreenMode::Cga4
                                                                    : grelvin::ScreenMode::Vga256);
    }
    const std::size_t length = std::min<std::size_t>(control >> 4 << 2, bytes.size());
    const std::string_view piece = bytes.substr(0, length);
    bytes.remove_prefix(length);
    const grelvin::TextCell before = display.cursor();
    display.printText(piece, (control & 1) != 0 ? grelvin::LineEnd::Yes : grelvin::LineEnd::No);
    checkCursor(display);
    // A short piece without a line end that fits the row lands in it.
    if ((control & 1) == 0 && !piece.empty() && before.column <= grelvin::kTextColumns &&
        piece.size() <= static_cast<std::size_t>(grelvin::kTextColumns + 1 - before.column)) {
      require(display.cursor().row == before.row);
      require(display.characterAt({before.row, before.column}) == piece.front());
    }
  }
  for (int row = 1; row <= grelvin::kTextRows; ++row) {
    require(display.textRow(row).size() == static_cast<std::size_t>(grelvin::kTextColumns));
  }
  return 0;
}
