#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/display.h"
#include "platform/frame.h"

namespace grelvin {

// Turns the display into the frames a backend shows: the pixels with the line-entry cursor drawn
// over them, the mode's colours, and what changed since the frame before. Only the changed part
// is copied, so a pulsing menu box costs a few hundred bytes a frame, not 64,000.
class FrameComposer {
 public:
  // The frame for the display as it is now, with the cursor (a steady underline in the text
  // colour) in `entryCursor` when line entry waits for a key there. The frame's memory stays
  // valid until the next call.
  Frame compose(Display& display, std::optional<TextCell> entryCursor);

  // The cursor's underline takes the two bottom pixel rows of its cell.
  static constexpr int kCursorFirstRow = 6;
  static constexpr int kCursorLastRow = 7;

 private:
  Display::Pixels pixels_{};
  Palette palette_{};
  bool composedBefore_ = false;
  std::optional<PixelArea> cursorArea_;
};

}  // namespace grelvin
