#pragma once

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

// Where the standing figure of the title screen and the endings stands, relative to the round's.
inline constexpr int kStandingOffsetX = 100;
inline constexpr int kStandingOffsetY = 50;

// The gallows' four lines in magenta, moved by (dx, dy).
void drawGallows(Services& services, int dx, int dy);
// One part of the figure with its primitives and colours, moved by (dx, dy).
void drawFigurePart(Services& services, FigurePart part, int dx, int dy);
// One turn's picture: the gallows, and the parts that this many wrong guesses call for with this
// allowance. An allowance other than 5 to 10 draws the gallows alone. Neither clears nor waits.
void drawGallowsAndFigure(Services& services, float guessAllowance, float wrongGuesses);
// The complete gallows and figure at the standing offset (100, 50).
void drawStandingFigure(Services& services);

}  // namespace grelvin
