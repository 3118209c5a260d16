#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/narration.h"
#include "puzzles/puzzle_list.h"

namespace grelvin {

// The backend of the web page. Frames go to the page's canvas, keys come from the page's keyboard
// and touch handlers, a wait suspends the game's stack (Asyncify) until a timer or a key wakes it,
// and tones are square waves through Web Audio. The page's side of each call is in page.js (the
// object Module.grelvinPage); web_backend.cpp holds the JavaScript glue. The page's letter board
// follows what the game waits for, and a list of puzzles chosen on the page replaces
// `onePlayerPuzzles` when the game next wakes (never while it picks a puzzle).
class WebBackend : public Backend, public NarrationListener {
 public:
  explicit WebBackend(PuzzleList& onePlayerPuzzles);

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

  // Told the name of each list chosen on the page once the game uses it (see
  // takeChosenPuzzleList).
  void onPuzzleListChosen(std::function<void(const std::string&)> chosen) {
    puzzleListChosen_ = std::move(chosen);
  }

  // The player declined to play again: the page says so and offers a new game.
  void showEnded();
  // The game stopped on an error: the page shows `message` instead of the picture.
  void showFailure(const std::string& message);

 private:
  PuzzleList& onePlayerPuzzles_;
  std::function<void(const std::string&)> puzzleListChosen_;
  double startMilliseconds_ = 0;
  double startTimeOfDaySeconds_ = 0;
  std::int64_t startDayNumber_ = 0;
};

}  // namespace grelvin
