/*
 * Drives a `Display` through its drawing, mode and printing calls and reads the result back from
 * its pixels and its text grid. Drawing tests collect the lit pixels as a set and compare it with
 * hand-listed or computed ones. Text tests also find the cursor, by printing a marker and looking
 * for it, so that check changes the screen and comes after the others. Pixels count from 0, but
 * text rows and columns count from 1. Screen mode, world window, text colour and cursor are state
 * that carries over between calls on one display.
 */
#include "platform/display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace grelvin {
namespace {

using PixelSet = std::set<std::pair<int, int>>;

// The glyph that lights all 64 pixels of its cell, so a cell's extent and colour can be checked
// without knowing a font.
constexpr char kFullBlock = '\xDB';

// Lit means any colour but 0. Something drawn in colour 0 does not show here, and the set says
// nothing of which colour a pixel has, so tests check colours separately.
PixelSet litPixels(const Display& display) {
  PixelSet lit;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (display.pixel(x, y) != 0) {
        lit.insert({x, y});
      }
    }
  }
  return lit;
}

PixelSet shifted(const PixelSet& offsets, int dx, int dy) {
  PixelSet result;
  for (const auto& [x, y] : offsets) {
    result.insert({x + dx, y + dy});
  }
  return result;
}

// The pixels of one text cell, row by row.
std::vector<std::uint8_t> cellPixels(const Display& display, TextCell cell) {
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < kCellSize; ++y) {
    for (int x = 0; x < kCellSize; ++x) {
      // Cells count from 1 and pixels from 0, hence the two subtractions: cell {3, 4} is row 3,
      // column 4 and covers x 24 to 31 and y 16 to 23.
      pixels.push_back(
          display.pixel((cell.column - 1) * kCellSize + x, (cell.row - 1) * kCellSize + y));
    }
  }
  return pixels;
}

// The pixels of one row of text cells.
std::vector<std::uint8_t> rowPixels(const Display& display, int row) {
  // The pixels are stored line by line, so a text row is one unbroken run of 8 * 320 = 2560
  // values. Row 3 starts at 2 * 2560 = 5120.
  const auto begin = display.pixels().begin() + (row - 1) * kCellSize * kScreenWidth;
  return {begin, begin + kCellSize * kScreenWidth};
}

// Where the next printed character lands: print a marker and find it in the grid.
TextCell nextPrintCell(Display& display) {
  // The marker is really printed, so it may wrap or scroll and it moves the cursor: call this
  // last. The first '*' from the top is taken, so the screen must not hold one already. The {0, 0}
  // returned when none is found is no real cell and matches no expectation.
  display.printText("*", LineEnd::No);
  for (int row = 1; row <= kTextRows; ++row) {
    const auto column = display.textRow(row).find('*');
    if (column != std::string::npos) {
      return TextCell{row, static_cast<int>(column) + 1};
    }
  }
  return TextCell{0, 0};
}

// `textRow` gives the full width with trailing spaces, so expected rows are filled up to match. A
// longer text would be cut to the width instead.
std::string padded(std::string text) {
  text.resize(kTextColumns, ' ');
  return text;
}

// --- Circles ---------------------------------------------------------------------------------

struct CircleCase {
  int radius;
  PixelSet offsets;  // lit pixels relative to the centre
};

class CircleTest : public testing::TestWithParam<CircleCase> {};

// Comparing whole sets catches stray pixels as well as missing ones. The centre at 100, 100 keeps
// the circle clear of the screen edges.
TEST_P(CircleTest, LightsExactlyTheMidpointPixels) {
  const CircleCase& circle = GetParam();
  Display display;
  display.drawCircle({100, 100}, circle.radius, 5);
  EXPECT_EQ(litPixels(display), shifted(circle.offsets, 100, 100));
  EXPECT_EQ(display.pixel(100 + circle.radius, 100), 5);
}

// Vertical offsets are squeezed: v drawn as round(v * 213 / 256), so 1 -> 1, 2 -> 2, 3 -> 2.
INSTANTIATE_TEST_SUITE_P(Radii, CircleTest,
                         testing::Values(CircleCase{1, {{-1, 0}, {1, 0}, {0, -1}, {0, 1}}},
                                         CircleCase{2,
                                                    {{-2, 0},
                                                     {2, 0},
                                                     {0, -2},
                                                     {0, 2},
                                                     {-2, -1},
                                                     {-2, 1},
                                                     {2, -1},
                                                     {2, 1},
                                                     {-1, -2},
                                                     {-1, 2},
                                                     {1, -2},
                                                     {1, 2}}},
                                         CircleCase{3,
                                                    {{-3, 0},
                                                     {3, 0},
                                                     {0, -2},
                                                     {0, 2},
                                                     {-3, -1},
                                                     {-3, 1},
                                                     {3, -1},
                                                     {3, 1},
                                                     {-1, -2},
                                                     {-1, 2},
                                                     {1, -2},
                                                     {1, 2},
                                                     {-2, -2},
                                                     {-2, 2},
                                                     {2, -2},
                                                     {2, 2}}}),
                         [](const testing::TestParamInfo<CircleCase>& info) {
                           return "Radius" + std::to_string(info.param.radius);
                         });

// The argument is looked up when drawing, so it gives 12 here. The point above the centre is at y
// 49 because a vertical offset of 1 is still 1 after squeezing.
TEST(DisplayCircleTest, TextColourArgumentDrawsInTextColour) {
  Display display;
  display.setTextColour(12);
  display.drawCircle({50, 50}, 1, kTextColourArgument);
  EXPECT_EQ(display.pixel(51, 50), 12);
  EXPECT_EQ(display.pixel(50, 49), 12);
}

// --- World window ----------------------------------------------------------------------------

struct WindowBoxCase {
  const char* name;
  Point from;
  Point to;
  int left, top, right, bottom;
};

class WorldWindowBoxTest : public testing::TestWithParam<WindowBoxCase> {};

// The main menu's title, selection and frame boxes, drawn in units 0-1000 on both axes.
TEST_P(WorldWindowBoxTest, BoxCornersLandOnTheirPixels) {
  const WindowBoxCase& box = GetParam();
  Display display;
  display.setWorldWindow(0, 0, 1000, 1000);
  display.drawBox(box.from, box.to, 7);
  const PixelSet lit = litPixels(display);
  // The extremes start inside out, so the first lit pixel sets all four. If nothing was lit they
  // keep values off the screen and the expectations fail.
  int left = kScreenWidth, top = kScreenHeight, right = -1, bottom = -1;
  for (const auto& [x, y] : lit) {
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  EXPECT_EQ(left, box.left);
  EXPECT_EQ(top, box.top);
  EXPECT_EQ(right, box.right);
  EXPECT_EQ(bottom, box.bottom);
  // The extremes alone would also fit a slanted line from corner to corner; the four corner pixels
  // rule that out.
  for (const auto& corner : {std::pair{box.left, box.top}, std::pair{box.right, box.top},
                             std::pair{box.left, box.bottom}, std::pair{box.right, box.bottom}}) {
    EXPECT_TRUE(lit.contains(corner)) << corner.first << "," << corner.second;
  }
}

// In FirstSelection, 145 * 0.319 = 46.26 gives 46 and 400 * 0.319 = 127.6 gives 128, while 420 *
// 0.199 = 83.58 gives 84 and 490 * 0.199 = 97.51 gives 98.
INSTANTIATE_TEST_SUITE_P(
    MenuBoxes, WorldWindowBoxTest,
    testing::Values(WindowBoxCase{"FirstSelection", {145, 420}, {400, 490}, 46, 84, 128, 98},
                    WindowBoxCase{"SecondSelection", {145, 500}, {400, 570}, 46, 100, 128, 113},
                    WindowBoxCase{"ThirdSelection", {145, 580}, {400, 650}, 46, 115, 128, 129},
                    WindowBoxCase{"TitleOuter", {245, 20}, {680, 90}, 78, 4, 217, 18},
                    WindowBoxCase{"TitleInner", {250, 30}, {675, 80}, 80, 6, 215, 16},
                    WindowBoxCase{"FrameOutermost", {100, 380}, {900, 700}, 32, 76, 287, 139},
                    WindowBoxCase{"FrameInnermost", {129, 409}, {871, 671}, 41, 81, 278, 134}),
    [](const testing::TestParamInfo<WindowBoxCase>& info) { return std::string(info.param.name); });

struct WindowPointCase {
  const char* name;
  WorldWindow window;
  Point point;
  int x, y;
};

class WorldWindowPointTest : public testing::TestWithParam<WindowPointCase> {};

// x scales by 319 / width and y by 199 / height; halves round to the even pixel.
TEST_P(WorldWindowPointTest, PointLandsOnItsPixel) {
  const WindowPointCase& point = GetParam();
  Display display;
  display.setWorldWindow(point.window.x1, point.window.y1, point.window.x2, point.window.y2);
  // A line with equal ends lights a single pixel, which shows the mapping of one point by itself.
  display.drawLine(point.point, point.point, 2);
  EXPECT_EQ(litPixels(display), (PixelSet{{point.x, point.y}}));
}

// A window 638 by 398 units wide makes a unit exactly half a pixel, so odd coordinates fall on a
// half. ShiftedWindow is 319 by 199 units, a scale of 1, so only its origin counts: 110 - 100 = 10
// and 60 - 50 = 10.
INSTANTIATE_TEST_SUITE_P(
    Rounding, WorldWindowPointTest,
    testing::Values(
        WindowPointCase{"Middle", {0, 0, 1000, 1000}, {500, 500}, 160, 100},  // 159.5, 99.5
        WindowPointCase{"FarCorner", {0, 0, 1000, 1000}, {1000, 1000}, 319, 199},
        WindowPointCase{"HalvesRoundDown", {0, 0, 638, 398}, {1, 5}, 0, 2},  // 0.5, 2.5
        WindowPointCase{"HalvesRoundUp", {0, 0, 638, 398}, {3, 7}, 2, 4},    // 1.5, 3.5
        WindowPointCase{"ShiftedWindow", {100, 50, 419, 249}, {110, 60}, 10, 10}),
    [](const testing::TestParamInfo<WindowPointCase>& info) {
      return std::string(info.param.name);
    });

// Until a window is set, coordinates are taken as pixels.
TEST(DisplayWorldWindowTest, PixelsWithoutWindow) {
  Display display;
  display.drawLine({145, 20}, {145, 20}, 2);
  EXPECT_EQ(litPixels(display), (PixelSet{{145, 20}}));
}

// --- Lines and boxes -------------------------------------------------------------------------

struct LineCase {
  const char* name;
  Point from;
  Point to;
  PixelSet pixels;
};

class LineTest : public testing::TestWithParam<LineCase> {};

TEST_P(LineTest, LightsEachPixelOfTheLine) {
  const LineCase& line = GetParam();
  Display display;
  display.drawLine(line.from, line.to, 4);
  EXPECT_EQ(litPixels(display), line.pixels);
}

// In Shallow, y is x / 3 rounded: x 1 gives 0.33 and stays on 0, x 2 gives 0.67 and moves to 1,
// and x 5 gives 1.67 and moves to 2. SteepBackwards does the same with the axes exchanged and the
// ends reversed. The clipped line loses x -2 and -1 and keeps the rest.
INSTANTIATE_TEST_SUITE_P(
    Shapes, LineTest,
    testing::Values(
        LineCase{"EqualEnds", {7, 9}, {7, 9}, {{7, 9}}},
        LineCase{"Horizontal", {5, 3}, {2, 3}, {{2, 3}, {3, 3}, {4, 3}, {5, 3}}},
        LineCase{"Vertical", {0, 0}, {0, 3}, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
        LineCase{"Diagonal", {10, 13}, {13, 10}, {{10, 13}, {11, 12}, {12, 11}, {13, 10}}},
        LineCase{
            "Shallow", {0, 0}, {6, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}}},
        LineCase{"SteepBackwards",
                 {2, 6},
                 {0, 0},
                 {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5}, {2, 6}}},
        LineCase{"OffScreenPartClipped", {-2, 0}, {1, 0}, {{0, 0}, {1, 0}}}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(DisplayLineTest, TextColourArgumentUsesTheTextColour) {
  Display display;
  display.setTextColour(9);
  display.drawLine({0, 0}, {10, 5}, kTextColourArgument);
  display.drawLine({20, 0}, {20, 0}, 1);
  EXPECT_EQ(display.pixel(0, 0), 9);
  EXPECT_EQ(display.pixel(10, 5), 9);
  EXPECT_EQ(display.pixel(20, 0), 1);

  // The change of mode replaces text colour 9 by that mode's own 3, and the same argument must now
  // give 3.
  display.setMode(ScreenMode::Cga4);
  display.drawBox({0, 0}, {3, 3}, kTextColourArgument);
  EXPECT_EQ(display.pixel(3, 3), 3);
}

// The corners are given lower right first, so their order must not matter. The box is 6 by 5
// pixels, 30 in all, of which the 12 inside stay dark.
TEST(DisplayBoxTest, DrawsOnlyTheOutline) {
  Display display;
  display.drawBox({15, 24}, {10, 20}, 6);
  PixelSet outline;
  for (int x = 10; x <= 15; ++x) {
    for (int y = 20; y <= 24; ++y) {
      if (x == 10 || x == 15 || y == 20 || y == 24) {
        outline.insert({x, y});
      }
    }
  }
  EXPECT_EQ(litPixels(display), outline);
  EXPECT_EQ(display.pixel(10, 20), 6);
}

// Both corners have x 4, so left and right side fall together and no pixel beside them may light.
TEST(DisplayBoxTest, DegenerateBoxIsALine) {
  Display display;
  display.drawBox({4, 8}, {4, 6}, 6);
  EXPECT_EQ(litPixels(display), (PixelSet{{4, 6}, {4, 7}, {4, 8}}));
}

// --- Modes -----------------------------------------------------------------------------------

TEST(DisplayModeTest, SameModeAgainChangesNothing) {
  Display display;
  display.printText("keep", LineEnd::No);
  display.setTextColour(4);
  display.setWorldWindow(0, 0, 1000, 1000);
  // Must be a copy taken before the mode call, since it is compared with the display's pixels
  // afterwards.
  const Display::Pixels before = display.pixels();

  // A new display is already in this mode, so the call must leave even the cursor alone: the
  // marker is then found in column 5, right after "keep".
  display.setMode(ScreenMode::Vga256);

  EXPECT_EQ(display.pixels(), before);
  EXPECT_EQ(display.textRow(1), padded("keep"));
  EXPECT_EQ(display.textColour(), 4);
  EXPECT_TRUE(display.worldWindow().has_value());
  EXPECT_EQ(nextPrintCell(display), (TextCell{1, 5}));
}

// Text, colour, window and cursor are all moved off their defaults first, so each expectation
// shows a real reset and not a value that was never changed.
TEST(DisplayModeTest, OtherModeClearsHomesAndSetsItsTextColour) {
  Display display;
  display.moveCursor(10, 10);
  display.printText("gone", LineEnd::No);
  display.setTextColour(4);
  display.setWorldWindow(0, 0, 1000, 1000);

  display.setMode(ScreenMode::Cga4);

  EXPECT_EQ(display.mode(), ScreenMode::Cga4);
  EXPECT_TRUE(litPixels(display).empty());
  EXPECT_EQ(display.textRow(10), padded(""));
  EXPECT_EQ(display.textColour(), 3);
  EXPECT_FALSE(display.worldWindow().has_value());
  EXPECT_EQ(nextPrintCell(display), (TextCell{1, 1}));

  // Colour 1 is the default of neither mode, so the 15 below can only come from the switch back.
  display.setTextColour(1);
  display.setMode(ScreenMode::Vga256);
  EXPECT_EQ(display.textColour(), 15);
}

// Clearing takes away pixels, text and cursor position only, where a change of mode also drops the
// window and resets the colour.
TEST(DisplayModeTest, ClearScreenKeepsWorldWindowAndTextColour) {
  Display display;
  display.setTextColour(4);
  display.setWorldWindow(0, 0, 1000, 1000);
  display.moveCursor(5, 5);
  display.printText("gone", LineEnd::No);

  display.clearScreen();

  EXPECT_TRUE(litPixels(display).empty());
  EXPECT_EQ(display.textRow(5), padded(""));
  EXPECT_EQ(display.textColour(), 4);
  ASSERT_TRUE(display.worldWindow().has_value());
  // Units 500, 500 land on pixel 160, 100 only if the window is still used for drawing, not just
  // still stored.
  display.drawLine({500, 500}, {500, 500}, 2);
  EXPECT_EQ(display.pixel(160, 100), 2);
  EXPECT_EQ(nextPrintCell(display), (TextCell{1, 1}));
}

// --- Text ------------------------------------------------------------------------------------

TEST(DisplayTextTest, GlyphFillsItsCellInTheTextColour) {
  Display display;
  display.setTextColour(5);
  display.moveCursor(3, 4);
  display.printText(std::string(1, kFullBlock), LineEnd::No);

  EXPECT_EQ(cellPixels(display, {3, 4}), std::vector<std::uint8_t>(64, 5));
  // The cell check above sees only its own 64 pixels; this total shows that nothing outside the
  // cell was lit.
  EXPECT_EQ(litPixels(display).size(), 64U);
  EXPECT_EQ(display.characterAt({3, 4}), kFullBlock);
}

// The second glyph must replace the first, not be laid over it: no pixel of colour 5 may remain,
// and the gaps in the A go to 0.
TEST(DisplayTextTest, GlyphIsDrawnOnColourZero) {
  Display display;
  display.setTextColour(5);
  display.printText(std::string(1, kFullBlock), LineEnd::No);
  display.moveCursor(1, 1);
  display.setTextColour(2);
  display.printText("A", LineEnd::No);

  const std::vector<std::uint8_t> cell = cellPixels(display, {1, 1});
  EXPECT_EQ(std::count(cell.begin(), cell.end(), 5), 0);
  EXPECT_GT(std::count(cell.begin(), cell.end(), 2), 0);
  EXPECT_GT(std::count(cell.begin(), cell.end(), 0), 0);
  EXPECT_EQ(display.characterAt({1, 1}), 'A');
}

// No colour is set here, so the block shows the 3 that the mode itself brings.
TEST(DisplayTextTest, Cga4TextColourStaysInThePalette) {
  Display display;
  display.setMode(ScreenMode::Cga4);
  display.printText(std::string(1, kFullBlock), LineEnd::No);
  EXPECT_EQ(display.pixel(0, 0), 3);
}

// One print on row 2 and the screen it should leave. The empty strings closing the `rows` lists
// check that nothing spilled onto the row below.
struct WrapCase {
  const char* name;
  int column;  // where row 2 printing starts
  int length;
  LineEnd lineEnd;
  std::vector<std::string> rows;  // rows 2 onwards, unpadded
  TextCell next;                  // where the next character goes
};

class PrintWrapTest : public testing::TestWithParam<WrapCase> {};

// Starts again at 'a' after 'z', so 45 letters are the alphabet, then a to n, which fill 40
// columns, then "opqrs" for the next row.
std::string letters(int count) {
  std::string text;
  for (int index = 0; index < count; ++index) {
    text += static_cast<char>('a' + index % 26);
  }
  return text;
}

TEST_P(PrintWrapTest, PlacesTextAndCursor) {
  const WrapCase& wrap = GetParam();
  Display display;
  display.moveCursor(2, wrap.column);
  display.printText(letters(wrap.length), wrap.lineEnd);

  for (std::size_t index = 0; index < wrap.rows.size(); ++index) {
    EXPECT_EQ(display.textRow(2 + static_cast<int>(index)), padded(wrap.rows[index]))
        << "row " << 2 + index;
  }
  // Comes after the row checks, because the marker would otherwise stand in one of the rows
  // compared.
  EXPECT_EQ(nextPrintCell(display), wrap.next);
}

const std::string kAlphabet = letters(26);

// Text that does not fit in the rest of the row starts on the next one. From column 30 there are
// 11 columns left: 11 letters fill them, 12 move down whole. Only text longer than 40 is split,
// and from column 35 it first moves to a fresh row. A row filled to its end and a line end
// together advance one row, not two.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintWrapTest,
    testing::Values(
        WrapCase{"FitsOnTheRow", 5, 3, LineEnd::No, {"    abc", ""}, {2, 8}},
        WrapCase{"LineEndGoesToColumnOne", 5, 3, LineEnd::Yes, {"    abc", ""}, {3, 1}},
        WrapCase{"FillsTheRestExactly",
                 30,
                 11,
                 LineEnd::No,
                 {std::string(29, ' ') + "abcdefghijk", ""},
                 {3, 1}},
        WrapCase{"TooLongStartsOnNextRow", 30, 12, LineEnd::No, {"", "abcdefghijkl", ""}, {3, 13}},
        WrapCase{"LongFromColumnOneWraps",
                 1,
                 45,
                 LineEnd::No,
                 {kAlphabet + "abcdefghijklmn", "opqrs", ""},
                 {3, 6}},
        WrapCase{"LongerThanARowNotAtColumnOne",
                 35,
                 45,
                 LineEnd::No,
                 {"", kAlphabet + "abcdefghijklmn", "opqrs", ""},
                 {4, 6}},
        WrapCase{"FullRowAndLineEndTakeOneRow",
                 1,
                 40,
                 LineEnd::Yes,
                 {kAlphabet + "abcdefghijklmn", ""},
                 {3, 1}},
        WrapCase{"EmptyTextWithLineEnd", 7, 0, LineEnd::Yes, {"", ""}, {3, 1}}),
    [](const testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

// The full row leaves the next text at the start of row 2, though no line end was asked for.
TEST(DisplayTextTest, TextAfterAFullRowGoesOnTheNextRow) {
  Display display;
  display.printText(letters(40), LineEnd::No);
  display.printText("xy", LineEnd::No);
  EXPECT_EQ(display.textRow(2), padded("xy"));
}

// Rows 1-25 each filled with their own letter, in their own colour.
Display filledDisplay() {
  Display display;
  for (int row = 1; row <= kTextRows; ++row) {
    display.moveCursor(row, 1);
    // Gives colours 1 to 15, never the invisible 0, and neighbouring rows always differ: row 14
    // gets 15, row 15 gets 1. A row whose pixels failed to move with its text is therefore
    // noticed.
    display.setTextColour(row % 15 + 1);
    display.printText(std::string(kTextColumns, static_cast<char>('A' + row - 1)), LineEnd::No);
  }
  display.setTextColour(15);
  return display;
}

TEST(DisplayScrollTest, LineEndOnRow24ScrollsRowsOneTo24) {
  Display display = filledDisplay();
  display.moveCursor(24, 1);
  display.printText("end", LineEnd::No);
  // Taken after "end" is printed, so that row 24 is remembered as it will look on row 23. The list
  // counts from 0: `before[row]` holds the pixels of row + 1, the row that should move up.
  std::vector<std::vector<std::uint8_t>> before;
  for (int row = 1; row <= kTextRows; ++row) {
    before.push_back(rowPixels(display, row));
  }

  display.printText("", LineEnd::Yes);

  // Row 1 should now hold 'B' and row 22 'W', each with the pixels of the row that was below it.
  for (int row = 1; row <= 22; ++row) {
    EXPECT_EQ(display.textRow(row), std::string(kTextColumns, static_cast<char>('A' + row)));
    EXPECT_EQ(rowPixels(display, row), before[row]) << "row " << row;
  }
  EXPECT_EQ(display.textRow(23), "end" + std::string(37, 'X'));
  EXPECT_EQ(rowPixels(display, 23), before[23]);
  EXPECT_EQ(display.textRow(24), padded(""));
  EXPECT_EQ(rowPixels(display, 24), std::vector<std::uint8_t>(kCellSize * kScreenWidth, 0));
  // Row 25 lies outside the scrolled area and keeps its letter, its colour and its place.
  EXPECT_EQ(display.textRow(25), std::string(kTextColumns, 'Y'));
  EXPECT_EQ(rowPixels(display, 25), before[24]);
  EXPECT_EQ(nextPrintCell(display), (TextCell{24, 1}));
}

// The first 40 letters fill row 24 and the last 5 need another row, so one scroll lifts the full
// row to 23 and "opqrs" goes on the emptied row 24.
TEST(DisplayScrollTest, WrappingPastRow24Scrolls) {
  Display display = filledDisplay();
  display.moveCursor(24, 1);
  display.printText(letters(45), LineEnd::No);

  EXPECT_EQ(display.textRow(22), std::string(kTextColumns, 'W'));
  EXPECT_EQ(display.textRow(23), letters(40));
  EXPECT_EQ(display.textRow(24), padded("opqrs"));
  EXPECT_EQ(display.textRow(25), std::string(kTextColumns, 'Y'));
}

// Going from row 23 to 24 needs no room, so 'A' must still be on row 1.
TEST(DisplayScrollTest, LineEndAboveRow24DoesNotScroll) {
  Display display = filledDisplay();
  display.moveCursor(23, 1);
  display.printText("", LineEnd::Yes);
  EXPECT_EQ(display.textRow(1), std::string(kTextColumns, 'A'));
  EXPECT_EQ(nextPrintCell(display), (TextCell{24, 1}));
}

// The number moves to row 2 with both its spaces instead of being split, and the trailing one is
// really printed: x lands in column 5.
TEST(DisplayTextTest, NumberIsPlacedLikeText) {
  Display display;
  display.moveCursor(1, 36);
  display.printText("ab", LineEnd::No);
  display.printNumber(10);  // " 10 " does not fit in the 3 columns left
  display.printText("x", LineEnd::No);
  EXPECT_EQ(display.textRow(1), padded(std::string(35, ' ') + "ab"));
  EXPECT_EQ(display.textRow(2), padded(" 10 x"));
}

}  // namespace
}  // namespace grelvin
