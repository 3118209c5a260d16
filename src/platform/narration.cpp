/*
 * Turns printed code page 437 text into lines of UTF-8 and hands them to the backend. Printed
 * pieces gather in pending_ until a line end or a call of endLine(), which cleans the row with
 * plainLine() and passes on what is left. Lines leave through emit(): it first announces a new
 * screen still owed, then narrates the line, adds it to the round summary while one is being
 * collected, and keeps it as the last line, which readingKeys() takes as the prompt.
 */
#include "platform/narration.h"

#include <cstdint>
#include <utility>

#include "platform/codepage437.h"

namespace grelvin {
namespace {

// A line longer than a screen's worth of text is cut; nothing the game prints comes close.
constexpr std::size_t kMostLineBytes = 1000;

bool isPictureCharacter(std::uint8_t character) {
  // Light, medium and dark shade, and the block characters.
  return (character >= 176 && character <= 178) || (character >= 219 && character <= 223);
}

}  // namespace

std::string Narration::plainLine(std::string_view cp437Text) {
  std::string cleaned;
  bool blankBefore = false;
  for (const char byte : cp437Text) {
    const auto character = static_cast<std::uint8_t>(byte);
    const bool blank = character <= ' ' || character == 127 || isPictureCharacter(character);
    if (blank) {
      // Leading blanks leave the flag unset, and after trailing ones no character follows to act
      // on it: "  a   b " gives "a b".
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

void Narration::printed(std::string_view cp437Text, bool lineEnd) {
  if (!enabled_ || quiet_) {
    return;
  }
  if (pending_.size() < kMostLineBytes) {
    // With 990 bytes held, a piece of 30 adds only its first 10.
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
  if (!enabled_) {
    return;
  }
  pending_.clear();  // cleared before it was said: nothing of it shows
  screenPending_ = true;
}

void Narration::startRoundSummary() {
  if (!enabled_) {
    return;
  }
  // Text still pending goes out first, so it neither joins the new summary nor follows the new
  // turn's announcement.
  endLine();
  screenPending_ = true;
  newTurnPending_ = true;
  roundSummary_.clear();
  collectingSummary_ = true;
}

void Narration::endRoundSummary() {
  if (!enabled_) {
    return;
  }
  endLine();
  collectingSummary_ = false;
}

void Narration::say(std::string_view line) {
  if (!enabled_) {
    return;
  }
  endLine();
  emit(std::string(line));
}

void Narration::readingKeys() {
  if (!enabled_) {
    return;
  }
  endLine();
  prompt_ = lastLine_;
}

void Narration::repeat() {
  if (!enabled_) {
    return;
  }
  endLine();
  // Collecting is off meanwhile, else emit() would add the repeated lines to the summary a second
  // time.
  const bool wasCollecting = std::exchange(collectingSummary_, false);
  for (const std::string& line : std::vector<std::string>(roundSummary_)) {
    emit(line);
  }
  if (!prompt_.empty()) {
    emit(prompt_);
  }
  collectingSummary_ = wasCollecting;
}

void Narration::emit(std::string line) {
  if (screenPending_) {
    backend_.narrateNewScreen(newTurnPending_);
    screenPending_ = false;
    newTurnPending_ = false;
  }
  backend_.narrate(line);
  if (collectingSummary_) {
    roundSummary_.push_back(line);
  }
  lastLine_ = std::move(line);
}

}  // namespace grelvin
