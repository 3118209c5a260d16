#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"

namespace grelvin {

// The narration: a stream of short lines of plain English that say what the screen shows as it
// changes, for players who cannot see it. Every text the game prints becomes a line, one per
// printed row, as it appears; the screens add only what their pictures alone show. The lines go
// to the backend (Backend::narrate). Nothing here is done unless a backend asks for narration,
// so the game without it is the same to the tick.
class Narration {
 public:
  explicit Narration(Backend& backend, bool enabled) : backend_(backend), enabled_(enabled) {}

  bool enabled() const { return enabled_; }

  // Printed code page 437 text, as the screen received it. A line end ends the line.
  void printed(std::string_view cp437Text, bool lineEnd);
  // The cursor moved or the game waits: the text printed so far is a line of its own.
  void endLine();
  // The screen was cleared: the lines that follow describe a new screen.
  void screenCleared();
  // A new turn of the round begins: speech still going is cut short, and the lines up to
  // endRoundSummary() are the summary that F2 repeats.
  void startRoundSummary();
  void endRoundSummary();
  // A line of what a picture shows, in UTF-8.
  void say(std::string_view line);
  // The game is reading the keyboard: the last line said is the current prompt.
  void readingKeys();
  // Says the last round summary and the current prompt again.
  void repeat();
  // While quiet, printed text says nothing (the round's letter row, said as one line instead).
  void setQuiet(bool quiet) { quiet_ = quiet; }

  // Plain words for a printed row: code page 437 shown as Unicode, block and shade characters
  // dropped, runs of blanks made one, no blanks at either end.
  static std::string plainLine(std::string_view cp437Text);

 private:
  void emit(std::string line);

  Backend& backend_;
  bool enabled_;
  bool quiet_ = false;
  bool screenPending_ = false;
  bool newTurnPending_ = false;
  bool collectingSummary_ = false;
  std::string pending_;
  std::string lastLine_;
  std::string prompt_;
  std::vector<std::string> roundSummary_;
};

}  // namespace grelvin
