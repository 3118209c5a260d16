#include "screens/credits.h"

#include <array>
#include <span>
#include <string_view>

#include "screens/maker_texts.h"

namespace grelvin {
namespace {

// Rows 1 to 18 of the credits screen, from column 1; "" is an empty row.
constexpr std::array<std::string_view, 18> kCreditsRows = {
    "Creds:",
    creditsMakerLine,
    "",
    creditsEmailLine,
    creditsMessengerLine,
    "",
    "Special Thankx to:",
    creditsThanksLine,
    "",
    "",
    "Info:",
    "The 2 plyr game allows one person to",
    "create the puzzle and the other to",
    "solve it.  The 1 plyr game has the",
    "computer select a randomly picked",
    "puzzle for you to solve and it picks",
    "a random amount of guesses for you.",
    "Please keep everything in lower case.",
};

// Rows 1 to 11 of the screen about the game's future. Rows 7 and 9 fill their rows exactly.
constexpr std::array<std::string_view, 11> kFutureRows = {
    "",
    "Still To Come...",
    "",
    "This is basically a trial run... If ya",
    "like the game e~mail me with any",
    "suggestions or just to say ya like it",
    "or don't like it. In the future I'll add",
    "more puzzles in the 1plyr mode and",
    "improve the graphics a bit, but this was",
    "my first time doin graphics and it was ",
    "all just circle line stuff..",
};

constexpr int kCreditsColour = 7;
constexpr int kContinueRow = 23;

void showScreenUntilKey(Services& services, std::span<const std::string_view> rows) {
  for (const std::string_view row : rows) {
    services.printText(row, LineEnd::Yes);
  }
  services.moveCursor(kContinueRow, 1);
  services.printText("Press Any Key To Continue...", LineEnd::Yes);
  services.waitForAnyKey();
}

}  // namespace

void showCredits(Services& services) {
  services.clearScreen();
  services.setTextColour(kCreditsColour);
  // The menu left the display in this mode, so the text colour stays.
  services.setMode(ScreenMode::Vga256);
  showScreenUntilKey(services, kCreditsRows);
  services.clearScreen();
  showScreenUntilKey(services, kFutureRows);
}

}  // namespace grelvin
