#include "screens/main_menu.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "platform/keys.h"

namespace grelvin {
namespace {

struct MenuEntry {
  int row;
  int column;
  int colour;
  std::string_view text;
};

constexpr std::array<MenuEntry, 3> kMenuEntries = {{
    {12, 7, 2, "1Plyr Game"},
    {14, 7, 4, "2Plyr Game"},
    {16, 7, 5, "Creds&Info"},
}};

// The menu draws in world units 0 to 1000 on both axes.
constexpr double kWorldSize = 1000;

constexpr int kHintRow = 23;
constexpr int kHintColour = 7;
constexpr int kTitleRow = 2;
constexpr int kTitleColumn = 13;
constexpr int kTitleColour = 5;

struct WorldBox {
  Point from;
  Point to;
  int colour;
};

constexpr std::array<WorldBox, 2> kTitleBoxes = {{
    {{245, 20}, {680, 90}, 7},
    {{250, 30}, {675, 80}, 9},
}};

constexpr double kFrameLeft = 100;
constexpr double kFrameTop = 380;
constexpr double kFrameRight = 900;
constexpr double kFrameBottom = 700;

// One run of the frame: boxes at insets first..last, each in baseColour + colourPerInset * inset.
struct FrameRun {
  int firstInset;
  int lastInset;
  int baseColour;
  int colourPerInset;
};

constexpr std::array<FrameRun, 3> kFrameRuns = {{
    {1, 15, 31, -1},
    {0, 14, 17, 1},
    {16, 29, 45, -1},
}};

// The selection box: 255 by 70 world units, always at x 145, one item 80 units below the other.
constexpr double kSelectionLeft = 145;
constexpr double kSelectionRight = 400;
constexpr double kSelectionHeight = 70;
constexpr double kFirstSelectionTop = 420;
constexpr double kSelectionStep = 80;
constexpr int kFirstItem = 1;
constexpr int kLastItem = 3;

// The grey ramp of the default VGA palette, black to white.
constexpr int kDarkestPulse = 16;
constexpr int kBrightestPulse = 31;

constexpr double kClickHertz = 250;
constexpr double kClickTicks = 0.1;
constexpr double kSilentHertz = 32766;
constexpr double kSilentTicks = 1;

double selectionTop(int selection) {
  return kFirstSelectionTop + kSelectionStep * (selection - 1);
}

// The nearest picture pixel of a world point, as the drawing rounds it (never exactly halfway
// for these boxes).
int pixelX(double x) {
  return static_cast<int>(std::lround(x * (kScreenWidth - 1) / kWorldSize));
}
int pixelY(double y) {
  return static_cast<int>(std::lround(y * (kScreenHeight - 1) / kWorldSize));
}

// The keys a press on an item stands for: Up or Down until the selection is there, then Space.
struct PressedItem {
  int item = 0;  // 0: none

  std::string nextKey(int selection) {
    if (item == selection) {
      item = 0;
      return keys::kSpace;
    }
    return item < selection ? keys::kUp : keys::kDown;
  }
};

void drawSelectionBox(Services& services, int selection, int colour) {
  const double top = selectionTop(selection);
  services.drawBox({kSelectionLeft, top}, {kSelectionRight, top + kSelectionHeight}, colour);
}

// One step of the pulse; it turns at either end of the ramp. Starting at the dark end while
// darkening steps once below the ramp, to 15, before turning.
int nextPulseColour(int colour, PulseDirection& direction) {
  colour += direction == PulseDirection::Brightening ? 1 : -1;
  if (colour >= kBrightestPulse) {
    direction = PulseDirection::Darkening;
  } else if (colour <= kDarkestPulse) {
    direction = PulseDirection::Brightening;
  }
  return colour;
}

// The box says nothing as it pulses; only its place is news.
void narrateSelection(Services& services, int selection) {
  if (services.narrationEnabled()) {
    services.narrate("Selected: " +
                     std::string(kMenuEntries[static_cast<std::size_t>(selection - 1)].text));
  }
}

constexpr std::string_view kHint = "Use Space Bar to select..";
constexpr std::string_view kTitle = "G R E L V I N";

// Drawn hint first and title last, the menu is said as it reads: title, items, hint.
void drawMenu(Services& services) {
  services.clearScreen();
  services.setMode(ScreenMode::Vga256);
  services.setNarrationQuiet(true);
  services.moveCursor(kHintRow, 1);
  services.setTextColour(kHintColour);
  services.printText(kHint, LineEnd::Yes);
  services.setWorldWindow(0, 0, kWorldSize, kWorldSize);
  drawGradientFrame(services, kFrameLeft, kFrameTop, kFrameRight, kFrameBottom);
  for (const MenuEntry& entry : kMenuEntries) {
    services.moveCursor(entry.row, entry.column);
    services.setTextColour(entry.colour);
    services.printText(entry.text, LineEnd::Yes);
  }
  for (const WorldBox& box : kTitleBoxes) {
    services.drawBox(box.from, box.to, box.colour);
  }
  services.moveCursor(kTitleRow, kTitleColumn);
  services.setTextColour(kTitleColour);
  services.printText(kTitle, LineEnd::Yes);
  services.setNarrationQuiet(false);
  services.narrate(kTitle);
  for (const MenuEntry& entry : kMenuEntries) {
    services.narrate(entry.text);
  }
  services.narrate(kHint);
}

}  // namespace

void drawGradientFrame(Services& services, double x1, double y1, double x2, double y2) {
  services.setMode(ScreenMode::Vga256);
  for (const FrameRun& run : kFrameRuns) {
    for (int inset = run.firstInset; inset <= run.lastInset; ++inset) {
      services.drawBox({x1 + inset, y1 + inset}, {x2 - inset, y2 - inset},
                       run.baseColour + run.colourPerInset * inset);
    }
  }
}

void playMenuClick(Services& services) {
  services.playTone(kClickHertz, kClickTicks);
  // Inaudible, but it lasts its tick, so the next click waits for it.
  services.playTone(kSilentHertz, kSilentTicks);
}

std::optional<MenuItem> menuItemAt(PicturePoint point) {
  if (point.x < pixelX(kSelectionLeft) || point.x > pixelX(kSelectionRight)) {
    return std::nullopt;
  }
  for (int item = kFirstItem; item <= kLastItem; ++item) {
    const double top = selectionTop(item);
    if (point.y >= pixelY(top) && point.y <= pixelY(top + kSelectionHeight)) {
      return static_cast<MenuItem>(item);
    }
  }
  return std::nullopt;
}

MenuItem showMainMenu(Services& services, MenuMemory& memory) {
  drawMenu(services);
  int selection = kFirstItem;
  int pulseColour = kDarkestPulse;
  // Until the first pass ends the box shows in the text colour, the title's magenta.
  drawSelectionBox(services, selection, kTextColourArgument);
  narrateSelection(services, selection);

  services.announceInput({.awaited = AwaitedInput::MenuChoice, .triedLetters = {}});
  PressedItem pressed;
  while (true) {
    // A press on an item stands for the keys that choose it; they come before the keyboard's.
    if (pressed.item == 0) {
      if (const std::optional<PicturePoint> press = services.takePicturePress()) {
        pressed.item = static_cast<int>(menuItemAt(*press).value_or(MenuItem{0}));
      }
    }
    const std::string key = pressed.item != 0 ? pressed.nextKey(selection) : services.pollKey();
    if (key == keys::kUp || key == keys::kDown) {
      drawSelectionBox(services, selection, kEraseColour);
      selection = std::clamp(selection + (key == keys::kUp ? -1 : 1), kFirstItem, kLastItem);
      narrateSelection(services, selection);
      playMenuClick(services);
    } else if (key == keys::kSpace) {
      playMenuClick(services);
      return static_cast<MenuItem>(selection);
    }
    pulseColour = nextPulseColour(pulseColour, memory.pulseDirection);
    // A key pressed during the delay ends it, so the next pass handles the key at once.
    services.pauseSecondsOrUntilKeyPress(kMenuPassSeconds);
    drawSelectionBox(services, selection, pulseColour);
  }
}

}  // namespace grelvin
