#include "platform/headless/key_script.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "platform/codepage437.h"
#include "platform/keys.h"
#include "platform/shown_text.h"
#include "platform/utf8.h"

namespace grelvin {
namespace {

constexpr std::string_view kPauseName = "pause";

char lowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lowerAscii(a[i]) != lowerAscii(b[i])) {
      return false;
    }
  }
  return true;
}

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
  return std::to_string(static_cast<long>(kLongestScriptSeconds)) + " seconds";
}

// Reads a script left to right; positions in messages count characters from 1.
class KeyScriptParser {
 public:
  explicit KeyScriptParser(std::string_view script) : script_(script) {
    // Every key takes at least one byte of the script: room for all of them at once.
    keys_.reserve(script.size());
  }

  KeyScript parse() {
    while (offset_ < script_.size()) {
      const char c = script_[offset_];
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
    if (pendingPauseSeconds_) {
      // A pause with no key after it holds back the end of the run.
      keys_.push_back("", pendingPauseSeconds_);
    }
    return std::move(keys_);
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw KeyScriptError(what + " at position " + std::to_string(position_));
  }

  // Moves past well-formed text, counting its characters.
  void skip(std::size_t bytes) {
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

  void type(std::string_view key, std::size_t scriptBytes) {
    keys_.push_back(key, pendingPauseSeconds_);
    pendingPauseSeconds_.reset();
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
      if (!isNonPrinting(*next.character)) {
        shown.append("'").append(sequence).append("' ");
      }
      fail("character " + shown + "(" + codePointName(*next.character) +
           ") has no code page 437 form");
    }
    const char byte = static_cast<char>(*character);
    type(std::string_view(&byte, 1), next.byteCount);
  }

  void readBraces() {
    const std::size_t close = script_.find('}', offset_);
    if (close == std::string_view::npos) {
      fail("unclosed '{'");
    }
    const std::string_view inside = script_.substr(offset_ + 1, close - offset_ - 1);
    const std::size_t bytes = close - offset_ + 1;
    const std::string_view words = trimBlanks(inside);
    const std::string_view name = words.substr(0, words.find_first_of(" \t"));
    if (equalsIgnoringCase(name, kPauseName)) {
      const double seconds = pauseSecondsOf(trimBlanks(words.substr(name.size())), inside);
      pendingPauseSeconds_ = pendingPauseSeconds_.value_or(0.0) + seconds;
      skip(bytes);
      return;
    }
    if (const std::optional<NamedKey> named = keyScriptKeyNamed(words)) {
      type(keyFor(*named), bytes);
      return;
    }
    fail("unknown key name '{" + shownExcerpt(inside) + "}'");
  }

  double pauseSecondsOf(std::string_view value, std::string_view inside) {
    if (value.empty()) {
      fail("'{" + shownExcerpt(inside) + "}' needs a number of seconds");
    }
    double seconds = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds,
                                              std::chars_format::fixed);
    const bool readWhole = end == value.data() + value.size() && value.front() != '-';
    const std::string_view wholeSeconds = value.substr(0, value.find('.'));
    if (readWhole && error == std::errc::result_out_of_range &&
        wholeSeconds.find_first_not_of('0') != std::string_view::npos) {
      // Too many digits for a double: far longer than any bound.
      seconds = std::numeric_limits<double>::infinity();
    } else if (!readWhole || error != std::errc{} || !std::isfinite(seconds) || seconds < 0) {
      fail("bad pause '" + shownExcerpt(value) + "' in '{" + shownExcerpt(inside) +
           "}': expected a number of seconds of 0 or more");
    }
    if (seconds > kLongestScriptSeconds) {
      fail("pause '" + shownExcerpt(value) + "' is longer than a day (" + longestShown() + ")");
    }
    totalPauseSeconds_ += seconds;
    if (totalPauseSeconds_ > kLongestScriptSeconds) {
      fail("the pauses add up to more than a day (" + longestShown() + ")");
    }
    return seconds;
  }

  std::string_view script_;
  std::size_t offset_ = 0;
  std::size_t position_ = 1;
  std::optional<double> pendingPauseSeconds_;
  double totalPauseSeconds_ = 0;
  KeyScript keys_;
};

}  // namespace

KeyScript::KeyScript(std::initializer_list<ScriptedKey> keys) {
  reserve(keys.size());
  for (const ScriptedKey& key : keys) {
    push_back(key.key, key.pauseSeconds);
  }
}

ScriptedKey KeyScript::operator[](std::size_t index) const {
  const char first = keyBytes_[index * kBytesPerKey];
  const char second = keyBytes_[index * kBytesPerKey + 1];
  std::string key;
  if (first != '\0') {
    key = std::string(1, first);
  } else if (second != '\0') {
    key = keys::extended(second);
  }
  return {std::move(key), pauseBefore(index)};
}

std::optional<double> KeyScript::pauseBefore(std::size_t index) const {
  const auto found = std::lower_bound(pauses_.begin(), pauses_.end(), index,
                                      [](const std::pair<std::size_t, double>& pause,
                                         std::size_t wanted) { return pause.first < wanted; });
  if (found == pauses_.end() || found->first != index) {
    return std::nullopt;
  }
  return found->second;
}

void KeyScript::push_back(std::string_view key, std::optional<double> pauseSeconds) {
  const bool character = key.size() == 1 && key[0] != '\0';
  const bool extended = keys::isExtended(key) && key[1] != '\0';
  if (!character && !extended && !key.empty()) {
    throw std::invalid_argument("not a key of a key script");
  }
  if (pauseSeconds) {
    pauses_.emplace_back(size(), *pauseSeconds);
  }
  keyBytes_.push_back(character ? key[0] : '\0');
  keyBytes_.push_back(extended ? key[1] : '\0');
}

KeyScript parseKeyScript(std::string_view script) {
  return KeyScriptParser(script).parse();
}

}  // namespace grelvin
