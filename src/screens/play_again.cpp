/*
 * Repeats one yes-or-no question until the typed line matches an entry of a fixed table, whose
 * paired choice is returned. A refused line shows INVALID for a moment, and the next pass clears
 * the screen before it asks again.
 */
#include "screens/play_again.h"

#include <array>
#include <string>
#include <string_view>

namespace grelvin {
namespace {

struct Answer {
  std::string_view text;
  PlayAgainChoice choice;
};

// Only these exact answers count; capitals are refused.
constexpr std::array<Answer, 4> kAnswers{{
    {"yes", PlayAgainChoice::PlayAgain},
    {"y", PlayAgainChoice::PlayAgain},
    {"no", PlayAgainChoice::Stop},
    {"n", PlayAgainChoice::Stop},
}};

constexpr int kInvalidRow = 10;
constexpr int kInvalidColumn = 15;
constexpr double kInvalidSeconds = 1;

}  // namespace

PlayAgainChoice askPlayAgain(Services& services) {
  while (true) {
    services.clearScreen();
    const std::string answer =
        services.inputLine("Would you like to play again? (yes/no):  ", AwaitedInput::YesNoAnswer);
    for (const Answer& known : kAnswers) {
      // An answer of "yes " with a trailing space, or an empty one, matches no entry.
      if (answer == known.text) {
        return known.choice;
      }
    }
    services.moveCursor(kInvalidRow, kInvalidColumn);
    services.printText("INVALID", LineEnd::Yes);
    services.holdMessageSeconds(kInvalidSeconds);
  }
}

}  // namespace grelvin
