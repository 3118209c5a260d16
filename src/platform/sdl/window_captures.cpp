/*
 * Keeps the picture last shown and turns it into PNG files, or feeds the frames to a GIF recorder.
 * framePresented refreshes that picture with every frame, so savePicture and toggleRecording can
 * work from it between frames. Both get their path from newFileName, which makes the folder and
 * looks for a free name. A recording runs exactly while recorder_ is set; its bytes go through
 * recordingFile_, so the two are set and dropped together.
 */
#include "platform/sdl/window_captures.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <utility>

#include "platform/file_path.h"
#include "platform/files/run_outputs.h"
#include "platform/os/os.h"
#include "platform/shown_text.h"

namespace grelvin {
namespace {

constexpr char kCaptureSubfolder[] = "Grel Vin";
constexpr std::string_view kCapturePrefix = "grelvin-";
constexpr std::string_view kPictureExtension = ".png";
constexpr std::string_view kRecordingExtension = ".gif";

}  // namespace

// Only the two ends are tested, not the stamp between them, so "grelvin-capture-2.gif" passes as
// well as a name with a date.
bool mayBeACaptureName(std::string_view fileName) {
  return fileName.starts_with(kCapturePrefix) &&
         (fileName.ends_with(kPictureExtension) || fileName.ends_with(kRecordingExtension));
}

std::string defaultCaptureFolder() {
  const std::string pictures = os::picturesFolder();
  return pictures.empty() ? std::string{} : pictures + "/" + kCaptureSubfolder;
}

WindowCaptures::WindowCaptures(std::string folder, GifScale recordingScale)
    : folder_(folder.empty() ? defaultCaptureFolder() : std::move(folder)),
      recordingScale_(recordingScale) {}

WindowCaptures::~WindowCaptures() = default;

std::optional<WindowCaptures::Outcome> WindowCaptures::framePresented(const Frame& frame,
                                                                      double nowSeconds) {
  shown_.update(frame);
  // Game time and backend clock are noted as a pair so that toggleRecording can turn a later clock
  // reading into game time: a frame of game second 10 shown at 50, with the key pressed at 50.5,
  // starts the recording at 10.5.
  shownAtGameSeconds_ = frame.gameSeconds;
  shownAtSeconds_ = nowSeconds;
  if (!recorder_) {
    return std::nullopt;
  }
  recorder_->addPicture(frame.pixels, frame.palette, frame.gameSeconds);
  // A failed write is told best by the file itself.
  const std::string error =
      !recordingFile_->error().empty() ? recordingFile_->error() : recorder_->error();
  if (error.empty()) {
    return std::nullopt;
  }
  // Built before the resets, as the error is read from the two objects they destroy.
  Outcome stopped{recordingPath_, error};
  recorder_.reset();
  recordingFile_.reset();
  return stopped;
}

// grelvin-YYYYMMDD-HHMMSS.png, with -2, -3... when a capture of that second is there.
std::string WindowCaptures::newFileName(std::string_view extension, std::string& error) const {
  if (folder_.empty()) {
    error = "no pictures folder for captures (HOME is not set); give one with --capture-dir";
    return {};
  }
  std::error_code made;
  const std::filesystem::path folder = filePath(folder_);
  // A folder that already exists is no error, so this runs for each capture and also brings back
  // one deleted meanwhile.
  std::filesystem::create_directories(folder, made);
  if (made) {
    const std::string shown = shownExcerpt(folder_, kFileNameCharacters);
    std::error_code unread;
    // symlink_status looks at the link itself, status at what it leads to; only a dangling link
    // passes both tests.
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(folder, unread)) &&
        !std::filesystem::exists(std::filesystem::status(folder, unread))) {
      // A link to a folder that is not there: the link is what the player has to mend.
      const std::string target = utf8Name(std::filesystem::read_symlink(folder, unread));
      error = "the capture folder " + shown + " is a link to " +
              shownExcerpt(target, kFileNameCharacters) + ", which is not there";
    } else {
      error = "cannot make the folder " + shown + ": " + made.message();
    }
    return {};
  }
  const std::time_t now = std::time(nullptr);
  // Stays "capture" when there is no local time, which gives names such as grelvin-capture.png.
  char stamp[32] = "capture";
  // std::localtime on every system (localtime_r is POSIX's): the game runs on one thread.
  if (const std::tm* const local = std::localtime(&now); local != nullptr) {
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", local);
  }
  constexpr int kMostTries = 100;
  for (int number = 1; number <= kMostTries; ++number) {
    std::string name = folder_;
    name.append("/").append(kCapturePrefix).append(stamp);
    if (number > 1) {
      name.append("-").append(std::to_string(number));
    }
    name.append(extension);
    std::error_code ignored;
    // Links are not followed here, so a dangling link counts as a taken name instead of being
    // written through.
    if (!std::filesystem::exists(std::filesystem::symlink_status(filePath(name), ignored))) {
      return name;
    }
  }
  error = "too many captures in this second";
  return {};
}

WindowCaptures::Outcome WindowCaptures::savePicture() {
  Outcome outcome;
  outcome.path = newFileName(kPictureExtension, outcome.error);
  if (outcome.path.empty()) {
    return outcome;
  }
  OutputFile file(outcome.path);
  // The path stays filled when opening or writing fails, so success shows in an empty error, not
  // in the path.
  outcome.error = file.error().empty() ? writeScreenshotPng(shown_, file) : file.error();
  return outcome;
}

WindowCaptures::Outcome WindowCaptures::toggleRecording(double nowSeconds) {
  Outcome outcome;
  if (recorder_) {
    outcome.path = recordingPath_;
    outcome.error = writeRecording(*recorder_, *recordingFile_);
    recorder_.reset();
    recordingFile_.reset();
    return outcome;
  }
  outcome.path = newFileName(kRecordingExtension, outcome.error);
  if (outcome.path.empty()) {
    return outcome;
  }
  // Held locally until it has opened: a failure leaves both recording members empty, and no
  // recording is running.
  auto file = std::make_unique<OutputFile>(outcome.path);
  if (!file->error().empty()) {
    outcome.error = file->error();
    return outcome;
  }
  recordingFile_ = std::move(file);
  recordingPath_ = outcome.path;
  recorder_ = std::make_unique<GifRecorder>(recordingScale_);
  // The callback keeps `this`, which stays valid because the class can be neither copied nor
  // moved.
  recorder_->sendBytesTo([this](std::string_view bytes) { return recordingFile_->write(bytes); });
  // The recording starts now, on the game's clock, with the picture shown now.
  recorder_->addPicture(shown_.pixels, shown_.palette,
                        shownAtGameSeconds_ + std::max(0.0, nowSeconds - shownAtSeconds_));
  return outcome;
}

}  // namespace grelvin
