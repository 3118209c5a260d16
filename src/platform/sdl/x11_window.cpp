/*
 * Keeps the program alive when its X window vanishes, and reads the window's real size and end
 * from X events. XlibLink swaps the process-wide X error handler and restores the earlier one when
 * destroyed. X11Window takes its first size from the server, then follow() updates it event by
 * event.
 */
#include "platform/sdl/x11_window.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace grelvin {
namespace {

// A window destroyed by another client makes SDL's next calls on it fail with these; they are
// harmless, and the destruction itself ends the game as a close does. Any other X error ends the
// program, as Xlib's own handler does.
int ignoreErrorsOfAGoneWindow(Display* /*display*/, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) {
    return 0;
  }
  // Xlib's handler must not return for other errors here, so the codes are printed before the
  // exit.
  std::fprintf(stderr, "grelvin: X error %d (request %d.%d)\n", error->error_code,
               error->request_code, error->minor_code);
  std::exit(1);
}

}  // namespace

// Defined here so that the header needs no Xlib types.
struct XlibLink::PreviousHandler {
  XErrorHandler handler = nullptr;
};

std::unique_ptr<XlibLink> XlibLink::ifX11Likely() {
  const char* const display = std::getenv("DISPLAY");
  const char* const driver = std::getenv("SDL_VIDEODRIVER");
  // SDL_VIDEODRIVER may hold a list such as "wayland,x11", so x11 is searched for anywhere in it.
  // When the variable is unset, DISPLAY alone decides.
  if (display == nullptr || *display == '\0' ||
      (driver != nullptr && std::string_view(driver).find("x11") == std::string_view::npos)) {
    return nullptr;
  }
  auto previous = std::make_unique<PreviousHandler>();
  previous->handler = XSetErrorHandler(ignoreErrorsOfAGoneWindow);
  return std::unique_ptr<XlibLink>(new XlibLink(std::move(previous)));
}

XlibLink::XlibLink(std::unique_ptr<PreviousHandler> previous) : previous_(std::move(previous)) {}

XlibLink::~XlibLink() {
  XSetErrorHandler(previous_->handler);
}

std::unique_ptr<X11Window> X11Window::of(SDL_Window* window, const XlibLink& /*xlib*/) {
  SDL_SysWMinfo info;
  // SDL reads this version to know the layout of the struct, so it must be filled in before the
  // call.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return nullptr;
  }
  XWindowAttributes attributes{};
  // Asks the server itself, not SDL; zero means the query failed, and then there is no view to
  // follow.
  if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0) {
    return nullptr;
  }
  return std::unique_ptr<X11Window>(new X11Window(info.info.x11.window,
                                                  {attributes.width, attributes.height},
                                                  ConnectionNumber(info.info.x11.display)));
}

X11Window::Change X11Window::follow(const SDL_SysWMmsg& message) {
  if (message.subsystem != SDL_SYSWM_X11) {
    return Change::Unchanged;
  }
  const XEvent& event = message.msg.x11.event;
  // SDL passes on events of other windows too, so the window is compared before the event counts.
  if (event.type == DestroyNotify && event.xdestroywindow.window == window_) {
    return Change::Destroyed;
  }
  if (event.type == ConfigureNotify && event.xconfigure.window == window_) {
    const PixelSize reported{event.xconfigure.width, event.xconfigure.height};
    // A ConfigureNotify also comes when the window only moves or is restacked; comparing sizes
    // keeps that from being reported as a resize.
    if (reported != size_) {
      size_ = reported;
      return Change::Resized;
    }
  }
  return Change::Unchanged;
}

}  // namespace grelvin
