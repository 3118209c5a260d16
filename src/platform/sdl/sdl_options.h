#pragma once

#include <optional>
#include <string>

namespace grelvin {

// A window's size in pixels.
struct WindowPixels {
  int width = 0;
  int height = 0;
  friend bool operator==(const WindowPixels&, const WindowPixels&) = default;
};

// How the player's window opens; plain data, so the options can be read without SDL.
struct SdlOptions {
  bool fullscreen = false;
  // Window size as a whole multiple of 320x200 (or 320x240 with the 4:3 shape); nullopt picks
  // the largest that fits the desktop, at most 4. Never larger than the desktop.
  std::optional<int> scale;
  // The size the player left the window at (the settings keep it); a scale wins over it.
  std::optional<WindowPixels> windowSize;
  // Square pixels instead of the 4:3 shape of the monitors of the time.
  bool squarePixels = false;
  bool mute = false;
  // Notes on standard error about the choices made: window size, how the picture is drawn,
  // the sound device.
  bool verbose = false;
  // Where F12 and Shift+F12 put their captures; "" for the pictures folder's "Grel Vin".
  std::string captureFolder;
};

}  // namespace grelvin
