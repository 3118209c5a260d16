#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_path.h"
#include "platform/os/os.h"
#include "platform/program_exit.h"
#include "platform/sdl/event_clock.h"
#include "platform/sdl/game_pads.h"
#include "platform/sdl/game_window.h"
#include "platform/sdl/keyboard.h"
#include "platform/sdl/speaker.h"
#include "platform/sdl/startup_probe.h"
#include "platform/sdl/verbose_log.h"
#include "platform/sdl/window_captures.h"
#include "platform/sdl/window_title.h"
#include "platform/sdl/x11_window.h"
#include "platform/shown_text.h"

namespace grelvin {
namespace {

// Why no display driver started. A display named in the environment is there, but may be out of
// reach when the process may open only a few files (ulimit -n): the X connection, SDL's own
// pipes and the libraries' files need more than a handful.
constexpr long kFewestFilesForAWindow = 16;

std::string noDisplayReason() {
  const char* const display = std::getenv("DISPLAY");
  const std::optional<long> openFiles = os::openFileLimit();
  if (display != nullptr && *display != '\0' && openFiles && *openFiles < kFewestFilesForAWindow) {
    return "the display '" + shownExcerpt(display) + "' could not be reached: at most " +
           std::to_string(*openFiles) + " files may be open, by ulimit -n, and a window needs " +
           std::to_string(kFewestFilesForAWindow);
  }
  return "no display found";
}

// SDL's video subsystem, for as long as the backend lives.
class SdlVideo {
 public:
  SdlVideo() : xlib(XlibLink::ifX11Likely()) {
    // SDL turns SIGINT and SIGTERM into a quit event, which ends the game like closing the
    // window.
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "0", SDL_HINT_OVERRIDE);
    {
      // Display libraries that find no display say so on stderr; the program entry says it once.
      const QuietStandardError quiet;
      if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        xlib.reset();
        throw DisplayUnavailable(SDL_GetError());
      }
    }
    // With no display SDL falls back to drivers that show nothing; only a player (or a test)
    // who asks for one by SDL_VIDEODRIVER gets it.
    if (showsNothingUnasked()) {
      SDL_Quit();
      xlib.reset();
      throw DisplayUnavailable(noDisplayReason());
    }
    // The X server's own events about the window: its real size, and its end. Elsewhere (on
    // Windows every message of the window's, a hit test for each pointer look) they would only
    // wake the game.
    if (const char* driver = SDL_GetCurrentVideoDriver();
        driver != nullptr && std::string_view(driver) == "x11") {
      SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    } else {
      xlib.reset();
    }
  }
  ~SdlVideo() {
    SDL_Quit();
    xlib.reset();
  }
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;

  std::unique_ptr<XlibLink> xlib;
};

}  // namespace

struct SdlBackend::State {
  explicit State(const SdlOptions& options)
      : log(options.verbose),
        window(options, log, video.xlib.get()),
        speaker(options.mute, log, clock.nowSeconds()),
        captures(options.captureFolder, GifScale{}),
        openedFullscreen(window.fullscreen()),
        openedSize(window.windowedSize()) {
    clock.watchDisplayConnection(window.displayConnection());
  }
  // A recording still running when the game ends is kept.
  ~State() {
    if (captures.recording()) {
      showCapture("recording", captures.toggleRecording(clock.nowSeconds()));
    }
  }
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  void handleEvent(const SDL_Event& event) {
    if (pads.handleEvent(event, keyboard.otherKeys())) {
      return;
    }
    switch (event.type) {
      case SDL_QUIT:
        // Closing the window, SIGINT and SIGTERM.
        throw ProgramExit{0};
      case SDL_TEXTINPUT:
        pads.keyboardUsed();
        keyboard.text(event.text.text);
        break;
      case SDL_KEYDOWN:
        pads.keyboardUsed();
        if (copiesResult(event.key)) {
          copyResult();
          break;
        }
        switch (keyboard.keyDown(event.key)) {
          case Keyboard::Press::ToggleFullscreen:
            window.toggleFullscreen();
            break;
          case Keyboard::Press::SavePicture:
            showCapture("picture", captures.savePicture());
            break;
          case Keyboard::Press::ToggleRecording:
            showCapture("recording", captures.toggleRecording(clock.nowSeconds()));
            break;
          case Keyboard::Press::ForTheGame:
            break;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        // A click (or a tap) on the picture; the menu chooses the item there.
        if (event.button.button == SDL_BUTTON_LEFT && picturePresses.size() < kMostPresses) {
          if (const std::optional<PicturePoint> point =
                  window.picturePointAt(event.button.x, event.button.y)) {
            picturePresses.push_back(*point);
          }
        }
        break;
      default:
        window.handleEvent(event);
        break;
    }
  }

  // A failed capture is said on standard error and in the title, a saved one in the title for a
  // few seconds; the title says while a recording runs. The game plays on either way.
  void showCapture(const char* what, const WindowCaptures::Outcome& outcome) {
    if (!outcome.error.empty()) {
      std::fprintf(stderr, "grelvin: cannot save the %s: %s\n", what, outcome.error.c_str());
      title.setLasting(std::string("cannot save the ") + what);
    } else {
      title.setLasting(captures.recording() ? "recording" : "");
      if (!captures.recording()) {
        title.pass(std::string(what == std::string_view("picture") ? "Picture" : "Recording") +
                       " saved: " + utf8Name(filePath(outcome.path).filename()),
                   clock.nowSeconds());
      }
    }
    updateTitle();
  }

  // Ctrl+C, once today's result is there, copies it instead of reaching the game.
  bool copiesResult(const SDL_KeyboardEvent& key) const {
    return !title.resultLine().empty() && key.keysym.sym == SDLK_c && key.repeat == 0 &&
           (key.keysym.mod & KMOD_CTRL) != 0 && (key.keysym.mod & (KMOD_ALT | KMOD_SHIFT)) == 0;
  }

  void copyResult() {
    if (SDL_SetClipboardText(title.resultLine().c_str()) == 0) {
      title.pass("today's result copied", clock.nowSeconds());
    } else {
      std::fprintf(stderr, "grelvin: cannot copy today's result: %s\n", SDL_GetError());
      title.pass("cannot copy today's result", clock.nowSeconds());
    }
    updateTitle();
  }

  void updateTitle() {
    if (std::string text = title.text(clock.nowSeconds()); text != shownTitle) {
      window.setTitle(text);
      shownTitle = std::move(text);
    }
  }

  // Members in the order of their making; SDL's video goes last.
  VerboseLog log;
  SdlVideo video;
  GameWindow window;
  EventClock clock;
  Speaker speaker;
  Keyboard keyboard;
  GamePads pads;
  WindowCaptures captures;
  WindowTitle title;
  std::string shownTitle = title.text(0);
  bool openedFullscreen;
  WindowPixels openedSize;
  static constexpr std::size_t kMostPresses = 16;
  std::deque<PicturePoint> picturePresses;
};

SdlBackend::SdlBackend(const SdlOptions& options) : state_(std::make_unique<State>(options)) {}

SdlBackend::~SdlBackend() = default;

double SdlBackend::nowSeconds() {
  return state_->clock.nowSeconds();
}

double SdlBackend::startTimeOfDaySeconds() {
  return state_->clock.startTimeOfDaySeconds();
}

void SdlBackend::present(const Frame& frame) {
  state_->window.present(frame);
  if (const auto stopped = state_->captures.framePresented(frame, state_->clock.nowSeconds())) {
    state_->showCapture("recording", *stopped);
  }
}

void SdlBackend::collectKeys(bool /*readingEmptyBuffer*/, std::vector<std::string>& pressed) {
  // One look at the display for all the events that came.
  state_->pads.update();
  SDL_PumpEvents();
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    state_->handleEvent(event);
  }
  state_->speaker.closeIfDone(state_->clock.nowSeconds());
  state_->updateTitle();
  state_->keyboard.takeKeys(pressed);
}

std::optional<PicturePoint> SdlBackend::takePicturePress() {
  if (state_->picturePresses.empty()) {
    return std::nullopt;
  }
  const PicturePoint press = state_->picturePresses.front();
  state_->picturePresses.pop_front();
  return press;
}

void SdlBackend::waitUntil(double deadlineSeconds) {
  if (state_->keyboard.holdsKeys()) {
    return;
  }
  // The sound device closes once its last tone has played, even while the game waits for a key.
  Speaker& speaker = state_->speaker;
  const bool wakeForSpeaker = speaker.closeDueSeconds() < deadlineSeconds;
  const double titleChangeSeconds = state_->title.nextChangeSeconds(state_->clock.nowSeconds());
  SDL_Event event;
  state_->clock.watchAlso(state_->pads.descriptors(), [this] { state_->pads.readAwayWatched(); });
  if (state_->clock.waitForEvent(
          std::min({deadlineSeconds, speaker.closeDueSeconds(), titleChangeSeconds}), event)) {
    state_->handleEvent(event);
  }
  if (wakeForSpeaker) {
    speaker.closeIfDone(state_->clock.nowSeconds());
  }
  if (titleChangeSeconds < deadlineSeconds) {
    state_->updateTitle();
  }
}

void SdlBackend::showDailyResult(const std::string& line) {
  state_->title.setResultLine(line);
  state_->updateTitle();
}

SdlBackend::WindowAsLeft SdlBackend::windowAsLeft() const {
  WindowAsLeft left{state_->window.fullscreen(), state_->window.windowedSize(), false};
  left.changed = left.fullscreen != state_->openedFullscreen || left.size != state_->openedSize;
  return left;
}

void SdlBackend::inputAwaited(const AwaitedInputNotice& notice) {
  state_->pads.inputAwaited(notice);
}

void SdlBackend::startTone(double frequencyHertz, double durationSeconds) {
  state_->speaker.startTone(frequencyHertz, durationSeconds, state_->clock.nowSeconds());
}

}  // namespace grelvin
