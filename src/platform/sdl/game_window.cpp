/*
 * Opens the game's window, picks a way to draw into it and keeps the picture on it up to date. The
 * window holds its picture twice: as palette indices, to find what the next frame changes, and as
 * ARGB pixels, which the presenter sends to the display. present() updates both and shows the
 * changed parts, while redraw() sends the whole ARGB picture again after the window was resized,
 * uncovered or reset. The presenter draws into the window, so it is made after the window and
 * released before it.
 */
#include "platform/sdl/game_window.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <string>

#include "platform/picture_changes.h"
#include "platform/program_exit.h"
#include "platform/sdl/display_unavailable.h"
#include "platform/sdl/renderer_presenter.h"
#include "platform/sdl/startup_probe.h"
#include "platform/sdl/surface_presenter.h"
#include "platform/sdl/window_geometry.h"

namespace grelvin {
namespace {

constexpr char kWindowTitle[] = "Grel Vin";

// Alpha is full for every colour: red 170 with no green or blue gives 0xFFAA0000.
std::uint32_t toArgb(Rgb colour) {
  return 0xFF000000u | static_cast<std::uint32_t>(colour.red) << 16 |
         static_cast<std::uint32_t>(colour.green) << 8 | colour.blue;
}

// The index of SDL's software renderer, or -1.
int softwareRendererIndex() {
  for (int index = 0; index < SDL_GetNumRenderDrivers(); ++index) {
    if (SDL_RendererInfo info;
        SDL_GetRenderDriverInfo(index, &info) == 0 && std::string_view(info.name) == "software") {
      return index;
    }
  }
  return -1;
}

}  // namespace

GameWindow::GameWindow(const SdlOptions& options, const VerboseLog& log, const XlibLink* xlib)
    : options_(options),
      log_(log),
      picture_(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0xFF000000u),
      shownIndices_(picture_.size(), 0) {
  std::optional<PixelSize> usable;
  if (SDL_Rect bounds; SDL_GetDisplayUsableBounds(0, &bounds) == 0) {
    usable = PixelSize{bounds.w, bounds.h};
  }
  // A scale asked for outranks a given window size. When the desktop's bounds are unknown,
  // `usable` is empty and the size is worked out without them.
  const PixelSize size =
      options_.windowSize && !options_.scale
          ? keptWindowSize({options_.windowSize->width, options_.windowSize->height}, usable)
          : fittingWindowSize(usable, options_.squarePixels, options_.scale);
  windowedSize_ = {size.width, size.height};
  if (usable) {
    log_.note("usable desktop ", usable->width, "x", usable->height, ", window ", size.width, "x",
              size.height);
  }
  if (options_.scale && size != windowSize(options_.squarePixels, *options_.scale)) {
    log_.note("--scale ", *options_.scale, " does not fit the desktop");
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options_.fullscreen) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  window_ = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             size.width, size.height, flags);
  if (window_ == nullptr) {
    throw DisplayUnavailable(SDL_GetError());
  }
  // On a small desktop the window may start smaller than the picture; the lesser of the two, side
  // by side, keeps the minimum from exceeding the starting size.
  const PixelSize smallest = pictureSize(options_.squarePixels);
  SDL_SetWindowMinimumSize(window_, std::min(smallest.width, size.width),
                           std::min(smallest.height, size.height));
  if (options_.fullscreen) {
    SDL_ShowCursor(SDL_DISABLE);
  }
  SDL_StartTextInput();
  // A constructor that throws never reaches its destructor, so the window is destroyed here, after
  // the presenter that draws into it.
  try {
    choosePresenter();
  } catch (...) {
    presenter_.reset();
    SDL_DestroyWindow(window_);
    throw;
  }
  // After the renderer: an OpenGL renderer may have made the window anew.
  if (xlib != nullptr) {
    x11_ = X11Window::of(window_, *xlib);
  }
  log_.note("drawing with ", presenter_->description());
  // No frame has come yet, so this shows the black that picture_ was filled with.
  redraw();
}

GameWindow::~GameWindow() {
  presenter_.reset();
  x11_.reset();
  SDL_DestroyWindow(window_);
}

// Tries the ways of drawing in order and leaves presenter_ set, or throws. A driver named by the
// hint is tried alone, with no turn to the window's surface; otherwise an accelerated renderer
// comes first, then the surface, then whichever renderer SDL picks. SDL's software renderer is the
// last resort in both cases.
void GameWindow::choosePresenter() {
  // The window's surface (and SDL's own renderer, should it come to that) goes straight to the
  // display, without a second pass through OpenGL.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Renderer* renderer = nullptr;
  if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr) {
    // The player's choice of renderer stays, whatever draws it.
    renderer = SDL_CreateRenderer(window_, -1, 0);
    if (renderer == nullptr) {
      log_.note("the renderer asked for by SDL_RENDER_DRIVER failed: ", SDL_GetError());
    }
  } else if (!keepsWindowsInMemory() && hasGraphicsDevice()) {
    renderer = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (renderer != nullptr && drawsOpenGlInSoftware(renderer)) {
      log_.note("OpenGL runs on the processor here: drawing into the window's surface instead");
      // SDL does not allow a renderer and a window surface on the same window, so this one has to
      // go before the surface is asked for.
      SDL_DestroyRenderer(renderer);
      renderer = nullptr;
    }
  }
  if (renderer == nullptr && SDL_GetHint(SDL_HINT_RENDER_DRIVER) == nullptr) {
    if (SDL_GetWindowSurface(window_) != nullptr) {
      presenter_ = std::make_unique<SurfacePresenter>(window_, options_.squarePixels);
      return;
    }
    log_.note("the window has no surface to draw into: ", SDL_GetError());
    // A video driver without window surfaces still draws through a renderer.
    renderer = SDL_CreateRenderer(window_, -1, 0);
  }
  std::string failure;
  if (renderer == nullptr) {
    // Copied now, because the next failing SDL call replaces the error text, and the exception
    // reports both failures.
    failure = SDL_GetError();
    log_.note("no renderer (", failure, "); trying SDL's software renderer");
    if (const int software = softwareRendererIndex(); software >= 0) {
      renderer = SDL_CreateRenderer(window_, software, 0);
    }
  }
  if (renderer == nullptr) {
    throw DisplayUnavailable("no usable renderer for this display: " + failure +
                             "; SDL's software renderer: " + SDL_GetError());
  }
  auto presenter = std::make_unique<RendererPresenter>(renderer, options_.squarePixels);
  // A second, non-owning pointer to the object presenter_ holds, taken before the move empties the
  // local one. handleEvent uses it for a reset of the device, which concerns the renderer's
  // textures alone.
  rendererPresenter_ = presenter.get();
  presenter_ = std::move(presenter);
}

// Measures the window in SDL's window units, not in pixels as drawableSize() does; on a
// high-density display the two differ. x and y must be in window units too.
std::optional<PicturePoint> GameWindow::picturePointAt(int x, int y) const {
  PixelSize size;
  SDL_GetWindowSize(window_, &size.width, &size.height);
  return picturePointIn(letterbox(size, options_.squarePixels), x, y);
}

PixelSize GameWindow::drawableSize() const {
  // The size followed through X11 events takes precedence when there is such a window; otherwise
  // SDL is asked.
  if (x11_) {
    return x11_->size();
  }
  PixelSize size;
  SDL_GetWindowSizeInPixels(window_, &size.width, &size.height);
  return size;
}

void GameWindow::redraw() {
  presenter_->redraw(picture_, drawableSize());
}

void GameWindow::setTitle(const std::string& title) {
  SDL_SetWindowTitle(window_, title.c_str());
}

bool GameWindow::fullscreen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

WindowPixels GameWindow::windowedSize() const {
  return windowedSize_;
}

void GameWindow::present(const Frame& frame) {
  if (frame.paletteChanged) {
    std::transform(frame.palette.begin(), frame.palette.end(), paletteArgb_.begin(), toArgb);
  }
  // Only the changed parts are converted and sent: the four sides of the menu's pulsing box, not
  // the box. Plain loops, as this runs for every frame of the pulse, in debug builds too.
  std::vector<PixelArea> parts;
  // With a new palette an unchanged index can stand for another colour, which comparing indices
  // would miss, so the frame's whole changed area is converted.
  if (frame.paletteChanged) {
    parts.push_back(frame.changed);
  } else {
    parts = changedParts(shownIndices_, frame.pixels, frame.changed);
  }
  const std::uint32_t* colours = paletteArgb_.data();
  for (const PixelArea& part : parts) {
    for (int y = part.y; y < part.y + part.height; ++y) {
      // Pictures are stored row by row: a part starting at x 10, y 2 begins at 2 * 320 + 10 = 650,
      // the same place in all three buffers.
      const std::size_t start = static_cast<std::size_t>(y) * kScreenWidth + part.x;
      const std::uint8_t* index = frame.pixels.data() + start;
      std::uint32_t* shown = picture_.data() + start;
      // The indices must be kept in step with picture_, or the next comparison would skip pixels
      // that still show an old colour.
      std::copy_n(index, part.width, shownIndices_.begin() + static_cast<std::ptrdiff_t>(start));
      for (int x = 0; x < part.width; ++x) {
        shown[x] = colours[index[x]];
      }
    }
  }
  presenter_->show(picture_, parts, drawableSize());
}

void GameWindow::toggleFullscreen() {
  // Read before the switch, since the cursor's state below depends on the mode being left.
  const bool isFullscreen = fullscreen();
  SDL_SetWindowFullscreen(window_, isFullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_ShowCursor(isFullscreen ? SDL_ENABLE : SDL_DISABLE);
  redraw();
}

void GameWindow::handleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      // Only a size the player (or the window manager) gave the window counts as its size out
      // of full screen; what SDL itself does on the way in and out of full screen does not.
      if (event.window.event == SDL_WINDOWEVENT_RESIZED && !fullscreen()) {
        windowedSize_ = {event.window.data1, event.window.data2};
      }
      switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          redraw();
          break;
        default:
          break;
      }
      break;
    case SDL_SYSWMEVENT:
      // The X11 window's own record of its size is brought up to date by these messages, so the
      // redraw after a resize already uses the new size.
      if (x11_ && event.syswm.msg != nullptr) {
        switch (x11_->follow(*event.syswm.msg)) {
          case X11Window::Change::Destroyed:
            // Another client destroyed the window: the game ends as when it is closed.
            log_.note("the window was destroyed from outside");
            throw ProgramExit{0};
          case X11Window::Change::Resized:
            redraw();
            break;
          case X11Window::Change::Unchanged:
            break;
        }
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
      redraw();
      break;
    // A device reset loses the textures themselves, not just their contents, so they are made
    // again before the redraw fills them from picture_. A surface presenter has none, hence the
    // check for null.
    case SDL_RENDER_DEVICE_RESET:
      if (rendererPresenter_ != nullptr) {
        rendererPresenter_->recreateTextures();
      }
      redraw();
      break;
    default:
      break;
  }
}

}  // namespace grelvin
