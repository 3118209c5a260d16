#include "game/figure.h"

#include <array>
#include <cstddef>

#include "game/puzzle_state.h"

namespace grelvin {
namespace {

// The gallows at the round's place: base, post, beam, rope.
constexpr std::array<FigurePrimitive, 4> kGallows{{
    linePrimitive({20, 70}, {70, 70}, kGallowsColour),
    linePrimitive({45, 70}, {45, 25}, kGallowsColour),
    linePrimitive({45, 25}, {75, 25}, kGallowsColour),
    linePrimitive({75, 25}, {75, 35}, kGallowsColour),
}};

struct PartPrimitive {
  FigurePart part;
  FigurePrimitive primitive;
};

// Every part of the figure at the round's place, in drawing order. The head's circle comes before
// the two eyes and the centre of the face.
constexpr std::array<PartPrimitive, 13> kFigurePrimitives{{
    {FigurePart::Head, circlePrimitive({75, 38}, 3, kFigureColour)},
    {FigurePart::Head, pixelPrimitive({74, 37}, kFaceColour)},
    {FigurePart::Head, pixelPrimitive({76, 37}, kFaceColour)},
    {FigurePart::Head, pixelPrimitive({75, 38}, kFaceColour)},
    {FigurePart::Body, linePrimitive({75, 41}, {75, 50}, kFigureColour)},
    {FigurePart::LeftArm, linePrimitive({75, 43}, {72, 45}, kFigureColour)},
    {FigurePart::LeftHand, circlePrimitive({71, 46}, 1, kFigureColour)},
    {FigurePart::RightArm, linePrimitive({75, 43}, {78, 45}, kFigureColour)},
    {FigurePart::RightHand, circlePrimitive({79, 46}, 1, kFigureColour)},
    {FigurePart::LeftLeg, linePrimitive({75, 50}, {70, 55}, kFigureColour)},
    {FigurePart::LeftFoot, linePrimitive({70, 55}, {68, 55}, kFigureColour)},
    {FigurePart::RightLeg, linePrimitive({75, 50}, {80, 55}, kFigureColour)},
    {FigurePart::RightFoot, linePrimitive({80, 55}, {82, 55}, kFigureColour)},
}};

constexpr std::size_t kAllowanceCount = kLargestAllowance - kSmallestAllowance + 1;

// For each part (rows, in drawing order) and each allowance 5 to 10 (columns): the number of wrong
// guesses from which the part shows. Each column runs through 1 to its allowance, so every miss
// adds a part and the figure is complete at the last allowed miss.
constexpr std::array<std::array<int, kAllowanceCount>, kFigurePartCount> figureStageTable{{
    {1, 1, 1, 1, 1, 1},   // Head
    {1, 2, 2, 2, 2, 2},   // Body
    {2, 3, 3, 3, 3, 3},   // LeftArm
    {2, 3, 3, 4, 4, 4},   // LeftHand
    {3, 4, 4, 5, 5, 5},   // RightArm
    {3, 4, 5, 6, 6, 6},   // RightHand
    {4, 5, 6, 7, 7, 7},   // LeftLeg
    {4, 5, 6, 7, 8, 8},   // LeftFoot
    {5, 6, 7, 8, 9, 9},   // RightLeg
    {5, 6, 7, 8, 9, 10},  // RightFoot
}};

Point moved(Point point, int dx, int dy) {
  return {point.x + dx, point.y + dy};
}

// Only the whole allowances 5 to 10 have stages; a typed fraction gets the gallows alone.
bool hasStages(float guessAllowance) {
  return isWholeAllowance(guessAllowance);
}

}  // namespace

void drawPrimitive(Services& services, const FigurePrimitive& primitive, int dx, int dy) {
  const Point at = moved(primitive.at, dx, dy);
  switch (primitive.kind) {
    case PrimitiveKind::Line:
      services.drawLine(at, moved(primitive.to, dx, dy), primitive.colour);
      break;
    case PrimitiveKind::Pixel:
      services.drawLine(at, at, primitive.colour);
      break;
    case PrimitiveKind::Circle:
      services.drawCircle(at, primitive.radius, primitive.colour);
      break;
  }
}

void drawPrimitiveInColour(Services& services, const FigurePrimitive& primitive, int colour) {
  FigurePrimitive recoloured = primitive;
  recoloured.colour = colour;
  drawPrimitive(services, recoloured, 0, 0);
}

void drawGallows(Services& services, int dx, int dy) {
  for (const FigurePrimitive& primitive : kGallows) {
    drawPrimitive(services, primitive, dx, dy);
  }
}

void drawFigurePart(Services& services, FigurePart part, int dx, int dy) {
  for (const PartPrimitive& row : kFigurePrimitives) {
    if (row.part == part) {
      drawPrimitive(services, row.primitive, dx, dy);
    }
  }
}

bool isFigurePartShown(FigurePart part, float guessAllowance, float wrongGuesses) {
  if (!hasStages(guessAllowance)) {
    return false;
  }
  const auto column = static_cast<std::size_t>(guessAllowance) - kSmallestAllowance;
  return wrongGuesses >= figureStageTable[static_cast<std::size_t>(part)][column];
}

std::string_view figurePartName(FigurePart part) {
  static constexpr std::array<std::string_view, kFigurePartCount> kNames{
      "head",       "body",     "left arm",  "left hand", "right arm",
      "right hand", "left leg", "left foot", "right leg", "right foot"};
  return kNames[static_cast<std::size_t>(part)];
}

void drawGallowsAndFigure(Services& services, float guessAllowance, float wrongGuesses) {
  drawGallows(services, 0, 0);
  for (const FigurePart part : kFigureParts) {
    if (isFigurePartShown(part, guessAllowance, wrongGuesses)) {
      drawFigurePart(services, part, 0, 0);
    }
  }
}

void drawStandingFigure(Services& services) {
  drawGallows(services, kStandingOffsetX, kStandingOffsetY);
  for (const FigurePart part : kFigureParts) {
    drawFigurePart(services, part, kStandingOffsetX, kStandingOffsetY);
  }
}

}  // namespace grelvin
