/*
 * Turns the backend's clock, keys, frames and tones into the calls a game screen makes. Printing
 * and drawing change the display, and the waits and key reads present it before they block, so the
 * player sees the current picture. Keys go from the backend through collectKeys into keyBuffer_,
 * where the read calls take them out. Deadlines are in game time, which waitUntil alone advances
 * and shifts by backendStartSeconds_ for the backend.
 */
#include "platform/services.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/program_exit.h"
#include "platform/text_format.h"

namespace grelvin {
namespace {

constexpr double kNoDeadline = std::numeric_limits<double>::infinity();

// The cast matters where char is signed: a byte of 128 or more would otherwise be negative and
// fail the test against 32.
bool isTypedCharacter(const std::string& key) {
  return key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32 && key[0] != '\x7f';
}

}  // namespace

// Members are initialised in the order of their declaration, so backendStartSeconds_ must stay
// declared before startTimeOfDaySeconds_, which is computed from it.
Services::Services(Backend& backend)
    : backend_(backend),
      backendStartSeconds_(backend.nowSeconds()),
      startTimeOfDaySeconds_(timeOfDay(backend.startTimeOfDaySeconds(), backendStartSeconds_)),
      narration_(backend, backend.narrationWishes().lines) {}

void Services::recordKeysInto(KeySession* session) {
  session_ = session;
  if (session_ != nullptr) {
    session_->started(startTimeOfDaySeconds_);
  }
}

void Services::waitUntil(double deadlineSeconds) {
  // Also when the wait ends the program (the window closed there): the clock then reads the end.
  const auto catchUp = [&] {
    const double nowSeconds = backend_.nowSeconds() - backendStartSeconds_;
    // A late return does not leak into game time: with a deadline of 5, a backend clock at 5.02
    // gives 5, while a key at 3.4 gives 3.4. The outer max keeps the clock from running backwards
    // when the deadline has already passed.
    gameSeconds_ = std::max(gameSeconds_, std::min(nowSeconds, deadlineSeconds));
  };
  try {
    backend_.waitUntil(deadlineSeconds + backendStartSeconds_);
  } catch (...) {
    catchUp();
    throw;
  }
  catchUp();
}

void Services::setMode(ScreenMode mode) {
  // Compared before display_.setMode, which would make the two modes equal.
  if (mode != display_.mode()) {
    narration_.screenCleared();
  }
  display_.setMode(mode);
}

void Services::clearScreen() {
  narration_.screenCleared();
  display_.clearScreen();
}

void Services::moveCursor(int row, int column) {
  narration_.endLine();
  display_.moveCursor(row, column);
}

void Services::printText(std::string_view text, LineEnd lineEnd) {
  display_.printText(text, lineEnd);
  narration_.printed(text, lineEnd == LineEnd::Yes);
}

void Services::printNumber(float value) {
  display_.printNumber(value);
  narration_.printed(formatNumber(value), false);
}

void Services::present(std::optional<TextCell> entryCursor) {
  narration_.endLine();  // what was printed is about to show
  // Repeated polling of an unchanged screen composes no new frame. The cursor is compared too,
  // since showing or hiding it does not go through the display.
  if (display_.revision() == presentedRevision_ && entryCursor == presentedCursor_) {
    return;
  }
  Frame frame = frameComposer_.compose(display_, entryCursor);
  frame.gameSeconds = gameSeconds_;
  backend_.present(frame);
  presentedRevision_ = display_.revision();
  presentedCursor_ = entryCursor;
}

// Moves newly arrived keys into the buffer. `reading` says that the game wants a key now, not
// merely that it looks while waiting. One pass is enough unless the narration's repeat key was
// taken.
void Services::collectKeys(bool reading) {
  bool collectAgain = true;
  while (collectAgain) {
    collectAgain = false;
    pressedScratch_.clear();
    // A key still in the buffer will satisfy the read, so the backend is then not asked for
    // another.
    const bool askedFor = reading && keyBuffer_.empty();
    backend_.collectKeys(askedFor, pressedScratch_);
    // Keys found in one look share a delivery number, which the session receives with each.
    if (!pressedScratch_.empty()) {
      ++deliveries_;
    }
    for (std::string& key : pressedScratch_) {
      if (narration_.enabled() && key == keys::kRepeatNarration) {
        // A key for the narration alone, taken here: the game never sees it, and a script's
        // next key comes as if the game had read it.
        narration_.repeat();
        backend_.keyTaken();
        // The repeat key did not answer the game's read, so another look is needed. If a game key
        // follows in the same batch, that look still happens, but with askedFor false.
        collectAgain = reading && keyBuffer_.empty();
        continue;
      }
      if (session_ != nullptr) {
        // Must come before the push, which moves the key's text away.
        session_->keyArrived(key, gameSeconds_, deliveries_, askedFor);
      }
      ++keyPresses_;
      keyBuffer_.push(std::move(key));
    }
  }
}

std::string Services::pollKey() {
  present();
  narration_.readingKeys();
  collectKeys(/*reading=*/true);
  if (keyBuffer_.empty()) {
    return {};
  }
  backend_.keyTaken();
  return keyBuffer_.take();
}

void Services::announceInput(const AwaitedInputNotice& notice) {
  if (announcedInput_ != notice) {
    announcedInput_ = notice;
    backend_.inputAwaited(notice);
  }
}

void Services::waitForAnyKey() {
  announceInput({.awaited = AwaitedInput::AnyKeyToGoOn, .triedLetters = {}});
  while (pollKey().empty()) {
    waitUntil(kNoDeadline);
  }
}

void Services::sleepSeconds(double seconds) {
  waitForKeyPressUntil(gameSeconds_ + ticksToSeconds(sleepTicks(seconds)));
}

void Services::pauseSecondsOrUntilKeyPress(double seconds) {
  waitForKeyPressUntil(gameSeconds_ + seconds);
}

// The first look gathers keys that came before the wait, so the count taken after it covers only
// later presses. Counting presses rather than buffered keys also notices one the buffer drops.
void Services::waitForKeyPressUntil(double deadlineSeconds) {
  present();
  collectKeys(/*reading=*/false);
  const std::uint64_t pressesBefore = keyPresses_;
  while (gameSeconds_ < deadlineSeconds) {
    waitUntil(deadlineSeconds);
    collectKeys(/*reading=*/false);
    if (keyPresses_ != pressesBefore) {
      return;
    }
  }
}

void Services::holdMessageSeconds(double seconds) {
  if (backend_.narrationWishes().holdMessages) {
    waitForKeyLeavingIt();
  } else {
    sleepSeconds(seconds);
  }
}

// Unlike waitForKeyPressUntil, a key already in the buffer ends this wait at once.
void Services::waitForKeyLeavingIt() {
  present();
  collectKeys(/*reading=*/true);
  while (keyBuffer_.empty()) {
    // Calls the backend directly, so gameSeconds_ keeps its value however long the message is
    // held.
    backend_.waitUntil(kNoDeadline);
    collectKeys(/*reading=*/true);
  }
}

// A key may wake the backend early; the loop then buffers it and waits for the rest of the time.
void Services::waitWithoutKeysUntil(double deadlineSeconds) {
  present();
  while (gameSeconds_ < deadlineSeconds) {
    waitUntil(deadlineSeconds);
    collectKeys(/*reading=*/false);
  }
}

void Services::playTone(double frequencyHertz, double durationTicks) {
  const double start = toneQueue_.startTimeFor(gameSeconds_);
  waitWithoutKeysUntil(start);
  const double duration = ticksToSeconds(durationTicks);
  // Uses the game time after the wait, when the tone really starts, not the time of the request.
  toneQueue_.started(gameSeconds_, duration);
  backend_.startTone(frequencyHertz, duration);
}

double Services::secondsSinceMidnight() {
  return timeOfDay(startTimeOfDaySeconds_, gameSeconds_);
}

// Reads the backend's clock now, not game time. Started at 23:59:50 (86390 seconds), 20 seconds
// later the sum is 86410, which is one whole day, so the day number rises by one.
std::int64_t Services::localDayNumber() {
  const double daysSinceStart =
      std::floor((backend_.startTimeOfDaySeconds() + backend_.nowSeconds()) / kSecondsPerDay);
  return backend_.startDayNumber() + static_cast<std::int64_t>(daysSinceStart);
}

void Services::terminate() {
  // Shows the last output before the exception leaves the game's calls.
  present();
  throw ProgramExit{0};
}

std::string Services::nextKeyShowingCursor() {
  while (true) {
    present(display_.nextCharacterCell());
    narration_.readingKeys();
    collectKeys(/*reading=*/true);
    if (!keyBuffer_.empty()) {
      backend_.keyTaken();
      return keyBuffer_.take();
    }
    waitUntil(kNoDeadline);
  }
}

// Echoes typed characters until Enter. Backspace takes back the last character, Escape the whole
// line; other control and extended keys are ignored. Typing past 255 characters is ignored.
std::string Services::readTypedLine() {
  // Where a character was echoed, and the display's scroll count then, so that its cell can be
  // found after the screen has scrolled.
  struct EchoedCharacter {
    TextCell cell;
    int scrollCount;
  };
  std::string typed;
  std::vector<EchoedCharacter> echoed;
  const auto takeBackLast = [&] {
    const EchoedCharacter last = echoed.back();
    echoed.pop_back();
    typed.pop_back();
    // A character echoed on row 25 is on row 24 after one more scroll.
    const TextCell cell{last.cell.row - (display_.scrollCount() - last.scrollCount),
                        last.cell.column};
    // A character scrolled off the top has no cell to erase, but it has already been removed from
    // the entry.
    if (cell.row >= 1) {
      display_.eraseCell(cell);
      display_.moveCursor(cell.row, cell.column);
    }
  };
  while (true) {
    const std::string key = nextKeyShowingCursor();
    if (key == keys::kEnter) {
      // Presents without the entry cursor, so it disappears once the line is finished.
      present();
      return typed;
    }
    if (key == keys::kBackspace) {
      if (!typed.empty()) {
        takeBackLast();
      }
    } else if (key == keys::kEscape) {
      while (!typed.empty()) {
        takeBackLast();
      }
    } else if ((isTypedCharacter(key) || key == keys::kTab) && typed.size() < kMaxEntryLength) {
      // A tab is kept in the entry but echoed as a blank.
      display_.printText(key == keys::kTab ? " " : key, LineEnd::No);
      // Printing moved the cursor past the character, so its cell is one column to the left.
      // Reading the position and scroll count after printing includes a scroll the echo itself
      // caused.
      const TextCell landed{display_.cursor().row, display_.cursor().column - 1};
      echoed.push_back({landed, display_.scrollCount()});
      typed += key;
    }
  }
}

// Returns only once the parser's result holds a value, which is why the callers dereference it
// unchecked. Each refusal prints the prompt again and starts an empty entry.
template <typename Parser>
auto Services::enterUntilAccepted(std::string_view prompt, Parser parse) -> decltype(parse("")) {
  while (true) {
    display_.printText(prompt, LineEnd::No);
    narration_.printed(prompt, false);
    const std::string typed = readTypedLine();
    display_.printText("", LineEnd::Yes);
    narration_.printed(typed, true);  // the whole entry once, never letter by letter
    if (auto accepted = parse(typed)) {
      return accepted;
    }
    printText("Redo from start", LineEnd::Yes);
    // The key that ends this hold stays in the buffer and becomes the first key of the new entry.
    if (backend_.narrationWishes().holdMessages) {
      waitForKeyLeavingIt();
    }
  }
}

std::string Services::inputLine(std::string_view prompt, EntryCharacters characters) {
  announceInput({.awaited = AwaitedInput::LineEntry, .characters = characters, .triedLetters = {}});
  return enterText(prompt);
}

std::string Services::enterText(std::string_view prompt) {
  return *enterUntilAccepted(prompt,
                             [](std::string_view typed) { return parseEnteredText(typed); });
}

float Services::inputNumber(std::string_view prompt) {
  announceInput({.awaited = AwaitedInput::LineEntry,
                 .characters = EntryCharacters::Digits,
                 .triedLetters = {}});
  return *enterUntilAccepted(prompt,
                             [](std::string_view typed) { return parseEnteredNumber(typed); });
}

std::string Services::inputGuess(std::string_view prompt, std::string_view triedLetters) {
  // The letters are copied because announcedInput_ keeps the notice after this call, when the
  // caller's view may no longer be valid.
  announceInput({.awaited = AwaitedInput::LetterGuess, .triedLetters = std::string(triedLetters)});
  return enterText(prompt);
}

}  // namespace grelvin
