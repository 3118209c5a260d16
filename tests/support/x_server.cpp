/*
 * Gives tests a virtual X server and a client that inspects and closes windows on it. XServer runs
 * Xvfb as a RunningProgram and takes the display name from its output. XClient opens a display by
 * name through functions loaded from libX11 at run time. A null display_ means there is no
 * connection, and its queries then answer nullopt or false. Pixels leave here as 0xRRGGBB whatever
 * the server's own layout, which the colour and lit-area helpers build on.
 */
#include "support/x_server.h"

#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

// Last: Xlib's macros (Bool, Status, None) would clash with the headers above. Only its types
// are used; the functions are looked up at run time.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace grelvin {
namespace {

constexpr double kServerStartSeconds = 10.0;

// Xlib's default handler ends the whole process. With this one, a request on a window that has
// gone shows up as a zero or null result instead.
int ignoreError(::Display* /*display*/, XErrorEvent* /*error*/) {
  return 0;
}

}  // namespace

// With PATH unset there are no directories to search and the answer is false.
bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream directories(path != nullptr ? path : "");
  for (std::string directory; std::getline(directories, directory, ':');) {
    if (access((directory + "/" + program).c_str(), X_OK) == 0) {
      return true;
    }
  }
  return false;
}

// With -displayfd 1 the server picks a free display number itself and writes it to standard output
// when it is ready, so servers started side by side do not collide. The 300 is the launch's
// timeoutSeconds, which finish applies, counted from the start.
XServer::XServer(const std::string& screen)
    : server_({{"Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", screen}, {}, 300}) {
  // Waiting for the newline ensures that the whole number has arrived: "99" and a newline become
  // ":99". If it does not come in time, the name is left unset.
  if (server_.waitForOutput("\n", kServerStartSeconds)) {
    const std::string& output = server_.outputSoFar();
    name_ = output.substr(0, output.find('\n'));
    name_.insert(name_.begin(), ':');
  }
}

XServer::~XServer() {
  // A clean end lets the server remove its socket and lock file.
  server_.sendSignal(SIGTERM);
  // Waits for the server to end after the signal, and kills it if the timeout is reached.
  server_.finish();
}

// The Xlib functions in use, filled in by name. dlsym yields a bare address, so the compiler
// cannot check these signatures: each must match Xlib's declaration exactly.
struct XClient::Xlib {
  void* library = nullptr;
  ::Display* (*openDisplay)(const char*) = nullptr;
  int (*closeDisplay)(::Display*) = nullptr;
  XErrorHandler (*setErrorHandler)(XErrorHandler) = nullptr;
  int (*sync)(::Display*, Bool) = nullptr;
  Status (*getWindowAttributes)(::Display*, Window, XWindowAttributes*) = nullptr;
  Bool (*translateCoordinates)(::Display*, Window, Window, int, int, int*, int*, Window*) = nullptr;
  XImage* (*getImage)(::Display*, Drawable, int, int, unsigned, unsigned, unsigned long,
                      int) = nullptr;
  Atom (*internAtom)(::Display*, const char*, Bool) = nullptr;
  Status (*sendEvent)(::Display*, Window, Bool, long, XEvent*) = nullptr;
  XErrorHandler previousHandler = nullptr;

  template <typename Function>
  bool find(Function& function, const char* name) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
  }
};

// Without the library, or with any function not found, the constructor returns early and no
// display is opened. The object can still be used and destroyed.
XClient::XClient(const std::string& displayName) : xlib_(new Xlib) {
  xlib_->library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (xlib_->library == nullptr) {
    return;
  }
  Xlib& x = *xlib_;
  if (!x.find(x.openDisplay, "XOpenDisplay") || !x.find(x.closeDisplay, "XCloseDisplay") ||
      !x.find(x.setErrorHandler, "XSetErrorHandler") || !x.find(x.sync, "XSync") ||
      !x.find(x.getWindowAttributes, "XGetWindowAttributes") ||
      !x.find(x.translateCoordinates, "XTranslateCoordinates") ||
      !x.find(x.getImage, "XGetImage") || !x.find(x.internAtom, "XInternAtom") ||
      !x.find(x.sendEvent, "XSendEvent")) {
    return;
  }
  display_ = x.openDisplay(displayName.c_str());
  if (display_ != nullptr) {
    // The handler belongs to the whole process, not to this display, so the old one is kept for
    // the destructor. Clients alive at the same time must therefore be destroyed in reverse order.
    x.previousHandler = x.setErrorHandler(ignoreError);
  }
}

// The order matters. The sync brings in outstanding errors while ignoreError is still in place,
// the old handler returns after the display is closed, and the library goes last because the
// function pointers lead into it.
XClient::~XClient() {
  if (display_ != nullptr) {
    xlib_->sync(static_cast<::Display*>(display_), False);
    xlib_->closeDisplay(static_cast<::Display*>(display_));
    xlib_->setErrorHandler(xlib_->previousHandler);
  }
  if (xlib_->library != nullptr) {
    dlclose(xlib_->library);
  }
  delete xlib_;
}

std::optional<XClient::Geometry> XClient::geometry(unsigned long window) {
  if (display_ == nullptr) {
    return std::nullopt;
  }
  auto* display = static_cast<::Display*>(display_);
  XWindowAttributes attributes{};
  if (xlib_->getWindowAttributes(display, window, &attributes) == 0) {
    return std::nullopt;
  }
  int x = 0;
  int y = 0;
  Window child = 0;
  // The position in the attributes is relative to the parent, which may be a window manager's
  // frame. Translating the window's own (0, 0) to the root gives its place on the screen.
  if (xlib_->translateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child) == 0) {
    return std::nullopt;
  }
  return Geometry{x, y, attributes.width, attributes.height};
}

std::optional<XClient::Image> XClient::image(unsigned long window) {
  const std::optional<Geometry> where = geometry(window);
  if (!where) {
    return std::nullopt;
  }
  auto* display = static_cast<::Display*>(display_);
  // The X protocol refuses this for a window that is not viewable or lies partly off the screen;
  // the result is then null.
  XImage* picture = xlib_->getImage(display, window, 0, 0, static_cast<unsigned>(where->width),
                                    static_cast<unsigned>(where->height), AllPlanes, ZPixmap);
  xlib_->sync(display, False);
  if (picture == nullptr) {
    return std::nullopt;
  }
  // Moves a colour's bits down and scales them to 0 to 255. With mask 0xF800 the shift is 11 and
  // `bits` is 31, so a stored 31 becomes 255 and 16 becomes 16 * 255 / 31 = 131. A zero mask must
  // return early, or the shift loop would find no set bit to stop at.
  const auto channel = [](unsigned long pixel, unsigned long mask) {
    if (mask == 0) {
      return 0u;
    }
    int shift = 0;
    while (((mask >> shift) & 1u) == 0) {
      ++shift;
    }
    const unsigned long bits = mask >> shift;
    return static_cast<unsigned>(((pixel & mask) >> shift) * 255u / bits);
  };
  Image image{where->width, where->height, {}};
  image.pixels.reserve(static_cast<std::size_t>(where->width) * where->height);
  for (int y = 0; y < where->height; ++y) {
    for (int x = 0; x < where->width; ++x) {
      // Called through the image's own function table, so it needs no lookup in the library.
      const unsigned long pixel = picture->f.get_pixel(picture, x, y);
      image.pixels.push_back(channel(pixel, picture->red_mask) << 16 |
                             channel(pixel, picture->green_mask) << 8 |
                             channel(pixel, picture->blue_mask));
    }
  }
  // Frees the pixel data together with the XImage.
  picture->f.destroy_image(picture);
  return image;
}

// Sends the message a window manager sends when the user closes a window, so the program can end
// in its own way.
bool XClient::requestClose(unsigned long window) {
  if (display_ == nullptr) {
    return false;
  }
  auto* display = static_cast<::Display*>(display_);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = xlib_->internAtom(display, "WM_PROTOCOLS", False);
  // Format 32 means that the data is read as the longs in data.l.
  event.xclient.format = 32;
  event.xclient.data.l[0] =
      static_cast<long>(xlib_->internAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the event goes to the client that created the window.
  const Status sent = xlib_->sendEvent(display, window, False, NoEventMask, &event);
  // Pushes the request out of Xlib's buffer and waits until the server has handled it.
  xlib_->sync(display, False);
  // True says that the event could be sent, not that the window existed or has closed.
  return sent != 0;
}

// Each cast keeps the low 8 bits: 0x123456 gives 0x12, 0x34 and 0x56.
Rgb rgbOfPixel(std::uint32_t pixel) {
  return Rgb{static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
             static_cast<std::uint8_t>(pixel)};
}

std::vector<Rgb> XClient::Image::colours() const {
  std::vector<Rgb> colours(pixels.size());
  std::transform(pixels.begin(), pixels.end(), colours.begin(), rgbOfPixel);
  return colours;
}

// Named keys are looked up in the table, and a single letter or digit is its own name. Anything
// else throws, so an unsupported key cannot pass unnoticed.
std::string xdotoolKeyName(std::string_view scriptKey) {
  struct Name {
    std::string_view scriptKey;
    std::string_view keysym;
  };
  static constexpr Name kNames[] = {
      {"{Enter}", "Return"},        {"{Space}", "space"}, {"{Esc}", "Escape"},
      {"{Backspace}", "BackSpace"}, {"{Tab}", "Tab"},     {"{Up}", "Up"},
      {"{Down}", "Down"},           {"{Left}", "Left"},   {"{Right}", "Right"},
  };
  for (const Name& name : kNames) {
    if (name.scriptKey == scriptKey) {
      return std::string(name.keysym);
    }
  }
  // The cast is needed because isalnum is undefined for negative char values.
  const bool letterOrDigit =
      scriptKey.size() == 1 && std::isalnum(static_cast<unsigned char>(scriptKey[0])) != 0;
  if (!letterOrDigit) {
    throw std::invalid_argument("no xdotool name for the key " + std::string(scriptKey));
  }
  return std::string(scriptKey);
}

// The box starts inside out, so the first lit pixel sets all four edges, and a `right` still at -1
// means nothing was lit.
std::optional<XClient::Geometry> litArea(const XClient::Image& image) {
  int left = image.width;
  int top = image.height;
  int right = -1;
  int bottom = -1;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (image.pixels[static_cast<std::size_t>(y) * image.width + x] != 0) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  if (right < 0) {
    return std::nullopt;
  }
  // Both edges are included, hence the + 1: columns 3 to 10 make a width of 8.
  return XClient::Geometry{left, top, right - left + 1, bottom - top + 1};
}

}  // namespace grelvin
