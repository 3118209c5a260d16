#include "platform/key_session.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/calendar.h"
#include "platform/codepage437.h"
#include "platform/key_script_directives.h"
#include "platform/keys.h"

namespace grelvin {
namespace {

using Directive = KeyScriptDirectives;

// A braced directive as a key script reads it: {NAME} or {NAME VALUE}.
std::string braced(std::string_view name, std::string_view value = {}) {
  std::string form = "{";
  form.append(name).append(value.empty() ? "" : " ").append(value).append("}");
  return form;
}

// The name of a key pressed without modifiers; empty for a key that has none.
std::string_view nameOfKey(std::string_view key) {
  for (const KeyName& row : keyNames()) {
    if (keyFor(row.key) == key) {
      return row.name;
    }
  }
  return {};
}

// A key as a key script writes it: the character as itself where that reads back as the same
// key, else its name, else its code.
std::string scriptFormOf(std::string_view key) {
  if (const std::string_view name = nameOfKey(key); !name.empty()) {
    return braced(name);
  }
  if (keys::isExtended(key)) {
    return braced(Directive::scan, std::to_string(static_cast<unsigned char>(key[1])));
  }
  if (key == "{") {
    return "{{";
  }
  const auto code = static_cast<unsigned char>(key[0]);
  const std::string utf8 = utf8FromCp437(key);
  // Control codes and the characters of line breaks do not read back as themselves.
  if (code >= 32 && code != 127 && cp437FromUtf8(utf8) == std::string(key)) {
    return utf8;
  }
  return braced(Directive::code, std::to_string(code));
}

}  // namespace

std::string exactSeconds(double seconds) {
  // Every double has a fixed form of at most 1074 decimals: the moment just after 0, where a
  // session that ended at its start ends, needs over 300 of them.
  constexpr int kMostDecimals = 1074;
  std::array<char, kMostDecimals + 320> text{};
  for (int decimals = 0; decimals <= kMostDecimals; ++decimals) {
    std::snprintf(text.data(), text.size(), "%.*f", decimals, seconds);
    if (std::strtod(text.data(), nullptr) == seconds) {
      break;
    }
  }
  return text.data();
}

void KeySession::keyArrived(std::string_view key, double atSeconds, std::uint64_t delivery,
                            bool askedFor) {
  if (tooLong_) {
    return;
  }
  const bool whenAskedFor =
      keyCount_ > 0 && atSeconds == lastKeySeconds_ && delivery != lastDelivery_ && askedFor;
  std::string written;
  if (!whenAskedFor) {
    written = braced(Directive::at, exactSeconds(atSeconds));
  }
  written.append(scriptFormOf(key));
  // Room for the lines around the keys.
  constexpr std::size_t kRoomForSettings = 8192;
  if (keys_.size() + written.size() + 1 + kRoomForSettings > kMostScriptBytes) {
    tooLong_ = true;
    return;
  }
  keys_ += written;
  // A line every few keys keeps the file readable.
  if (++keyCount_ % 8 == 0) {
    keys_ += '\n';
  }
  lastKeySeconds_ = atSeconds;
  lastDelivery_ = delivery;
}

void KeySession::ended(double atSeconds) {
  endSeconds_ = atSeconds;
}

std::string KeySession::script(std::string& why) const {
  if (tooLong_) {
    why = "the session has more keys than a key script may hold";
    return {};
  }
  // A value reads back whole when it is not cut short by a brace or a line, nor trimmed.
  const auto unbroken = [](const std::string& value) {
    return value.size() <= 4096 && value.find_first_of("}\r\n") == std::string::npos;
  };
  const auto untrimmed = [](const std::string& value) {
    return value.empty() || (value.front() != ' ' && value.front() != '\t' && value.back() != ' ' &&
                             value.back() != '\t');
  };
  const auto writable = [&](const std::string& value) {
    return unbroken(value) && untrimmed(value);
  };
  if (!unbroken(puzzles_)) {
    why = "the puzzle list's name cannot be written in a key script";
    return {};
  }
  if (!writable(challengeCode_)) {
    why = "the challenge code cannot be written in a key script";
    return {};
  }
  const std::string dailyDate = dailyDayNumber_ ? isoDate(*dailyDayNumber_) : "";
  if (dailyDayNumber_ && !parseIsoDate(dailyDate)) {
    why = "the date cannot be written in a key script (years 1 to 9999)";
    return {};
  }
  std::string script = braced(Directive::clock, exactSeconds(clockSeconds_)) + "\n";
  if (!puzzles_.empty()) {
    // The list's name in double quotes keeps the blanks at its ends, and its own quotes.
    const bool quoted = !untrimmed(puzzles_) ||
                        (puzzles_.size() >= 2 && puzzles_.front() == '"' && puzzles_.back() == '"');
    script += braced(Directive::puzzles, quoted ? "\"" + puzzles_ + "\"" : puzzles_) + "\n";
    if (!puzzlesContent_.empty()) {
      script += braced(Directive::puzzlesContent, puzzlesContent_) + "\n";
    }
  }
  if (!challengeCode_.empty()) {
    script += braced(Directive::challenge, challengeCode_) + "\n";
  } else if (dailyDayNumber_) {
    script += braced(Directive::daily, dailyDate) + "\n";
  }
  script += keys_;
  if (!keys_.empty() && keys_.back() != '\n') {
    script += '\n';
  }
  // The replay ends just after the moment the game last looked at the keyboard or the clock, as
  // the window ended there: past any wait that ended then, and past the last key.
  const double end = std::nextafter(std::max(endSeconds_, lastKeySeconds_), INFINITY);
  if (end > kLongestScriptSeconds) {
    why = "the session lasted longer than a key script may (a day)";
    return {};
  }
  script += braced(Directive::until, exactSeconds(end)) + "\n";
  return script;
}

}  // namespace grelvin
