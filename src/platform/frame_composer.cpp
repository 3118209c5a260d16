/*
 * Keeps its own copy of the picture and brings it up to date once per call. The display's changed
 * area grows to take in the old and new cursor, that rectangle is copied from the display, and the
 * new cursor is painted on top. The palette and cursor area of one call are remembered for
 * comparison in the next.
 */
#include "platform/frame_composer.h"

#include <algorithm>
#include <cstring>

namespace grelvin {
namespace {

// Entries past the size are ignored, so leftovers there do not count as a change.
bool samePalette(const Palette& first, const Palette& second) {
  return first.size == second.size &&
         std::equal(first.colours.begin(), first.colours.begin() + first.size,
                    second.colours.begin());
}

// Cells count from 1, and one outside the text screen gives no cursor. With 8-pixel cells, row 3,
// column 5 gives x 32, y 22, 8 wide and 2 high.
std::optional<PixelArea> cursorAreaFor(std::optional<TextCell> cell) {
  if (!cell || cell->row < 1 || cell->row > kTextRows || cell->column < 1 ||
      cell->column > kTextColumns) {
    return std::nullopt;
  }
  const int rows = FrameComposer::kCursorLastRow - FrameComposer::kCursorFirstRow + 1;
  return PixelArea{(cell->column - 1) * kCellSize,
                   (cell->row - 1) * kCellSize + FrameComposer::kCursorFirstRow, kCellSize, rows};
}

}  // namespace

Frame FrameComposer::compose(Display& display, std::optional<TextCell> entryCursor) {
  PixelArea changed = display.takeChangedArea();
  const bool paletteChanged = !composedBefore_ || !samePalette(palette_, display.palette());
  if (paletteChanged) {
    palette_ = display.palette();
    changed = kWholeScreen;
  }
  composedBefore_ = true;

  // The old cursor's pixels come back from the display; the new cursor is drawn over them.
  const std::optional<PixelArea> newCursorArea = cursorAreaFor(entryCursor);
  // The display does not know about the cursor, so its old place must be added here, or a moved
  // cursor would leave its underline behind.
  if (cursorArea_) {
    changed = unite(changed, *cursorArea_);
  }
  if (newCursorArea) {
    changed = unite(changed, *newCursorArea);
  }
  cursorArea_ = newCursorArea;

  for (int y = changed.y; y < changed.y + changed.height; ++y) {
    const std::size_t start = static_cast<std::size_t>(y * kScreenWidth + changed.x);
    std::memcpy(pixels_.data() + start, display.pixels().data() + start,
                static_cast<std::size_t>(changed.width));
  }
  if (newCursorArea) {
    // The mask keeps the ink inside the palette: with 4 colours, text colour 7 becomes 3.
    const auto ink = static_cast<std::uint8_t>(display.textColour() & (palette_.size - 1));
    for (int y = newCursorArea->y; y < newCursorArea->y + newCursorArea->height; ++y) {
      std::fill_n(pixels_.begin() + y * kScreenWidth + newCursorArea->x, newCursorArea->width, ink);
    }
  }
  return Frame{
      pixels_,
      std::span<const Rgb>(palette_.colours.data(), static_cast<std::size_t>(palette_.size)),
      changed, paletteChanged};
}

}  // namespace grelvin
