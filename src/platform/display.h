#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/frame.h"
#include "platform/screen_mode.h"

namespace grelvin {

enum class LineEnd { No, Yes };

// A point in the current drawing coordinates: screen pixels, or world units once a world window
// is set.
struct Point {
  double x = 0;
  double y = 0;
};

// A cell of the 40x25 text grid; rows and columns count from 1.
struct TextCell {
  int row = 1;
  int column = 1;
  friend bool operator==(const TextCell&, const TextCell&) = default;
};

// The world window: drawing coordinates (x1, y1)-(x2, y2) span the whole screen.
struct WorldWindow {
  double x1 = 0;
  double y1 = 0;
  double x2 = 0;
  double y2 = 0;
};

// Colour 0 is the background in both modes: a picture is erased by drawing it again in it.
inline constexpr int kEraseColour = 0;

// The colour argument that stands for the current text colour.
inline constexpr int kTextColourArgument = -1;

// The 320x200 indexed framebuffer with its display mode, the text cursor and printing rules, and
// line, box and circle drawing. Text is drawn into the pixels; beside them the display keeps the
// character last printed in each text cell, for dumps and tests.
class Display {
 public:
  using Pixels = std::array<std::uint8_t, kScreenWidth * kScreenHeight>;

  Display();

  ScreenMode mode() const { return mode_; }
  const Palette& palette() const { return paletteFor(mode_, colourScheme_); }
  // The colours shown from the next frame on; the pixels stay as they are.
  void setColourScheme(ColourScheme scheme);
  ColourScheme colourScheme() const { return colourScheme_; }

  // The current mode again does nothing. Another mode clears the screen, homes the cursor, sets
  // that mode's text colour and drops the world window.
  void setMode(ScreenMode mode);
  // All pixels to 0 and the cursor to row 1, column 1.
  void clearScreen();
  void moveCursor(int row, int column);
  void setTextColour(int colour) { textColour_ = colour; }
  int textColour() const { return textColour_; }
  // Where the cursor stands. The column is 41 right after a row was filled exactly: the next
  // character then goes to the next row.
  TextCell cursor() const { return cursor_; }
  // The cell the next printed character lands in.
  TextCell nextCharacterCell() const;

  // Prints code page 437 text at the cursor. A text longer than the rest of the row starts on the
  // next row unless the cursor is at column 1; past column 40 it goes on in the next row. A line
  // end goes to column 1 of the next row; a line end on row 24 scrolls rows 1-24 up.
  void printText(std::string_view text, LineEnd lineEnd);
  // Prints a number as " 7 " or "-7 ": sign or space, shortest decimal form, one space.
  void printNumber(float value);
  // Blanks one text cell (pixels and character), as line entry does for Backspace.
  void eraseCell(TextCell cell);
  // How many times the text has scrolled since the display was made.
  int scrollCount() const { return scrollCount_; }

  void setWorldWindow(double x1, double y1, double x2, double y2);
  std::optional<WorldWindow> worldWindow() const { return worldWindow_; }

  // Solid line between two points; equal ends set one pixel. Colour -1 is the text colour.
  void drawLine(Point from, Point to, int colour);
  // Outline of the box with corners `from` and `to`.
  void drawBox(Point from, Point to, int colour);
  // Midpoint circle outline; the radius runs along x and vertical offsets are squeezed by
  // 213/256, the shape of the display's pixels.
  void drawCircle(Point centre, double radius, int colour);

  std::uint8_t pixel(int x, int y) const { return pixels_[y * kScreenWidth + x]; }
  const Pixels& pixels() const { return pixels_; }
  // The code page 437 character last printed in a cell; a space where none is.
  char characterAt(TextCell cell) const;
  // One row of the text grid, 40 characters.
  std::string textRow(int row) const;

  // Changes every time the pixels or the palette may have changed, so an unchanged frame is not
  // presented again.
  std::uint64_t revision() const { return revision_; }
  // The area whose pixels changed since the last call (the whole screen after a mode switch),
  // and starts a new one.
  PixelArea takeChangedArea();

 private:
  void putCharacter(std::uint8_t character);
  void newLine();
  void scrollUp();
  void setPixel(int x, int y, int colour);
  void markChanged(const PixelArea& area) { changedArea_ = unite(changedArea_, area); }
  void markChangedBetween(int x0, int y0, int x1, int y1);
  int resolveColour(int colour) const;
  int toPixelX(double x) const;
  int toPixelY(double y) const;
  void drawPixelLine(int x0, int y0, int x1, int y1, int colour);

  Pixels pixels_{};
  std::array<char, kTextColumns * kTextRows> characters_{};
  ScreenMode mode_ = ScreenMode::Vga256;
  ColourScheme colourScheme_ = ColourScheme::Standard;
  TextCell cursor_{};
  int textColour_ = defaultTextColour(ScreenMode::Vga256);
  std::optional<WorldWindow> worldWindow_;
  int scrollCount_ = 0;
  std::uint64_t revision_ = 0;
  PixelArea changedArea_ = kWholeScreen;
};

}  // namespace grelvin
