/*
 * Checks the gallows and figure pictures pixel by pixel on a scripted display, without any key
 * input. One table gives sample pixels for each part and another the wrong-guess count from which
 * the part shows; the staged test joins the two for every turn of the allowances 5 to 10. The
 * other tests compare whole pictures as sets of lit pixels, so a stray or absent pixel anywhere
 * fails them.
 */
#include "game/figure.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

#include "support/pixel_checks.h"
#include "support/scripted_run.h"

namespace grelvin {
namespace {

// Pixels that only one part sets, at the round's place, with the colour the part gives them.
struct Probe {
  int x;
  int y;
  int colour;
};

struct PartProbes {
  FigurePart part;
  std::vector<Probe> probes;
};

const std::array<PartProbes, kFigurePartCount> kPartProbes{{
    {FigurePart::Head, {{78, 38, 1}, {72, 38, 1}, {74, 37, 3}, {76, 37, 3}, {75, 38, 3}}},
    {FigurePart::Body, {{75, 47, 1}}},
    {FigurePart::LeftArm, {{72, 45, 1}}},
    {FigurePart::LeftHand, {{70, 46, 1}}},
    {FigurePart::RightArm, {{78, 45, 1}}},
    {FigurePart::RightHand, {{80, 46, 1}}},
    {FigurePart::LeftLeg, {{72, 53, 1}}},
    {FigurePart::LeftFoot, {{68, 55, 1}}},
    {FigurePart::RightLeg, {{78, 53, 1}}},
    {FigurePart::RightFoot, {{82, 55, 1}}},
}};

// The ends of the base, post, beam and rope.
const std::array<Probe, 5> kGallowsProbes{
    {{20, 70, 2}, {70, 70, 2}, {45, 40, 2}, {60, 25, 2}, {75, 35, 2}}};

// From how many wrong guesses each part shows, per allowance 5 to 10.
constexpr std::array<std::array<int, 6>, kFigurePartCount> kExpectedStages{{
    {1, 1, 1, 1, 1, 1},
    {1, 2, 2, 2, 2, 2},
    {2, 3, 3, 3, 3, 3},
    {2, 3, 3, 4, 4, 4},
    {3, 4, 4, 5, 5, 5},
    {3, 4, 5, 6, 6, 6},
    {4, 5, 6, 7, 7, 7},
    {4, 5, 6, 7, 8, 8},
    {5, 6, 7, 8, 9, 9},
    {5, 6, 7, 8, 9, 10},
}};

// Starts a new run for each picture, so nothing drawn for one turn can remain in the set of
// another.
std::set<LitPixel> roundPicture(float allowance, float wrongGuesses) {
  ScriptedRun run("");
  run.services.setMode(ScreenMode::Cga4);
  drawGallowsAndFigure(run.services, allowance, wrongGuesses);
  return litPixels(run.services.display());
}

TEST(FigureStages, EachTurnShowsTheGallowsAndExactlyTheStagedParts) {
  for (int allowance = 5; allowance <= 10; ++allowance) {
    for (int wrong = 0; wrong <= allowance; ++wrong) {
      SCOPED_TRACE(testing::Message() << "allowance " << allowance << ", wrong " << wrong);
      ScriptedRun run("");
      run.services.setMode(ScreenMode::Cga4);
      drawGallowsAndFigure(run.services, static_cast<float>(allowance), static_cast<float>(wrong));
      const Display& display = run.services.display();
      for (const Probe& probe : kGallowsProbes) {
        EXPECT_EQ(display.pixel(probe.x, probe.y), probe.colour);
      }
      for (const PartProbes& part : kPartProbes) {
        // The column is the allowance minus 5. At allowance 8 that is column 3, where the last row
        // holds 8: the final part appears only with the last wrong guess.
        const bool shown =
            wrong >= kExpectedStages[static_cast<std::size_t>(part.part)][allowance - 5];
        for (const Probe& probe : part.probes) {
          // Hidden parts are checked as well: their probes must read 0, which catches a part drawn
          // a turn too early.
          EXPECT_EQ(display.pixel(probe.x, probe.y), shown ? probe.colour : 0)
              << "part " << static_cast<int>(part.part) << " at " << probe.x << "," << probe.y;
        }
      }
    }
  }
}

TEST(FigureStages, CompleteFigureIsOnePictureForEveryAllowance) {
  const std::set<LitPixel> complete = roundPicture(5, 5);
  for (const LitPixel& pixel : complete) {
    // The limits are the outermost probes: the base starts at x = 20 and lies at y = 70, the right
    // foot reaches x = 82 and the beam lies at y = 25.
    EXPECT_TRUE(pixel.x >= 20 && pixel.x <= 82 && pixel.y >= 25 && pixel.y <= 70)
        << pixel.x << "," << pixel.y;
  }
  for (int allowance = 6; allowance <= 10; ++allowance) {
    EXPECT_EQ(roundPicture(static_cast<float>(allowance), static_cast<float>(allowance)), complete)
        << "allowance " << allowance;
    // With 5 misses of 6, the last two rows of the stage table still wait for the sixth, so the
    // picture must differ.
    EXPECT_NE(roundPicture(static_cast<float>(allowance), static_cast<float>(allowance - 1)),
              complete);
  }
}

TEST(FigureStages, AllowanceOutsideFiveToTenDrawsTheGallowsAlone) {
  const std::set<LitPixel> gallowsOnly = roundPicture(7, 0);
  for (const LitPixel& pixel : gallowsOnly) {
    EXPECT_EQ(pixel.colour, 2);
  }
  for (const float allowance : {0.0F, 4.0F, 6.5F, 11.0F}) {
    // Three misses show at least the head at any whole allowance from 5 to 10, so bare gallows
    // here mean the allowance was refused. 6.5 lies in the range but is not whole.
    EXPECT_EQ(roundPicture(allowance, 3), gallowsOnly) << "allowance " << allowance;
  }
}

TEST(StandingFigure, IsTheCompleteRoundPictureMovedBy100And50) {
  ScriptedRun run("");
  run.services.setMode(ScreenMode::Cga4);
  drawStandingFigure(run.services);
  const Display& display = run.services.display();
  EXPECT_EQ(litPixels(display), movedBy(roundPicture(10, 10), 100, 50));
  EXPECT_EQ(display.pixel(175, 85), 2);  // the rope's end
  EXPECT_EQ(display.pixel(175, 88), 3);  // the centre of the face
}

TEST(StandingFigure, PartsDrawnOneByOneAtTheStandingPlaceMakeTheFigureWithoutGallows) {
  ScriptedRun run("");
  for (const FigurePart part : kFigureParts) {
    drawFigurePart(run.services, part, kStandingOffsetX, kStandingOffsetY);
  }
  std::set<LitPixel> figureOnly;
  for (const LitPixel& pixel : roundPicture(10, 10)) {
    // Colour 2 is the gallows' colour, so dropping it leaves the figure; a part drawn in colour 2
    // would be lost here.
    if (pixel.colour != 2) {
      figureOnly.insert(pixel);
    }
  }
  EXPECT_EQ(litPixels(run.services.display()), movedBy(figureOnly, 100, 50));
}

}  // namespace
}  // namespace grelvin
