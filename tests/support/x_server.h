#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/frame.h"
#include "platform/screen_mode.h"
#include "support/run_program.h"

namespace grelvin {

// Whether a program is on the PATH.
bool onPath(const std::string& program);

// An X server of the test's own (Xvfb, no window manager), on a display number it picks itself.
class XServer {
 public:
  // `screen` as Xvfb takes it: WIDTHxHEIGHTxDEPTH.
  explicit XServer(const std::string& screen = "1024x768x24");
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // ":N"; empty when the server did not start.
  const std::string& name() const { return name_; }

 private:
  RunningProgram server_;
  std::string name_;
};

// A client of an X server that looks at a game's window from outside. Xlib is loaded at run
// time, so that the tests need no X library to link; X errors (a window gone, one partly off
// the screen) make a call fail instead of ending the test.
class XClient {
 public:
  explicit XClient(const std::string& displayName);
  ~XClient();
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  bool connected() const { return display_ != nullptr; }

  // Where the window is on the screen, and its size.
  using Geometry = PixelArea;
  std::optional<Geometry> geometry(unsigned long window);

  // What the window shows, 0xRRGGBB row by row.
  struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    // The same pixels as colours.
    std::vector<Rgb> colours() const;
  };
  std::optional<Image> image(unsigned long window);

  // Sends the window the request a window manager sends when its close button is pressed
  // (WM_DELETE_WINDOW).
  bool requestClose(unsigned long window);

  struct Xlib;

 private:
  Xlib* xlib_;
  void* display_ = nullptr;
};

// The colour of a 0xRRGGBB pixel; the top byte (the alpha of 0xAARRGGBB) is ignored.
Rgb rgbOfPixel(std::uint32_t pixel);

// xdotool's name for one key of a key script ("{Enter}" is Return, "a" is a); throws
// std::invalid_argument for a key it has no name for.
std::string xdotoolKeyName(std::string_view scriptKey);

// The smallest rectangle holding every pixel of the image that is not black; nullopt when all
// are black.
std::optional<XClient::Geometry> litArea(const XClient::Image& image);

}  // namespace grelvin
