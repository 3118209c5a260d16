#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/display.h"
#include "platform/frame_composer.h"
#include "platform/key_buffer.h"
#include "platform/key_session.h"
#include "platform/narration.h"
#include "platform/random.h"
#include "platform/tone_queue.h"

namespace grelvin {

// The services every screen uses: display, text, drawing, keyboard, waits, tones and random
// numbers. Written once against the small Backend interface; screens never see which backend
// runs.
class Services {
 public:
  explicit Services(Backend& backend);

  // Display and text.
  void setMode(ScreenMode mode);
  void clearScreen();
  void moveCursor(int row, int column);
  void setTextColour(int colour) { display_.setTextColour(colour); }
  void printText(std::string_view text, LineEnd lineEnd);
  void printNumber(float value);

  // Drawing, in pixels or in world units once a world window is set.
  void setWorldWindow(double x1, double y1, double x2, double y2) {
    display_.setWorldWindow(x1, y1, x2, y2);
  }
  void drawLine(Point from, Point to, int colour) { display_.drawLine(from, to, colour); }
  void drawBox(Point from, Point to, int colour) { display_.drawBox(from, to, colour); }
  void drawCircle(Point centre, double radius, int colour) {
    display_.drawCircle(centre, radius, colour);
  }

  // Line entry: prints the prompt as it is, echoes up to 255 characters until Enter, then goes
  // to the next row. Text it cannot take gets "Redo from start" and the prompt again.
  // `characters`: what the entry is there for, told to the backend (a game controller offers
  // those); it limits nothing typed.
  std::string inputLine(std::string_view prompt,
                        EntryCharacters characters = EntryCharacters::Letters);
  // As inputLine, for a number; an empty entry is 0.
  float inputNumber(std::string_view prompt);
  // As inputLine, for the round's guess; `triedLetters` are the round's guesses of one
  // character so far (see AwaitedInputNotice).
  std::string inputGuess(std::string_view prompt, std::string_view triedLetters);

  // Tells the backend what the game waits for now (only when that changed). Line entry and
  // "any key" tell it themselves; the menu tells its own.
  void announceInput(const AwaitedInputNotice& notice);
  // The oldest press of the pointer on the picture not yet taken, if any.
  std::optional<PicturePoint> takePicturePress() { return backend_.takePicturePress(); }

  // Never waits: "" when no key, else the key, taken out of the buffer.
  std::string pollKey();
  // Waits, without using the processor, until a key comes, and throws it away.
  void waitForAnyKey();
  // Waits 18n + (n/5 rounded) ticks. A key pressed meanwhile ends the wait at once and stays in
  // the buffer; keys already waiting do not end it.
  void sleepSeconds(double seconds);
  // A pause of exactly `seconds` that a key press ends at once, like sleepSeconds; the key stays
  // in the buffer and keys already waiting do not end it.
  void pauseSecondsOrUntilKeyPress(double seconds);

  // A short message's wait: sleepSeconds, or, when the player asked for messages to be held,
  // until a key comes (the key stays for the next read, as after a timed wait).
  void holdMessageSeconds(double seconds);

  // Narration (platform/narration.h): a line of what a picture shows; the round's summary of a
  // turn; the letter row, which the round says as one line, prints without narration while
  // quiet. All do nothing when no one listens.
  void narrate(std::string_view line) { narration_.say(line); }
  void startRoundSummary() { narration_.startRoundSummary(); }
  void endRoundSummary() { narration_.endRoundSummary(); }
  void setNarrationQuiet(bool quiet) { narration_.setQuiet(quiet); }
  bool narrationEnabled() const { return narration_.enabled(); }

  // Returns at once; a tone asked for while one sounds first waits for that one to end.
  void playTone(double frequencyHertz, double durationTicks);

  // The time of day as the game last saw the clock: at the end of its last wait, or at the key
  // that ended it.
  double secondsSinceMidnight();
  // The game's clock: 0 when the services started; it moves only when the game waits, to the
  // wait's end or the moment a key ended it, never with the time the game takes to draw. A
  // scripted run's virtual clock moves the same way, so a game replays exactly from its keys
  // and their times on this clock.
  double gameSeconds() const { return gameSeconds_; }
  // From now on every key that reaches the game goes into `session`, at the game's time (null:
  // none). The session must outlive the services or be replaced.
  void recordKeysInto(KeySession* session);
  // Today's local date as a day number (days since 1970-01-01), on the backend's clock.
  std::int64_t localDayNumber();
  void seedRandom(double seed) { random_.seed(seed); }
  double nextRandom() { return random_.next(); }
  // Ends the program with exit status 0.
  [[noreturn]] void terminate();

  Display& display() { return display_; }
  const Display& display() const { return display_; }

  static constexpr std::size_t kMaxEntryLength = 255;

 private:
  // Tests look at the key buffer through this (tests/support/services_probe.h).
  friend struct ServicesProbe;

  template <typename Parser>
  auto enterUntilAccepted(std::string_view prompt, Parser parse) -> decltype(parse(""));
  std::string readTypedLine();
  std::string enterText(std::string_view prompt);
  std::string nextKeyShowingCursor();
  void collectKeys(bool reading);
  void present(std::optional<TextCell> entryCursor = std::nullopt);
  void waitWithoutKeysUntil(double deadlineSeconds);
  void waitForKeyPressUntil(double deadlineSeconds);
  void waitUntil(double deadlineSeconds);
  void waitForKeyLeavingIt();

  Backend& backend_;
  // The backend's time when the services started, and the time of day then.
  double backendStartSeconds_;
  double startTimeOfDaySeconds_;
  double gameSeconds_ = 0;
  KeySession* session_ = nullptr;
  Display display_;
  Narration narration_;
  KeyBuffer keyBuffer_;
  FrameComposer frameComposer_;
  ToneQueue toneQueue_;
  RandomSource random_;
  std::vector<std::string> pressedScratch_;
  std::uint64_t keyPresses_ = 0;  // every press that arrived, dropped ones included
  std::uint64_t deliveries_ = 0;  // the looks at the keyboard that found keys
  std::uint64_t presentedRevision_ = UINT64_MAX;
  std::optional<TextCell> presentedCursor_;
  std::optional<AwaitedInputNotice> announcedInput_;
};

}  // namespace grelvin
