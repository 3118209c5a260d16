// Where there is no X server (Windows), there is no X view of the window: SDL tells all.

#include "platform/sdl/x11_window.h"

namespace grelvin {

struct XlibLink::PreviousHandler {};

std::unique_ptr<XlibLink> XlibLink::ifX11Likely() {
  return nullptr;
}

XlibLink::XlibLink(std::unique_ptr<PreviousHandler> previous) : previous_(std::move(previous)) {}

XlibLink::~XlibLink() = default;

std::unique_ptr<X11Window> X11Window::of(SDL_Window* /*window*/, const XlibLink& /*xlib*/) {
  return nullptr;
}

X11Window::Change X11Window::follow(const SDL_SysWMmsg& /*message*/) {
  return Change::Unchanged;
}

}  // namespace grelvin
