#include "screens/title_screen.h"

#include <string>

#include "game/figure.h"
#include "screens/maker_texts.h"

namespace grelvin {
namespace {

constexpr char kFullBlock = '\xDB';  // code page 437 character 219
constexpr int kBannerIndent = 6;
constexpr int kBannerWidth = 23;  // the welcome text and its two side blocks
constexpr int kCreditIndent = 10;
constexpr int kRightsIndent = 12;
constexpr int kHintRow = 23;

}  // namespace

void showTitleScreen(Services& services) {
  services.clearScreen();
  services.setMode(ScreenMode::Cga4);

  const std::string indent(kBannerIndent, ' ');
  const std::string blockRow = indent + std::string(kBannerWidth, kFullBlock);
  // The banner's blocks are a frame, not words: it is said as its words alone.
  services.setNarrationQuiet(true);
  services.printText(blockRow, LineEnd::Yes);
  services.printText(indent + kFullBlock + " Welcome To Grel Vin " + kFullBlock, LineEnd::Yes);
  services.printText(blockRow, LineEnd::Yes);
  services.setNarrationQuiet(false);
  services.narrate("Welcome To Grel Vin");
  services.printText(std::string(kCreditIndent, ' ') + std::string(titleCreditLine), LineEnd::Yes);
  services.printText(std::string(kRightsIndent, ' ') + std::string(titleRightsLine), LineEnd::Yes);

  drawStandingFigure(services);
  services.narrate("Grel Vin stands on the gallows.");

  services.moveCursor(kHintRow, 1);
  services.printText("Press Any Key To Start The Game...", LineEnd::Yes);
  // Any key, an arrow key too; it is thrown away, so the pick or the round does not see it.
  services.waitForAnyKey();
}

}  // namespace grelvin
