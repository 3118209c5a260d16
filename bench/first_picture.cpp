// Times the game's start-up as a player sees it, for bench/measure_sdl.sh: from the launch of the
// real program to its first picture on the X server, read from outside the program.
//
//   grelvin_first_picture PROGRAM [ARGUMENT...]
//
// Watches the display's top-level windows, launches the program, and reads the first window it
// maps until a pixel that is not black shows. Prints "first_picture_ms N", then ends the program
// with SIGTERM. Run it on a desktop without a window manager, whose frame would show first.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kGiveUpAfter = std::chrono::seconds(20);
constexpr auto kBetweenLooks = std::chrono::milliseconds(1);

// A window read while it is being made or resized fails; the next look tries again.
int ignoreXErrors(Display* /*display*/, XErrorEvent* /*error*/) {
  return 0;
}

bool showsAPicture(Display* display, Window window) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0 ||
      attributes.map_state != IsViewable) {
    return false;
  }
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) {
    return false;
  }
  bool lit = false;
  for (int y = 0; y < image->height && !lit; ++y) {
    for (int x = 0; x < image->width && !lit; ++x) {
      lit = XGetPixel(image, x, y) != 0;
    }
  }
  XDestroyImage(image);
  return lit;
}

// The first top-level window mapped that shows something; 0 when none came in time.
Window firstMappedWindow(Display* display, Clock::time_point deadline) {
  while (Clock::now() < deadline) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && !event.xmap.override_redirect) {
        return event.xmap.window;
      }
    }
    std::this_thread::sleep_for(kBetweenLooks);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: grelvin_first_picture PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "grelvin_first_picture: cannot open the display\n");
    return 1;
  }
  XSetErrorHandler(ignoreXErrors);
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);

  const Clock::time_point launched = Clock::now();
  pid_t program = 0;
  if (posix_spawn(&program, argv[1], nullptr, nullptr, argv + 1, environ) != 0) {
    std::fprintf(stderr, "grelvin_first_picture: cannot launch %s\n", argv[1]);
    return 1;
  }
  const Clock::time_point deadline = launched + kGiveUpAfter;
  const Window window = firstMappedWindow(display, deadline);
  bool shown = false;
  while (window != 0 && !shown && Clock::now() < deadline) {
    shown = showsAPicture(display, window);
    if (!shown) {
      std::this_thread::sleep_for(kBetweenLooks);
    }
  }
  const Clock::time_point pictured = Clock::now();

  kill(program, SIGTERM);
  int status = 0;
  waitpid(program, &status, 0);
  XCloseDisplay(display);
  if (!shown) {
    std::fprintf(stderr, "grelvin_first_picture: no picture within %lld s\n",
                 static_cast<long long>(kGiveUpAfter.count()));
    return 1;
  }
  std::printf("first_picture_ms %.1f\n",
              std::chrono::duration<double, std::milli>(pictured - launched).count());
  return 0;
}
