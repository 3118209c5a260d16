#include "platform/sdl/x11_window.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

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
  std::fprintf(stderr, "grelvin: X error %d (request %d.%d)\n", error->error_code,
               error->request_code, error->minor_code);
  std::exit(1);
}

}  // namespace

struct XlibLink::Functions {
  using GetWindowAttributes = Status (*)(Display*, Window, XWindowAttributes*);
  using SetErrorHandler = XErrorHandler (*)(XErrorHandler);
  using ConnectionNumber = int (*)(Display*);

  void* library = nullptr;
  GetWindowAttributes getWindowAttributes = nullptr;
  SetErrorHandler setErrorHandler = nullptr;
  ConnectionNumber connectionNumber = nullptr;
  XErrorHandler previousHandler = nullptr;
};

std::unique_ptr<XlibLink> XlibLink::ifX11Likely() {
  const char* const display = std::getenv("DISPLAY");
  const char* const driver = std::getenv("SDL_VIDEODRIVER");
  if (display == nullptr || *display == '\0' ||
      (driver != nullptr && std::string_view(driver).find("x11") == std::string_view::npos)) {
    return nullptr;
  }
  auto functions = std::make_unique<Functions>();
  functions->library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
  if (functions->library == nullptr) {
    return nullptr;
  }
  functions->getWindowAttributes = reinterpret_cast<Functions::GetWindowAttributes>(
      dlsym(functions->library, "XGetWindowAttributes"));
  functions->setErrorHandler =
      reinterpret_cast<Functions::SetErrorHandler>(dlsym(functions->library, "XSetErrorHandler"));
  functions->connectionNumber =
      reinterpret_cast<Functions::ConnectionNumber>(dlsym(functions->library, "XConnectionNumber"));
  if (functions->getWindowAttributes == nullptr || functions->setErrorHandler == nullptr ||
      functions->connectionNumber == nullptr) {
    dlclose(functions->library);
    return nullptr;
  }
  functions->previousHandler = functions->setErrorHandler(ignoreErrorsOfAGoneWindow);
  return std::unique_ptr<XlibLink>(new XlibLink(std::move(functions)));
}

XlibLink::XlibLink(std::unique_ptr<Functions> functions) : functions_(std::move(functions)) {}

XlibLink::~XlibLink() {
  functions_->setErrorHandler(functions_->previousHandler);
  dlclose(functions_->library);
}

std::unique_ptr<X11Window> X11Window::of(SDL_Window* window, const XlibLink& xlib) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return nullptr;
  }
  XWindowAttributes attributes{};
  if (xlib.functions().getWindowAttributes(info.info.x11.display, info.info.x11.window,
                                           &attributes) == 0) {
    return nullptr;
  }
  return std::unique_ptr<X11Window>(
      new X11Window(info.info.x11.window, {attributes.width, attributes.height},
                    xlib.functions().connectionNumber(info.info.x11.display)));
}

X11Window::Change X11Window::follow(const SDL_SysWMmsg& message) {
  if (message.subsystem != SDL_SYSWM_X11) {
    return Change::Unchanged;
  }
  const XEvent& event = message.msg.x11.event;
  if (event.type == DestroyNotify && event.xdestroywindow.window == window_) {
    return Change::Destroyed;
  }
  if (event.type == ConfigureNotify && event.xconfigure.window == window_) {
    const PixelSize reported{event.xconfigure.width, event.xconfigure.height};
    if (reported != size_) {
      size_ = reported;
      return Change::Resized;
    }
  }
  return Change::Unchanged;
}

}  // namespace grelvin
