#pragma once

#include <SDL.h>

#include <memory>

#include "platform/sdl/window_geometry.h"

namespace grelvin {

// The X error handler the backend puts in place for SDL's X connection. While it lives, X errors
// about a window that is gone are ignored: another client may destroy the game's window (xdotool
// windowclose), and SDL's later calls on it, up to the last ones of SDL_Quit, must not end the
// program as a crash. SDL hands errors to the handler it found at start and puts that one back
// before it closes the display, so make the link before SDL's video starts, and end it after
// SDL_Quit.
class XlibLink {
 public:
  // nullptr when SDL's video will not run on an X server.
  static std::unique_ptr<XlibLink> ifX11Likely();
  ~XlibLink();
  XlibLink(const XlibLink&) = delete;
  XlibLink& operator=(const XlibLink&) = delete;

 private:
  struct PreviousHandler;
  explicit XlibLink(std::unique_ptr<PreviousHandler> previous);
  std::unique_ptr<PreviousHandler> previous_;
};

// The X server's own view of the game's window, for what SDL does not tell. Its real size: SDL
// takes a full-screen request as done at once, but a window manager may ignore it, and without
// one nothing resizes the window at all. And its end, when another client destroyed it.
class X11Window {
 public:
  // nullptr unless the window is on the X server. Needs SDL_SYSWMEVENT enabled.
  static std::unique_ptr<X11Window> of(SDL_Window* window, const XlibLink& xlib);

  // The file descriptor of the display's connection.
  int connection() const { return connection_; }
  // The window's size as the X server last said it.
  PixelSize size() const { return size_; }

  enum class Change { Unchanged, Resized, Destroyed };
  // Follows an X event SDL passed on (SDL_SYSWMEVENT).
  Change follow(const SDL_SysWMmsg& message);

 private:
  X11Window(unsigned long window, PixelSize size, int connection)
      : window_(window), size_(size), connection_(connection) {}

  unsigned long window_;
  PixelSize size_;
  int connection_;
};

}  // namespace grelvin
