#pragma once

#include <array>
#include <string_view>

#include "platform/services.h"

namespace grelvin {

// The ten parts of the stick figure, in the order they are drawn and appear in a round.
enum class FigurePart {
  Head,
  Body,
  LeftArm,
  LeftHand,
  RightArm,
  RightHand,
  LeftLeg,
  LeftFoot,
  RightLeg,
  RightFoot,
};

inline constexpr int kFigurePartCount = 10;

// Every part, in drawing order.
inline constexpr std::array<FigurePart, kFigurePartCount> kFigureParts{
    FigurePart::Head,     FigurePart::Body,      FigurePart::LeftArm, FigurePart::LeftHand,
    FigurePart::RightArm, FigurePart::RightHand, FigurePart::LeftLeg, FigurePart::LeftFoot,
    FigurePart::RightLeg, FigurePart::RightFoot,
};

// Where the standing figure of the title screen and the endings stands, relative to the round's.
inline constexpr int kStandingOffsetX = 100;
inline constexpr int kStandingOffsetY = 50;

// The Cga4 colours of the pictures (kEraseColour erases them).
inline constexpr int kFigureColour = 1;
inline constexpr int kGallowsColour = 2;
inline constexpr int kFaceColour = 3;

// The pictures are made of lines, single pixels and circle outlines.
enum class PrimitiveKind { Line, Pixel, Circle };

// One primitive of a picture: a line from `at` to `to`, the pixel at `at`, or the circle around
// `at` with `radius`.
struct FigurePrimitive {
  PrimitiveKind kind = PrimitiveKind::Pixel;
  Point at;
  Point to;
  double radius = 0;
  int colour = kFigureColour;
};

constexpr FigurePrimitive linePrimitive(Point from, Point to, int colour) {
  return {PrimitiveKind::Line, from, to, 0, colour};
}
constexpr FigurePrimitive pixelPrimitive(Point at, int colour) {
  return {PrimitiveKind::Pixel, at, at, 0, colour};
}
constexpr FigurePrimitive circlePrimitive(Point centre, double radius, int colour) {
  return {PrimitiveKind::Circle, centre, centre, radius, colour};
}

// Draws one primitive moved by (dx, dy), in its own colour.
void drawPrimitive(Services& services, const FigurePrimitive& primitive, int dx, int dy);
// Draws one primitive where it stands, in another colour: black erases it again.
void drawPrimitiveInColour(Services& services, const FigurePrimitive& primitive, int colour);

// The gallows' four lines in magenta, moved by (dx, dy).
void drawGallows(Services& services, int dx, int dy);
// One part of the figure with its primitives and colours, moved by (dx, dy).
void drawFigurePart(Services& services, FigurePart part, int dx, int dy);
// Whether a turn with this allowance and this many wrong guesses shows the part.
bool isFigurePartShown(FigurePart part, float guessAllowance, float wrongGuesses);
// The part's name in plain words, as the narration says it: "head", "left arm".
std::string_view figurePartName(FigurePart part);
// One turn's picture: the gallows, and the parts that this many wrong guesses call for with this
// allowance. An allowance other than 5 to 10 draws the gallows alone. Neither clears nor waits.
void drawGallowsAndFigure(Services& services, float guessAllowance, float wrongGuesses);
// The complete gallows and figure at the standing offset (100, 50).
void drawStandingFigure(Services& services);

}  // namespace grelvin
