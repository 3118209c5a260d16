/*
 * Gathers printed text in pending_ until something ends the line, cleans it and hands it to the
 * listeners through emit(), which say() and repeat() use too. Most entry points finish the pending
 * line first, so that lines come out in the order they were shown. The summary of the current turn
 * and that of the last one are kept, to mark lines that did not change and to say the summary
 * again.
 */
#include "platform/narration.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/codepage437.h"

namespace grelvin {
namespace {

// A line longer than a screen's worth of text is cut; nothing the game prints comes close.
constexpr std::size_t kMostLineBytes = 1000;

}  // namespace

std::string Narration::plainLine(std::string_view cp437Text) {
  std::string cleaned;
  bool blankBefore = false;
  for (const char byte : cp437Text) {
    const auto character = static_cast<std::uint8_t>(byte);
    if (character <= ' ' || character == 127 || character == 255) {
      // A blank is only noted here and written before the next visible character, so blanks at the
      // end are never written and those at the start are not even noted.
      blankBefore = !cleaned.empty();
      continue;
    }
    if (blankBefore) {
      cleaned += ' ';
      blankBefore = false;
    }
    cleaned += byte;
  }
  std::string line = utf8FromCp437(cleaned);
  if (line.size() > kMostLineBytes) {
    line.resize(kMostLineBytes);
  }
  return line;
}

std::string Narration::triedLettersLine(std::string_view cp437Letters) {
  std::string line = "Tried so far:";
  const char* separator = " ";
  for (const char letter : cp437Letters) {
    line += separator;
    line += plainLine(std::string_view(&letter, 1));
    separator = ", ";
  }
  return line + (cp437Letters.empty() ? " none." : ".");
}

bool Narration::holdsMessages() const {
  return holdMessages_ ||
         std::any_of(listeners_.begin(), listeners_.end(),
                     [](NarrationListener* listener) { return listener->holdsMessages(); });
}

void Narration::printed(std::string_view cp437Text, bool lineEnd) {
  if (!enabled() || quiet_) {
    return;
  }
  if (pending_.size() < kMostLineBytes) {
    pending_.append(cp437Text.substr(0, kMostLineBytes - pending_.size()));
  }
  if (lineEnd) {
    endLine();
  }
}

void Narration::endLine() {
  if (pending_.empty()) {
    return;
  }
  std::string line = plainLine(pending_);
  pending_.clear();
  if (!line.empty()) {
    emit(std::move(line));
  }
}

void Narration::screenCleared() {
  if (!enabled()) {
    return;
  }
  pending_.clear();  // cleared before it was said: nothing of it shows
  screenPending_ = true;
  ++screensSinceSummary_;
}

void Narration::startRoundSummary() {
  if (!enabled()) {
    return;
  }
  endLine();
  screenPending_ = true;
  newTurnPending_ = true;
  // A turn that clears the screen once brings the count to 1; a second clear, such as a screen
  // between rounds, makes it 2.
  if (screensSinceSummary_ > 1) {
    // A new round: nothing of the last one's turns is news any more, or stays tried.
    roundSummary_.clear();
    triedLetters_.clear();
  }
  screensSinceSummary_ = 0;
  lastTurnSummary_ = std::exchange(roundSummary_, {});
  collectingSummary_ = true;
}

void Narration::endRoundSummary() {
  if (!enabled()) {
    return;
  }
  endLine();
  collectingSummary_ = false;
}

void Narration::say(std::string_view line) {
  if (!enabled()) {
    return;
  }
  endLine();
  emit(std::string(line));
}

void Narration::readingKeys() {
  if (!enabled()) {
    return;
  }
  endLine();
  // Taken after endLine(), since a prompt is often still pending without a line end.
  prompt_ = lastLine_;
}

void Narration::playerKeyPressed() {
  for (NarrationListener* listener : listeners_) {
    listener->playerKeyPressed();
  }
}

void Narration::repeat() {
  if (!enabled()) {
    return;
  }
  endLine();
  // With collecting off, emit() neither adds the repeated lines to the summary again nor marks
  // them unchanged.
  const bool wasCollecting = std::exchange(collectingSummary_, false);
  for (const std::string& line : std::vector<std::string>(roundSummary_)) {
    emit(line);
  }
  if (!roundSummary_.empty() && screensSinceSummary_ == 0) {
    emit(triedLettersLine(triedLetters_));
  }
  // The prompt comes last so that lastLine_ is the prompt again, and the next readingKeys() keeps
  // it.
  if (!prompt_.empty()) {
    emit(prompt_);
  }
  collectingSummary_ = wasCollecting;
}

void Narration::handOver() {
  // Pending text goes out before the listeners hear of the handover, so it cannot turn up after
  // it.
  endLine();
  for (NarrationListener* listener : listeners_) {
    listener->handedOver();
  }
}

void Narration::emit(std::string line) {
  // The new screen is announced only with its first line: several clears in a row give one
  // announcement, and a screen that says nothing gives none.
  if (screenPending_) {
    for (NarrationListener* listener : listeners_) {
      listener->newScreen(newTurnPending_);
    }
    screenPending_ = false;
    newTurnPending_ = false;
  }
  bool unchanged = false;
  if (collectingSummary_) {
    // The line may stand anywhere in the last summary, so a changed order does not make it new.
    unchanged =
        std::find(lastTurnSummary_.begin(), lastTurnSummary_.end(), line) != lastTurnSummary_.end();
    roundSummary_.push_back(line);
  }
  for (NarrationListener* listener : listeners_) {
    listener->narrate(line, unchanged);
  }
  lastLine_ = std::move(line);
}

}  // namespace grelvin
