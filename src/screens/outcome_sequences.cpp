#include "screens/outcome_sequences.h"

#include <array>
#include <cstddef>

#include "game/figure.h"

namespace grelvin {
namespace {

// What both sequences show first, for a second: the whole figure under the gallows.
constexpr const char* kStandingFigureLine = "Grel Vin stands whole under the gallows.";

// The right arm and hand of the stepped-down figure, lowered and raised for the wave: the raised
// one is the lowered one mirrored about the shoulder height.
constexpr std::array<FigurePrimitive, 2> kLoweredRightArm{{
    linePrimitive({150, 98}, {153, 100}, kFigureColour),
    circlePrimitive({154, 101}, 1, kFigureColour),
}};
constexpr std::array<FigurePrimitive, 2> kRaisedRightArm{{
    linePrimitive({150, 98}, {153, 96}, kFigureColour),
    circlePrimitive({154, 95}, 1, kFigureColour),
}};

// The freed figure, stepped down to the left of where it hung; its left arm is one pixel shorter
// than the standing one's.
constexpr std::array<FigurePrimitive, 13> kSteppedDownFigure{{
    circlePrimitive({150, 93}, 3, kFigureColour),
    pixelPrimitive({149, 92}, kFaceColour),
    pixelPrimitive({151, 92}, kFaceColour),
    pixelPrimitive({150, 93}, kFaceColour),
    linePrimitive({150, 96}, {150, 105}, kFigureColour),
    linePrimitive({150, 98}, {148, 100}, kFigureColour),
    circlePrimitive({146, 101}, 1, kFigureColour),
    kLoweredRightArm[0],
    kLoweredRightArm[1],
    linePrimitive({150, 105}, {145, 110}, kFigureColour),
    linePrimitive({145, 110}, {143, 110}, kFigureColour),
    linePrimitive({150, 105}, {155, 110}, kFigureColour),
    linePrimitive({155, 110}, {157, 110}, kFigureColour),
}};

// The gallows with the longer rope and the dropped head, whose eyes are in the figure's own
// colour. The body and limbs that follow are the standing figure's.
constexpr std::array<FigurePrimitive, 9> kHangedGallowsAndHead{{
    linePrimitive({120, 120}, {170, 120}, kGallowsColour),
    linePrimitive({145, 120}, {145, 75}, kGallowsColour),
    linePrimitive({145, 75}, {175, 75}, kGallowsColour),
    linePrimitive({175, 75}, {175, 88}, kGallowsColour),
    circlePrimitive({175, 91}, 3, kFigureColour),
    circlePrimitive({175, 91}, 2, kFigureColour),
    circlePrimitive({175, 91}, 1, kFigureColour),
    linePrimitive({176, 92}, {176, 90}, kFigureColour),
    linePrimitive({174, 92}, {174, 90}, kFigureColour),
}};

constexpr int kWaves = 2;

template <std::size_t count>
void drawAll(Services& services, const std::array<FigurePrimitive, count>& primitives) {
  for (const FigurePrimitive& primitive : primitives) {
    drawPrimitive(services, primitive, 0, 0);
  }
}

template <std::size_t count>
void eraseAll(Services& services, const std::array<FigurePrimitive, count>& primitives) {
  for (const FigurePrimitive& primitive : primitives) {
    drawPrimitiveInColour(services, primitive, kEraseColour);
  }
}

void drawFigureWithoutGallows(Services& services) {
  for (const FigurePart part : kFigureParts) {
    drawFigurePart(services, part, kStandingOffsetX, kStandingOffsetY);
  }
}

void drawHangedFigure(Services& services) {
  drawAll(services, kHangedGallowsAndHead);
  for (const FigurePart part : kFigureParts) {
    if (part != FigurePart::Head) {
      drawFigurePart(services, part, kStandingOffsetX, kStandingOffsetY);
    }
  }
}

void printAnswerLine(Services& services, const PuzzleState& state) {
  services.moveCursor(2, 1);
  services.printText("The answer was: ", LineEnd::No);
  // The positions after the answer hold "", so the answer follows directly and stands alone.
  for (int position = 1; position <= kPositionCount; ++position) {
    services.printText(state.letter(position),
                       position == kPositionCount ? LineEnd::Yes : LineEnd::No);
  }
}

}  // namespace

void playWinSequence(Services& services, const PuzzleState& state) {
  services.setMode(ScreenMode::Cga4);
  services.clearScreen();
  drawStandingFigure(services);
  services.narrate(kStandingFigureLine);
  services.sleepSeconds(1);

  services.clearScreen();
  drawFigureWithoutGallows(services);
  services.narrate("The gallows is gone: Grel Vin stands free.");
  services.sleepSeconds(1);

  services.clearScreen();
  drawAll(services, kSteppedDownFigure);
  services.narrate("Grel Vin steps down and waves.");
  services.sleepSeconds(1);

  // A key cuts a wait short but skips no wave: the count starts afresh on every win.
  for (int wave = 1; wave <= kWaves; ++wave) {
    services.sleepSeconds(1);
    eraseAll(services, kLoweredRightArm);
    drawAll(services, kRaisedRightArm);
    services.sleepSeconds(1);
    eraseAll(services, kRaisedRightArm);
    drawAll(services, kLoweredRightArm);
  }
  services.sleepSeconds(1);

  printAnswerLine(services, state);
  services.sleepSeconds(1);
  services.moveCursor(12, 22);
  services.printText("Thankx!", LineEnd::Yes);
  services.sleepSeconds(1);
  services.moveCursor(20, 12);
  services.printText("CONGRATULATIONS!!!!", LineEnd::Yes);
  services.sleepSeconds(2);
}

void playLoseSequence(Services& services) {
  services.setMode(ScreenMode::Cga4);
  services.clearScreen();
  drawStandingFigure(services);
  services.narrate(kStandingFigureLine);
  services.sleepSeconds(1);

  services.clearScreen();
  drawHangedFigure(services);
  services.narrate("The rope lengthens and Grel Vin's head sinks.");
  services.sleepSeconds(1);
  services.moveCursor(12, 25);
  services.printText("Ugh!", LineEnd::Yes);
  services.sleepSeconds(1);
  services.moveCursor(20, 12);
  services.printText("SORRY YOU LOST!!", LineEnd::Yes);
  services.sleepSeconds(2);
}

}  // namespace grelvin
