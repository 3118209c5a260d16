#include "platform/frame_composer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/files/picture.h"

namespace grelvin {
namespace {

// A backend's view: every frame's changed part copied over the picture it already shows.
struct ShownPicture {
  FrameComposer composer;
  Picture shown;
  PixelArea lastChange;

  void present(Display& display, std::optional<TextCell> cursor = std::nullopt) {
    const Frame frame = composer.compose(display, cursor);
    lastChange = frame.changed;
    shown.update(frame);
  }
};

// Whatever the display does, the frames a backend receives add up to the display's pixels:
// nothing drawn is left outside the changed areas.
TEST(FrameComposer, ChangedAreasAddUpToTheWholePicture) {
  const std::vector<std::pair<std::string, std::function<void(Display&)>>> steps = {
      {"text", [](Display& d) { d.printText("Grel Vin", LineEnd::Yes); }},
      {"line",
       [](Display& d) {
         d.drawLine({-20, 5}, {400, 190}, 7);
       }},
      {"box",
       [](Display& d) {
         d.drawBox({310, 190}, {330, 210}, 3);
       }},
      {"circle",
       [](Display& d) {
         d.drawCircle({160, 100}, 30, 9);
       }},
      {"circle past the edge",
       [](Display& d) {
         d.drawCircle({2, 198}, 12, 4);
       }},
      {"world box",
       [](Display& d) {
         d.setWorldWindow(0, 0, 1000, 1000);
         d.drawBox({145, 420}, {400, 490}, 20);
       }},
      {"erase a cell",
       [](Display& d) {
         d.eraseCell({1, 3});
       }},
      {"scroll",
       [](Display& d) {
         d.moveCursor(24, 1);
         d.printText("bottom", LineEnd::Yes);
       }},
      {"mode", [](Display& d) { d.setMode(ScreenMode::Cga4); }},
      {"text in four colours", [](Display& d) { d.printText("coffee", LineEnd::No); }},
      {"clear", [](Display& d) { d.clearScreen(); }},
  };
  Display display;
  ShownPicture backend;
  backend.present(display);
  for (const auto& [name, step] : steps) {
    step(display);
    backend.present(display);
    EXPECT_EQ(backend.shown.pixels, display.pixels()) << name;
    EXPECT_EQ(backend.shown.palette, Picture::of(display).palette) << name;
  }
}

TEST(FrameComposer, SendsOnlyWhatChangedAndTheCursorItsOwnCell) {
  Display display;
  ShownPicture backend;
  backend.present(display);
  EXPECT_EQ(backend.lastChange, kWholeScreen);  // the first frame is whole

  display.drawLine({10, 20}, {30, 25}, 4);
  backend.present(display);
  EXPECT_EQ(backend.lastChange, (PixelArea{10, 20, 21, 6}));

  backend.present(display, TextCell{3, 2});  // the cursor's underline: rows 6 and 7 of the cell
  EXPECT_EQ(backend.lastChange, (PixelArea{8, 22, 8, 2}));
  EXPECT_EQ(backend.shown.pixels[23 * kScreenWidth + 8], display.textColour());
  EXPECT_EQ(display.pixel(8, 23), 0);  // never in the display's own pixels

  backend.present(display);  // the cursor goes; its cell comes back from the display
  EXPECT_EQ(backend.lastChange, (PixelArea{8, 22, 8, 2}));
  EXPECT_EQ(backend.shown.pixels, display.pixels());
}

}  // namespace
}  // namespace grelvin
