#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace grelvin {

// Someone who follows the narration: a transcript, standard output, a voice, the web page.
// Listeners are called on the game's thread and must never make it wait for long.
class NarrationListener {
 public:
  virtual ~NarrationListener() = default;
  // One line of plain English, UTF-8, saying what the screen shows now. `unchanged`: the line
  // says again what the same line of the last turn said (a status line of the round that did
  // not change); a transcript keeps it, a voice may leave it out, since time is what it costs.
  virtual void narrate(std::string_view line, bool unchanged) = 0;
  // The lines from here on describe a new screen; `newTurn`: a new turn of the round.
  virtual void newScreen(bool /*newTurn*/) {}
  // The player pressed a key: what is still being said of what the player moved past may stop.
  virtual void playerKeyPressed() {}
  // The setter of a two-player game hands the keyboard to the solver: nothing the setter typed
  // may stay readable.
  virtual void handedOver() {}
  // Whether the short timed messages should wait for a key; asked anew for each message, since
  // a switch on the page can change during a game.
  virtual bool holdsMessages() { return false; }
};

// The narration: a stream of short lines of plain English that say what the screen shows as it
// changes, for players who cannot see it. Every text the game prints becomes a line, one per
// printed row, as it appears; the screens add only what their pictures alone show. The lines go
// to the listeners; with none, nothing here is done, so the game without narration is the same
// to the tick.
class Narration {
 public:
  // From now on `listener` hears the narration; it must outlive the narration or the game.
  void listen(NarrationListener& listener) { listeners_.push_back(&listener); }
  // The short timed messages wait for a key (whatever the listeners say).
  void holdMessages(bool hold) { holdMessages_ = hold; }

  bool enabled() const { return !listeners_.empty(); }
  bool holdsMessages() const;

  // Printed code page 437 text, as the screen received it. A line end ends the line.
  void printed(std::string_view cp437Text, bool lineEnd);
  // The cursor moved or the game waits: the text printed so far is a line of its own.
  void endLine();
  // The screen was cleared: the lines that follow describe a new screen.
  void screenCleared();
  // A new turn of the round begins: the lines up to endRoundSummary() are the summary that F2
  // repeats; those that say what the last turn's summary said are marked unchanged.
  void startRoundSummary();
  void endRoundSummary();
  // The letters the player has tried in this round, said when F2 repeats the summary.
  void setTriedLetters(std::string_view cp437Letters) { triedLetters_ = cp437Letters; }
  // A line of what a picture shows, in UTF-8.
  void say(std::string_view line);
  // The game is reading the keyboard: the last line said is the current prompt.
  void readingKeys();
  // The player pressed a key (not F2).
  void playerKeyPressed();
  // Says the last round summary, the letters tried and the current prompt again.
  void repeat();
  // The solver takes over from the setter.
  void handOver();
  // While quiet, printed text says nothing (a row said as one line of its own instead).
  void setQuiet(bool quiet) { quiet_ = quiet; }

  // Plain words for a printed row: code page 437 shown as Unicode, runs of blanks made one, no
  // blanks at either end.
  static std::string plainLine(std::string_view cp437Text);
  // The line that tells which letters were tried, from their code page 437 text.
  static std::string triedLettersLine(std::string_view cp437Letters);

 private:
  void emit(std::string line);

  std::vector<NarrationListener*> listeners_;
  bool holdMessages_ = false;
  bool quiet_ = false;
  bool screenPending_ = false;
  bool newTurnPending_ = false;
  bool collectingSummary_ = false;
  // Screens cleared since the last summary began: more than the turn's own means that the
  // round has ended, and the next summary is said whole.
  int screensSinceSummary_ = 0;
  std::string pending_;
  std::string lastLine_;
  std::string prompt_;
  std::string triedLetters_;
  std::vector<std::string> roundSummary_;
  std::vector<std::string> lastTurnSummary_;
};

}  // namespace grelvin
