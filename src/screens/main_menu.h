#pragma once

#include <optional>

#include "platform/services.h"

namespace grelvin {

enum class MenuItem { OnePlayerGame = 1, TwoPlayerGame = 2, Credits = 3 };

enum class PulseDirection { Brightening, Darkening };

// What the menu keeps from one visit to the next: only the pulse direction of its selection box.
struct MenuMemory {
  PulseDirection pulseDirection = PulseDirection::Brightening;
};

// One pass of the menu's key loop waits this long, so a black-white-black pulse takes about a
// second on every machine.
inline constexpr double kMenuPassSeconds = 1.0 / 30.0;

// The item whose selection box holds the point of the picture, if any.
std::optional<MenuItem> menuItemAt(PicturePoint point);

// Draws the menu and runs its key loop until Space; returns the selected item. A press on an
// item in the picture chooses it with the keys a player would press: Up or Down to it, then Space.
MenuItem showMainMenu(Services& services, MenuMemory& memory);
// 44 nested grey box outlines inward from the rectangle (x1, y1)-(x2, y2), in world units.
void drawGradientFrame(Services& services, double x1, double y1, double x2, double y2);
// The click: a short 250 Hz tone, then an inaudible one that keeps the next click apart.
void playMenuClick(Services& services);

}  // namespace grelvin
