/*
 * Turns the text of a key script into a KeyScript and gives its keys back one by one. The parser
 * goes through the text once: a pause or a time waits in a pending field until the next key takes
 * it, while settings go straight into the result. The first fault ends the reading with a
 * KeyScriptError. KeyScript keeps two bytes per key and puts pauses and times in separate lists
 * sorted by key index, which lookups search by halves.
 */
#include "platform/headless/key_script.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "platform/calendar.h"
#include "platform/clock.h"
#include "platform/codepage437.h"
#include "platform/key_script_directives.h"
#include "platform/keys.h"
#include "platform/shown_text.h"
#include "platform/utf8.h"

namespace grelvin {
namespace {

using Directive = KeyScriptDirectives;

char lowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The four-iterator form of std::equal makes texts of different lengths unequal, so "paus" does
// not match "pause".
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

// Line breaks do not count as blanks: one inside braces stays part of the name or value.
bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && isBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

std::string longestShown() {
  // The cast drops the decimals, so messages say "86400 seconds" and not "86400.000000 seconds".
  return std::to_string(static_cast<long>(kLongestScriptSeconds)) + " seconds";
}

// Reads a script left to right; positions in messages count characters from 1.
class KeyScriptParser {
 public:
  explicit KeyScriptParser(std::string_view script) : script_(script) {
    // Every key takes at least one byte of the script: room for all of them at once.
    keys_.reserve(script.size());
  }

  // Moves the keys out at the end, so a parser serves for one call.
  KeyScript parse() {
    while (offset_ < script_.size()) {
      const char c = script_[offset_];
      // Tested before the single brace, or "{{" would be taken for the start of a directive.
      if (c == '{' && offset_ + 1 < script_.size() && script_[offset_ + 1] == '{') {
        type("{", 2);
      } else if (c == '{') {
        readBraces();
      } else if (c == '\n' || c == '\r') {
        // Line breaks only lay a script out over lines; Enter is {Enter}.
        skip(1);
      } else {
        readLiteral();
      }
    }
    // For example "a{pause 2}" gives two entries: the key a, then an empty key with a pause of 2
    // seconds.
    if (pendingPauseSeconds_ || pendingAtSeconds_) {
      // A pause with no key after it holds back the end of the run.
      keys_.push_back("", pendingPauseSeconds_, pendingAtSeconds_);
    }
    return std::move(keys_);
  }

 private:
  // The position is that of the item being read, since skip() runs only once an item is accepted:
  // in "ab{foo}" the unknown name is reported at position 3.
  [[noreturn]] void fail(const std::string& what) const {
    throw KeyScriptError(what + " at position " + std::to_string(position_));
  }

  // Moves past well-formed text, counting its characters.
  void skip(std::size_t bytes) {
    // One byte of well-formed text is one character. Longer stretches are decoded, as a two-byte
    // letter counts once but "{Up}" counts four times.
    if (bytes == 1) {
      ++position_;
    } else {
      for (std::string_view skipped = script_.substr(offset_, bytes); !skipped.empty();
           skipped.remove_prefix(decodeUtf8(skipped).byteCount)) {
        ++position_;
      }
    }
    offset_ += bytes;
  }

  // Adds a key with whatever pause or time is waiting, then clears both so that they apply to this
  // key alone. The script's bytes are counted apart from the key's: {code 65} adds one byte but
  // takes up nine.
  void type(std::string_view key, std::size_t scriptBytes) {
    keys_.push_back(key, pendingPauseSeconds_, pendingAtSeconds_);
    pendingPauseSeconds_.reset();
    pendingAtSeconds_.reset();
    skip(scriptBytes);
  }

  void readLiteral() {
    const Utf8Character next = decodeUtf8(script_.substr(offset_));
    if (!next.character) {
      fail("invalid UTF-8");
    }
    const std::optional<std::uint8_t> character = cp437FromUnicode(*next.character);
    if (!character) {
      const std::string_view sequence = script_.substr(offset_, next.byteCount);
      std::string shown;
      // A character that does not print is named by its code point alone, which keeps it out of
      // the message.
      if (!isNonPrinting(*next.character)) {
        shown.append("'").append(sequence).append("' ");
      }
      fail("character " + shown + "(" + codePointName(*next.character) +
           ") has no code page 437 form");
    }
    const char byte = static_cast<char>(*character);
    type(std::string_view(&byte, 1), next.byteCount);
  }

  // Reads from '{' to the first '}', so no value can hold a closing brace. In "{pause 1.5}" the
  // name is "pause", the value "1.5" and the length 11 bytes.
  void readBraces() {
    const std::size_t close = script_.find('}', offset_);
    if (close == std::string_view::npos) {
      fail("unclosed '{'");
    }
    const std::string_view inside = script_.substr(offset_ + 1, close - offset_ - 1);
    const std::size_t bytes = close - offset_ + 1;
    const std::string_view words = trimBlanks(inside);
    // Without a blank the search gives npos: the name is then all the words and the value is
    // empty.
    const std::string_view name = words.substr(0, words.find_first_of(" \t"));
    const std::string_view value = trimBlanks(words.substr(name.size()));
    if (equalsIgnoringCase(name, Directive::pause)) {
      if (pendingAtSeconds_) {
        fail("a key has a time and a pause");
      }
      const double seconds = pauseSecondsOf(value, inside);
      // {pause 1}{pause 2} makes the next key wait 3 seconds.
      pendingPauseSeconds_ = pendingPauseSeconds_.value_or(0.0) + seconds;
    } else if (equalsIgnoringCase(name, Directive::at)) {
      if (pendingPauseSeconds_ || pendingAtSeconds_) {
        fail("a key has two times, or a time and a pause");
      }
      const double seconds = secondsOf("time", value, inside, kLongestScriptSeconds);
      // Equal times pass, so several keys may share one moment: {at 5}a{at 5}b is accepted, but
      // {at 4} after them is not.
      if (seconds < lastAtSeconds_) {
        fail("time '" + shownExcerpt(value) + "' is before the time of the key before");
      }
      pendingAtSeconds_ = lastAtSeconds_ = seconds;
    } else if (equalsIgnoringCase(name, Directive::clock)) {
      setOnce(keys_.settings.clockSeconds, secondsOf("clock", value, inside, kSecondsPerDay),
              inside);
      // secondsOf() lets its upper bound through, but a time of day must stay below it.
      if (*keys_.settings.clockSeconds >= kSecondsPerDay) {
        fail("'{" + shownExcerpt(inside) + "}' is not a time of day (below 86400 seconds)");
      }
    } else if (equalsIgnoringCase(name, Directive::until)) {
      setOnce(keys_.settings.untilSeconds, secondsOf("until", value, inside, kLongestScriptSeconds),
              inside);
    } else if (equalsIgnoringCase(name, Directive::puzzles)) {
      if (value.empty()) {
        fail("'{" + shownExcerpt(inside) + "}' needs a file or a name");
      }
      // A name with blanks at its ends comes in double quotes, which are not part of it.
      const bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
      // Just one pair of quotes comes off, so a name that has its own quotes survives inside a
      // second pair. A lone quote is kept as it is.
      setOnce(keys_.settings.puzzles,
              std::string(quoted ? value.substr(1, value.size() - 2) : value), inside);
    } else if (equalsIgnoringCase(name, Directive::puzzlesContent)) {
      if (value.empty()) {
        fail("'{" + shownExcerpt(inside) + "}' needs the list's digest");
      }
      setOnce(keys_.settings.puzzlesContent, std::string(value), inside);
    } else if (equalsIgnoringCase(name, Directive::challenge)) {
      if (value.empty()) {
        fail("'{" + shownExcerpt(inside) + "}' needs a code");
      }
      setOnce(keys_.settings.challengeCode, std::string(value), inside);
      // Runs after the setting is stored, because it looks for both settings being present.
      opensOnce(inside);
    } else if (equalsIgnoringCase(name, Directive::daily)) {
      const std::optional<std::int64_t> dayNumber = parseIsoDate(value);
      if (!dayNumber) {
        fail("'{" + shownExcerpt(inside) + "}' needs a date (YYYY-MM-DD)");
      }
      setOnce(keys_.settings.dailyDayNumber, *dayNumber, inside);
      opensOnce(inside);
    } else if (equalsIgnoringCase(name, Directive::code) ||
               equalsIgnoringCase(name, Directive::scan)) {
      const bool scan = equalsIgnoringCase(name, Directive::scan);
      // Code 0 is refused for a character because a first byte of 0 marks an extended key; scan
      // code 0 is allowed.
      const int code = codeOf(value, inside, scan ? 0 : 1);
      const char byte = static_cast<char>(code);
      if (scan) {
        type(keys::extended(byte), bytes);
      } else {
        type(std::string_view(&byte, 1), bytes);
      }
      // type() has already moved past the directive; going on to skip() below would pass over the
      // text after it.
      return;
    } else if (const std::optional<NamedKey> named = keyScriptKeyNamed(words)) {
      // The lookup was given all the words, not just the first.
      type(keyFor(*named), bytes);
      return;
    } else {
      fail("unknown key name '{" + shownExcerpt(inside) + "}'");
    }
    // Reached by the directives that press no key.
    skip(bytes);
  }

  template <typename Value>
  void setOnce(std::optional<Value>& setting, Value value, std::string_view inside) {
    // The caller has parsed the value by now, so a malformed repeat is reported as malformed, not
    // as a repeat.
    if (setting) {
      fail("'{" + shownExcerpt(inside) + "}' comes a second time");
    }
    setting = std::move(value);
  }

  // A game opens with a challenge or with today's puzzle, not with both.
  void opensOnce(std::string_view inside) {
    if (keys_.settings.challengeCode && keys_.settings.dailyDayNumber) {
      fail("'{" + shownExcerpt(inside) +
           "}': a script opens with a challenge or today's puzzle, not both");
    }
  }

  int codeOf(std::string_view value, std::string_view inside, int smallest) {
    int code = -1;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), code);
    // Comparing the end refuses trailing text such as "65x"; an overflowing number comes back as
    // an error.
    if (error != std::errc{} || end != value.data() + value.size() || code < smallest ||
        code > 255) {
      fail("bad code '" + shownExcerpt(value) + "' in '{" + shownExcerpt(inside) +
           "}': expected a whole number from " + std::to_string(smallest) + " to 255");
    }
    return code;
  }

  // A number of seconds, 0 up to `longest`; `what` names it in messages.
  double secondsOf(std::string_view what, std::string_view value, std::string_view inside,
                   double longest) {
    if (value.empty()) {
      fail("'{" + shownExcerpt(inside) + "}' needs a number of seconds");
    }
    double seconds = 0;
    // The fixed format takes no exponent: reading "1e3" stops at the 'e' and fails the test for a
    // whole read.
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds,
                                              std::chars_format::fixed);
    // The sign is checked by itself because "-0" would pass the test for numbers below 0. The
    // empty value was refused above, so front() is valid.
    const bool readWhole = end == value.data() + value.size() && value.front() != '-';
    const std::string_view wholeSeconds = value.substr(0, value.find('.'));
    // Out of range can mean too large or too small. A nonzero digit before the point means too
    // large, which the bound below reports; a tiny fraction such as 0.000...1 is refused as a bad
    // number.
    if (readWhole && error == std::errc::result_out_of_range &&
        wholeSeconds.find_first_not_of('0') != std::string_view::npos) {
      // Too many digits for a double: far longer than any bound.
      seconds = std::numeric_limits<double>::infinity();
    } else if (!readWhole || error != std::errc{} || !std::isfinite(seconds) || seconds < 0) {
      fail("bad " + std::string(what) + " '" + shownExcerpt(value) + "' in '{" +
           shownExcerpt(inside) + "}': expected a number of seconds of 0 or more");
    }
    if (seconds > longest) {
      fail(std::string(what) + " '" + shownExcerpt(value) + "' is longer than a day (" +
           longestShown() + ")");
    }
    return seconds;
  }

  // Besides the bound on one pause, holds the sum over the whole script to it: a second {pause
  // 50000} brings the total to 100000 and fails.
  double pauseSecondsOf(std::string_view value, std::string_view inside) {
    const double seconds = secondsOf("pause", value, inside, kLongestScriptSeconds);
    totalPauseSeconds_ += seconds;
    if (totalPauseSeconds_ > kLongestScriptSeconds) {
      fail("the pauses add up to more than a day (" + longestShown() + ")");
    }
    return seconds;
  }

  // A view: the script's text must outlive the parser.
  std::string_view script_;
  // The offset counts bytes and the position characters; skip() moves both together.
  std::size_t offset_ = 0;
  std::size_t position_ = 1;
  // At most one of these two is set at a time; readBraces() refuses the mix.
  std::optional<double> pendingPauseSeconds_;
  std::optional<double> pendingAtSeconds_;
  // Kept after the key is added, unlike the pending time, to check the order of later times.
  double lastAtSeconds_ = 0;
  double totalPauseSeconds_ = 0;
  KeyScript keys_;
};

}  // namespace

// Goes through push_back(), so an empty key anywhere but last throws.
KeyScript::KeyScript(std::initializer_list<ScriptedKey> keys) {
  reserve(keys.size());
  for (const ScriptedKey& key : keys) {
    push_back(key.key, key.pauseSeconds, key.atSeconds);
  }
}

// The index must be below size(); it is not checked.
ScriptedKey KeyScript::operator[](std::size_t index) const {
  const char first = keyBytes_[index * kBytesPerKey];
  const char second = keyBytes_[index * kBytesPerKey + 1];
  std::string key;
  // Checked first because the end pause is stored as 0 and 0, the same bytes as the extended key
  // of scan code 0.
  if (endsWithPause_ && index + 1 == size()) {
    // The pause at the end: no key.
  } else if (first != '\0') {
    key = std::string(1, first);
  } else {
    key = keys::extended(second);
  }
  return {std::move(key), pauseBefore(index), timeOf(index)};
}

namespace {

std::optional<double> secondsAt(const std::vector<std::pair<std::size_t, double>>& byIndex,
                                std::size_t index) {
  // Needs the list in rising order of index, which push_back() ensures by appending. The search
  // may land on a later key: with entries for 2 and 5, asking for 3 finds 5, hence the comparison
  // below.
  const auto found = std::lower_bound(byIndex.begin(), byIndex.end(), index,
                                      [](const std::pair<std::size_t, double>& entry,
                                         std::size_t wanted) { return entry.first < wanted; });
  if (found == byIndex.end() || found->first != index) {
    return std::nullopt;
  }
  return found->second;
}

}  // namespace

std::optional<double> KeyScript::pauseBefore(std::size_t index) const {
  return secondsAt(pauses_, index);
}

std::optional<double> KeyScript::timeOf(std::size_t index) const {
  return secondsAt(times_, index);
}

void KeyScript::push_back(std::string_view key, std::optional<double> pauseSeconds,
                          std::optional<double> atSeconds) {
  const bool character = key.size() == 1 && key[0] != '\0';
  const bool extended = keys::isExtended(key);
  // Checked before anything is stored, so a refused key leaves the script unchanged. Nothing may
  // follow the end pause.
  if ((!character && !extended && !key.empty()) || endsWithPause_) {
    throw std::invalid_argument("not a key of a key script");
  }
  if (pauseSeconds) {
    // size() is the index this key is about to get, so the pause and the time are recorded before
    // its bytes are added.
    pauses_.emplace_back(size(), *pauseSeconds);
  }
  if (atSeconds) {
    times_.emplace_back(size(), *atSeconds);
  }
  endsWithPause_ = key.empty();
  // Both bytes are added for every key, even the empty one, since size() and the lookups count in
  // pairs: 'A' becomes 'A' and 0, scan code 59 becomes 0 and 59.
  keyBytes_.push_back(character ? key[0] : '\0');
  keyBytes_.push_back(extended ? key[1] : '\0');
}

KeyScript parseKeyScript(std::string_view script) {
  return KeyScriptParser(script).parse();
}

}  // namespace grelvin
