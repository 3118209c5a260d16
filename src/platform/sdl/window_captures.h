#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/gif_recorder.h"
#include "platform/files/output_file.h"
#include "platform/files/picture.h"
#include "platform/frame.h"

namespace grelvin {

// The window's captures: F12 saves the picture shown as a PNG (the same 320x200 indexed picture
// as a headless screenshot), Shift+F12 starts and stops a GIF recording (the recorder and bounds
// of --record), into a folder made when first needed. Nothing is drawn on the picture.
class WindowCaptures {
 public:
  // `folder` "" means the pictures folder's "Grel Vin" (defaultCaptureFolder()).
  WindowCaptures(std::string folder, GifScale recordingScale);
  ~WindowCaptures();
  WindowCaptures(const WindowCaptures&) = delete;
  WindowCaptures& operator=(const WindowCaptures&) = delete;

  // What a capture did: the file written, or why not.
  struct Outcome {
    std::string path;
    std::string error;
  };

  // Every frame the window shows, and the backend's clock then. A recording whose file cannot
  // take more (a full disk) stops here, when it happens: its outcome is returned, the file
  // given up.
  std::optional<Outcome> framePresented(const Frame& frame, double nowSeconds);

  Outcome savePicture();
  // Starts a recording (path filled, nothing written yet), or stops the running one and writes
  // it. `nowSeconds` on the backend's clock.
  Outcome toggleRecording(double nowSeconds);
  bool recording() const { return recorder_ != nullptr; }

 private:
  std::string newFileName(std::string_view extension, std::string& error) const;

  std::string folder_;
  GifScale recordingScale_;
  Picture shown_;
  double shownAtGameSeconds_ = 0;
  double shownAtSeconds_ = 0;
  std::unique_ptr<GifRecorder> recorder_;
  std::unique_ptr<OutputFile> recordingFile_;
  std::string recordingPath_;
};

// Whether a capture may be saved under this name (without its folder): "grelvin-" and a stamp,
// then ".png" or ".gif".
bool mayBeACaptureName(std::string_view fileName);

// $XDG_PICTURES_DIR (or the pictures folder of ~/.config/user-dirs.dirs, or ~/Pictures) with
// "Grel Vin" added; "" without a home.
std::string defaultCaptureFolder();

}  // namespace grelvin
