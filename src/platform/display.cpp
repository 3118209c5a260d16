/*
 * Draws text and shapes into an indexed pixel array and keeps the printed characters in a grid
 * beside it. Text passes from printText through putCharacter, with newLine and scrollUp moving on
 * between rows; shapes are mapped to pixels, given a palette colour and clipped in setPixel. Both
 * paths widen changedArea_ and raise revision_, so a caller can see that something changed and
 * then fetch the area with takeChangedArea.
 */
#include "platform/display.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/font8x8.h"
#include "platform/text_format.h"

namespace grelvin {
namespace {

// The last row that scrolls; row 25 stays where it is.
constexpr int kLastScrollingRow = 24;

// Vertical circle offsets are drawn 213/256 as long as horizontal ones.
constexpr double kCircleAspect = 213.0 / 256.0;

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int roundHalfToEven(double value) {
  return static_cast<int>(std::nearbyint(value));
}

// Row 2, column 1 is index 40. Column 41 would alias the first cell of the next row, so a pending
// wrap must be carried out before the cursor is used here.
std::size_t cellIndex(TextCell cell) {
  return static_cast<std::size_t>((cell.row - 1) * kTextColumns + (cell.column - 1));
}

PixelArea cellArea(TextCell cell) {
  return PixelArea{(cell.column - 1) * kCellSize, (cell.row - 1) * kCellSize, kCellSize, kCellSize};
}

}  // namespace

PixelArea Display::takeChangedArea() {
  const PixelArea changed = changedArea_;
  changedArea_ = PixelArea{};
  return changed;
}

Display::Display() {
  // The array starts as zero bytes; spaces make textRow read as blank before anything is printed.
  characters_.fill(' ');
}

void Display::setMode(ScreenMode mode) {
  if (mode == mode_) {
    return;
  }
  mode_ = mode;
  clearScreen();
  textColour_ = defaultTextColour(mode);
  worldWindow_.reset();
  ++revision_;  // the palette changed even if the pixels were already black
}

void Display::setColourScheme(ColourScheme scheme) {
  if (scheme != colourScheme_) {
    colourScheme_ = scheme;
    ++revision_;
  }
}

// Row 25 is cleared too, while the text colour, world window and scroll count stay.
void Display::clearScreen() {
  pixels_.fill(0);
  characters_.fill(' ');
  cursor_ = TextCell{1, 1};
  markChanged(kWholeScreen);
  ++revision_;
}

void Display::moveCursor(int row, int column) {
  // Clamping means that column 41 arises only from printing, and row 25 is reached only through
  // this call.
  cursor_ = TextCell{std::clamp(row, 1, kTextRows), std::clamp(column, 1, kTextColumns)};
}

TextCell Display::nextCharacterCell() const {
  if (cursor_.column <= kTextColumns) {
    return cursor_;
  }
  // Foretells the wrap without doing it: after a full row 24 the answer is row 24 again, where
  // newLine puts the cursor once it has scrolled.
  return TextCell{std::min(cursor_.row + 1, kLastScrollingRow), 1};
}

void Display::printText(std::string_view text, LineEnd lineEnd) {
  // At column 35 six columns are left (41 - 35), so six characters still fit and seven start on
  // the next row.
  const int columnsLeft = kTextColumns + 1 - cursor_.column;
  if (static_cast<int>(text.size()) > columnsLeft && cursor_.column != 1) {
    newLine();
  }
  for (const char character : text) {
    // The wrap waits for another character, so filling row 24 exactly does not scroll yet, and a
    // line end after a full row moves down one row, not two.
    if (cursor_.column > kTextColumns) {
      newLine();
    }
    putCharacter(static_cast<std::uint8_t>(character));
    ++cursor_.column;
  }
  if (lineEnd == LineEnd::Yes) {
    newLine();
  }
}

void Display::printNumber(float value) {
  printText(formatNumber(value), LineEnd::No);
}

void Display::eraseCell(TextCell cell) {
  const int left = (cell.column - 1) * kCellSize;
  const int top = (cell.row - 1) * kCellSize;
  for (int y = top; y < top + kCellSize; ++y) {
    std::memset(&pixels_[y * kScreenWidth + left], 0, kCellSize);
  }
  characters_[cellIndex(cell)] = ' ';
  markChanged(cellArea(cell));
  ++revision_;
}

void Display::putCharacter(std::uint8_t character) {
  const Glyph& glyph = glyphFor(character);
  const int left = (cursor_.column - 1) * kCellSize;
  const int top = (cursor_.row - 1) * kCellSize;
  const auto ink = static_cast<std::uint8_t>(resolveColour(textColour_));
  for (int row = 0; row < kCellSize; ++row) {
    std::uint8_t* line = &pixels_[(top + row) * kScreenWidth + left];
    for (int column = 0; column < kCellSize; ++column) {
      // The highest bit is the leftmost pixel. Clear bits write 0, so the old character is fully
      // replaced.
      line[column] = (glyph[row] & (0x80 >> column)) != 0 ? ink : 0;
    }
  }
  characters_[cellIndex(cursor_)] = static_cast<char>(character);
  markChanged(cellArea(cursor_));
  ++revision_;
}

void Display::newLine() {
  // Row 25 also takes this branch: rows 1 to 24 scroll and the cursor comes back to row 24.
  if (cursor_.row >= kLastScrollingRow) {
    scrollUp();
    cursor_ = TextCell{kLastScrollingRow, 1};
  } else {
    cursor_ = TextCell{cursor_.row + 1, 1};
  }
}

void Display::scrollUp() {
  const int rowBytes = kScreenWidth * kCellSize;
  // Rows 2 to 24 move onto rows 1 to 23. The ranges overlap, which memmove allows and memcpy does
  // not. The character grid must shift in the same way to keep matching the pixels.
  std::memmove(pixels_.data(), pixels_.data() + rowBytes,
               static_cast<std::size_t>(rowBytes * (kLastScrollingRow - 1)));
  std::memset(pixels_.data() + rowBytes * (kLastScrollingRow - 1), 0,
              static_cast<std::size_t>(rowBytes));
  std::memmove(characters_.data(), characters_.data() + kTextColumns,
               static_cast<std::size_t>(kTextColumns * (kLastScrollingRow - 1)));
  std::memset(characters_.data() + kTextColumns * (kLastScrollingRow - 1), ' ',
              static_cast<std::size_t>(kTextColumns));
  ++scrollCount_;
  markChanged(PixelArea{0, 0, kScreenWidth, kLastScrollingRow * kCellSize});
  ++revision_;
}

void Display::setWorldWindow(double x1, double y1, double x2, double y2) {
  if (x1 == x2 || y1 == y2) {
    return;  // an empty window would divide by zero; keep the current mapping
  }
  worldWindow_ = WorldWindow{x1, y1, x2, y2};
}

int Display::toPixelX(double x) const {
  if (!worldWindow_) {
    return roundHalfToEven(x);
  }
  // x1 maps to pixel 0 and x2 to 319: in a window from -10 to 10, x = 0 gives 159.5, rounded to
  // 160. A window with its ends reversed mirrors the axis.
  return roundHalfToEven((x - worldWindow_->x1) * (kScreenWidth - 1) /
                         (worldWindow_->x2 - worldWindow_->x1));
}

int Display::toPixelY(double y) const {
  if (!worldWindow_) {
    return roundHalfToEven(y);
  }
  return roundHalfToEven((y - worldWindow_->y1) * (kScreenHeight - 1) /
                         (worldWindow_->y2 - worldWindow_->y1));
}

int Display::resolveColour(int colour) const {
  const int chosen = colour == kTextColourArgument ? textColour_ : colour;
  // The mask keeps the low bits, which wraps a colour into the palette only if its size is a power
  // of two: with 256 entries, 300 becomes 44.
  return chosen & (palette().size - 1);
}

// Clips silently, so shapes may run off the screen. It neither marks the area nor raises the
// revision; the drawing calls do that.
void Display::setPixel(int x, int y, int colour) {
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) {
    return;
  }
  pixels_[y * kScreenWidth + x] = static_cast<std::uint8_t>(colour);
}

// The drawing calls mark what they may change once, by its bounds, not pixel by pixel.
void Display::markChangedBetween(int x0, int y0, int x1, int y1) {
  // The ends may come in any order and are inclusive, hence the + 1 below. Bounds wholly off the
  // screen leave left > right or top > bottom, and nothing is marked.
  const int left = std::max(std::min(x0, x1), 0);
  const int top = std::max(std::min(y0, y1), 0);
  const int right = std::min(std::max(x0, x1), kScreenWidth - 1);
  const int bottom = std::min(std::max(y0, y1), kScreenHeight - 1);
  if (left <= right && top <= bottom) {
    markChanged(PixelArea{left, top, right - left + 1, bottom - top + 1});
  }
}

void Display::drawLine(Point from, Point to, int colour) {
  drawPixelLine(toPixelX(from.x), toPixelY(from.y), toPixelX(to.x), toPixelY(to.y),
                resolveColour(colour));
  ++revision_;
}

void Display::drawBox(Point from, Point to, int colour) {
  const int x1 = toPixelX(from.x);
  const int y1 = toPixelY(from.y);
  const int x2 = toPixelX(to.x);
  const int y2 = toPixelY(to.y);
  const int ink = resolveColour(colour);
  drawPixelLine(x1, y1, x2, y1, ink);
  drawPixelLine(x2, y1, x2, y2, ink);
  drawPixelLine(x2, y2, x1, y2, ink);
  drawPixelLine(x1, y2, x1, y1, ink);
  ++revision_;
}

// Bresenham's line: every pixel of the major axis gets exactly one pixel.
void Display::drawPixelLine(int x0, int y0, int x1, int y1, int colour) {
  markChangedBetween(x0, y0, x1, y1);
  const int stepX = x0 < x1 ? 1 : -1;
  const int stepY = y0 < y1 ? 1 : -1;
  const int spanX = std::abs(x1 - x0);
  const int spanY = -std::abs(y1 - y0);
  int error = spanX + spanY;
  while (true) {
    setPixel(x0, y0, colour);
    if (x0 == x1 && y0 == y1) {
      return;
    }
    // Both tests use this one value, so a pass can step in x and y together. From (0,0) to (4,2)
    // the pixels are (0,0), (1,1), (2,1), (3,2), (4,2).
    const int doubled = 2 * error;
    if (doubled >= spanY) {
      error += spanY;
      x0 += stepX;
    }
    if (doubled <= spanX) {
      error += spanX;
      y0 += stepY;
    }
  }
}

void Display::drawCircle(Point centre, double radius, int colour) {
  const int centreX = toPixelX(centre.x);
  const int centreY = toPixelY(centre.y);
  double pixelRadius = radius;
  if (worldWindow_) {
    // Only the window's width scales the radius; abs keeps it positive when x runs right to left.
    pixelRadius = radius * (kScreenWidth - 1) / std::abs(worldWindow_->x2 - worldWindow_->x1);
  }
  const int ink = resolveColour(colour);
  int x = roundHalfToEven(pixelRadius);
  int y = 0;
  // Tells whether x must shrink as y grows. Radius 3 starts at -2 and plots the offsets (3,0),
  // (3,1) and (2,2) before x falls below y.
  int decision = 1 - x;
  const auto squeezed = [](int offset) { return roundHalfToEven(offset * kCircleAspect); };
  // Has to come before the loop, while x is still the full radius.
  markChangedBetween(centreX - x, centreY - squeezed(x), centreX + x, centreY + squeezed(x));
  // Walks one eighth of a true circle and mirrors it by sign and by swapping the offsets; the
  // squeeze applies only when plotting, so it does not disturb the decision value.
  while (x >= y) {
    for (const int signX : {-1, 1}) {
      for (const int signY : {-1, 1}) {
        setPixel(centreX + signX * x, centreY + signY * squeezed(y), ink);
        setPixel(centreX + signX * y, centreY + signY * squeezed(x), ink);
      }
    }
    ++y;
    if (decision < 0) {
      decision += 2 * y + 1;
    } else {
      --x;
      decision += 2 * (y - x) + 1;
    }
  }
  ++revision_;
}

char Display::characterAt(TextCell cell) const {
  return characters_[cellIndex(cell)];
}

// The row must be 1 to 25. The bytes are code page 437, not UTF-8.
std::string Display::textRow(int row) const {
  return std::string(characters_.data() + (row - 1) * kTextColumns, kTextColumns);
}

}  // namespace grelvin
