#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/display.h"
#include "platform/narration.h"

namespace grelvin {

// The backend of the web page. Frames go to the page's canvas, keys come from the page's keyboard
// and touch handlers, a wait suspends the game's stack (Asyncify) until a timer or a key wakes it,
// and tones are square waves through Web Audio. The page's side of each call is in page.js (the
// object Module.grelvinPage); web_backend.cpp holds the JavaScript glue. The page's letter board
// follows what the game waits for.
class WebBackend : public Backend, public NarrationListener {
 public:
  WebBackend();

  double nowSeconds() override;
  double startTimeOfDaySeconds() override { return startTimeOfDaySeconds_; }
  std::int64_t startDayNumber() override { return startDayNumber_; }
  void present(const Frame& frame) override;
  void collectKeys(bool readingEmptyBuffer, std::vector<std::string>& pressed) override;
  void keyTaken() override;
  void waitUntil(double deadlineSeconds) override;
  void startTone(double frequencyHertz, double durationSeconds) override;
  // The page always listens to the narration (its live region and the canvas's label); its
  // switch holds messages.
  void narrate(std::string_view line, bool unchanged) override;
  void newScreen(bool newTurn) override;
  void handedOver() override;
  bool holdsMessages() override;
  void inputAwaited(const AwaitedInputNotice& notice) override;
  std::optional<PicturePoint> takePicturePress() override;

  // Told at the end of every wait, as the game wakes: where what the player chose on the page
  // meanwhile (a puzzle list) is taken, never while the game picks a puzzle.
  void onWake(std::function<void()> woken) { woken_ = std::move(woken); }

  // From now on the page's Large text view shows `display`'s text rows as they change, and the
  // page's High contrast switch chooses its colours (checked whenever the game wakes). The
  // display must outlive the backend or be replaced.
  void followPage(Display& display);

  // The player declined to play again: the page says so and offers a new game.
  void showEnded();
  // The game stopped on an error: the page shows `message` instead of the picture.
  void showFailure(const std::string& message);

 private:
  void useChosenColours();
  void showTextRows();

  std::function<void()> woken_;
  Display* display_ = nullptr;
  std::string shownTextRows_;
  double startMilliseconds_ = 0;
  double startTimeOfDaySeconds_ = 0;
  std::int64_t startDayNumber_ = 0;
};

}  // namespace grelvin
