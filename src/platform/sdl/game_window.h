#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/awaited_input.h"
#include "platform/frame.h"
#include "platform/sdl/presenter.h"
#include "platform/sdl/sdl_options.h"
#include "platform/sdl/verbose_log.h"
#include "platform/sdl/x11_window.h"

namespace grelvin {

class RendererPresenter;

// The player's window and how the picture gets into it. The window opens as large as fits the
// desktop; the picture always fits the window's real size, letterboxed, whatever a window
// manager did with it. How the picture is drawn is chosen once, here:
// - through a renderer when a graphics card can draw (or the player picked one with
//   SDL_RENDER_DRIVER): the card scales a 320x200 texture;
// - else by the processor into the window's own surface, sending only what changed: OpenGL run
//   by the processor would redraw and send the whole window for every frame;
// - else through any renderer SDL has, SDL's software renderer last.
// Needs SDL's video subsystem.
class GameWindow {
 public:
  // Throws DisplayUnavailable when no window or no way of drawing into it can be had.
  // `xlib` when SDL's video runs on an X server.
  GameWindow(const SdlOptions& options, const VerboseLog& log, const XlibLink* xlib);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  void present(const Frame& frame);
  void toggleFullscreen();
  void setTitle(const std::string& title);
  bool fullscreen() const;
  // The window's size out of full screen: as it opened, or as it was last resized out of it.
  WindowPixels windowedSize() const;
  // Window events: redraws after an uncovering or a resize. Throws ProgramExit (status 0) when
  // another client destroyed the window.
  void handleEvent(const SDL_Event& event);

  // The pixel of the picture under a point of the window (in SDL's window coordinates, as mouse
  // events give them), if the picture is there.
  std::optional<PicturePoint> picturePointAt(int x, int y) const;

  // The display connection's file descriptor on an X server, else -1.
  int displayConnection() const { return x11_ ? x11_->connection() : -1; }

 private:
  // The window's size in pixels as it really is now.
  PixelSize drawableSize() const;
  void choosePresenter();
  void redraw();

  SdlOptions options_;
  WindowPixels windowedSize_;
  const VerboseLog& log_;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<X11Window> x11_;
  std::unique_ptr<Presenter> presenter_;
  RendererPresenter* rendererPresenter_ = nullptr;
  PictureArgb picture_;
  // The picture's palette indices as last shown, to find what a frame changed.
  std::vector<std::uint8_t> shownIndices_;
  std::array<std::uint32_t, 256> paletteArgb_{};
};

}  // namespace grelvin
