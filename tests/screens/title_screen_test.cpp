/*
 * Shows the title screen on a scripted run and checks its text, its figure, how it treats the key
 * that ends it, and that earlier screen contents do not matter. Every script holds a key, because
 * the screen waits for one before it returns.
 */
#include "screens/title_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/figure.h"
#include "screens/maker_texts.h"
#include "support/pixel_checks.h"
#include "support/scripted_run.h"
#include "support/services_probe.h"
#include "support/text_checks.h"

namespace grelvin {
namespace {

TEST(TitleScreen, ShowsTheBannerMakerLinesFigureAndHint) {
  ScriptedRun run("x");
  EXPECT_EQ(run.runScreen([&] { showTitleScreen(run.services); }), std::nullopt);
  const Display& display = run.services.display();
  EXPECT_EQ(display.mode(), ScreenMode::Cga4);

  const std::string blocks(23, '\xDB');
  // Rows not filled in below stay empty strings, so they are checked to be blank. Index 22 is
  // screen row 23.
  std::vector<std::string> rows(kTextRows);
  rows[0] = "      " + blocks;
  rows[1] = "      \xDB Welcome To Grel Vin \xDB";
  rows[2] = "      " + blocks;
  rows[3] = "          " + std::string(titleCreditLine);
  rows[4] = "            " + std::string(titleRightsLine);
  rows[22] = "Press Any Key To Start The Game...";
  for (int row = 1; row <= kTextRows; ++row) {
    EXPECT_EQ(trimmed(display.textRow(row)), rows[static_cast<std::size_t>(row - 1)])
        << "row " << row;
  }

  // Between the text rows (1 to 5 and 23) stands the standing figure and nothing else.
  ScriptedRun picture("");
  drawStandingFigure(picture.services);
  // With rows 8 pixels high, row 5 ends at y 39 and row 23 starts at y 176. The reference picture
  // is taken whole, so the figure has to fit in this band.
  const PixelBox betweenTheTexts{0, 40, kScreenWidth - 1, 175};
  EXPECT_EQ(litPixels(display, betweenTheTexts), litPixels(picture.services.display()));
}

TEST(TitleScreen, AnyKeyEndsTheWaitAndIsThrownAway) {
  for (const char* key : {"x", "{Enter}", "{Up}", "{Space}"}) {
    ScriptedRun run(key);
    EXPECT_EQ(run.runScreen([&] { showTitleScreen(run.services); }), std::nullopt) << key;
    // The key has to leave both the backend and the services' buffer; left in either, it could
    // answer the next screen's first read.
    EXPECT_EQ(run.backend.keysLeft(), 0U) << key;
    EXPECT_EQ(ServicesProbe::bufferedKeys(run.services), 0U) << key;
  }
}

TEST(TitleScreen, LooksTheSameFromTheMenuModeAndFromTheFourColourMode) {
  ScriptedRun fromMenu("x");
  // A world window still in force would change where the figure's coordinates land, so the title
  // screen has to undo it as well as clear the line.
  fromMenu.services.setWorldWindow(0, 0, 1000, 1000);
  fromMenu.services.drawLine({0, 0}, {1000, 1000}, 7);
  fromMenu.runScreen([&] { showTitleScreen(fromMenu.services); });

  ScriptedRun fromEntry("x");
  fromEntry.services.setMode(ScreenMode::Cga4);
  fromEntry.services.printText("Category:  Drinks", LineEnd::Yes);
  fromEntry.runScreen([&] { showTitleScreen(fromEntry.services); });

  EXPECT_EQ(fromMenu.services.display().pixels(), fromEntry.services.display().pixels());
  EXPECT_EQ(fromEntry.services.display().mode(), ScreenMode::Cga4);
}

}  // namespace
}  // namespace grelvin
