#include "platform/headless/key_script.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/codepage437.h"
#include "platform/keys.h"

namespace grelvin {
namespace {

struct NamedKey {
  std::string_view name;
  const std::string& key;
};

const std::array<NamedKey, 9> kNamedKeys{{
    {"Enter", keys::kEnter},
    {"Space", keys::kSpace},
    {"Esc", keys::kEscape},
    {"Backspace", keys::kBackspace},
    {"Tab", keys::kTab},
    {"Up", keys::kUp},
    {"Down", keys::kDown},
    {"Left", keys::kLeft},
    {"Right", keys::kRight},
}};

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

bool isContinuationByte(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// The length of the UTF-8 sequence a lead byte starts; 0 for a byte that cannot start one.
std::size_t utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) {
    return 1;
  }
  if ((lead & 0xE0) == 0xC0) {
    return 2;
  }
  if ((lead & 0xF0) == 0xE0) {
    return 3;
  }
  if ((lead & 0xF8) == 0xF0) {
    return 4;
  }
  return 0;
}

std::uint32_t decodeUtf8(std::string_view sequence) {
  static constexpr std::array<unsigned char, 5> kLeadMasks{0, 0x7F, 0x1F, 0x0F, 0x07};
  std::uint32_t codePoint = static_cast<unsigned char>(sequence[0]) & kLeadMasks[sequence.size()];
  for (std::size_t i = 1; i < sequence.size(); ++i) {
    codePoint = (codePoint << 6) | (static_cast<unsigned char>(sequence[i]) & 0x3F);
  }
  return codePoint;
}

std::string codePointName(std::uint32_t codePoint) {
  std::array<char, 16> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "U+%04X", static_cast<unsigned>(codePoint));
  return buffer.data();
}

// Script text for a message, control characters written as U+XXXX, so that the message is
// neither cut short at a NUL nor sends escape codes to the terminal.
std::string shownText(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    shown += byte < 0x20 || byte == 0x7F ? codePointName(byte) : std::string(1, c);
  }
  return shown;
}

// Reads a script left to right; positions in messages count characters from 1.
class KeyScriptParser {
 public:
  explicit KeyScriptParser(std::string_view script) : script_(script) {}

  std::vector<ScriptedKey> parse() {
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
      keys_.push_back({"", pendingPauseSeconds_});
    }
    return std::move(keys_);
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw KeyScriptError(what + " at position " + std::to_string(position_));
  }

  void skip(std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) {
      if (!isContinuationByte(static_cast<unsigned char>(script_[offset_ + i]))) {
        ++position_;
      }
    }
    offset_ += bytes;
  }

  void type(std::string key, std::size_t scriptBytes) {
    keys_.push_back({std::move(key), pendingPauseSeconds_});
    pendingPauseSeconds_.reset();
    skip(scriptBytes);
  }

  void readLiteral() {
    const std::size_t length = utf8SequenceLength(static_cast<unsigned char>(script_[offset_]));
    if (length == 0 || offset_ + length > script_.size()) {
      fail("invalid UTF-8");
    }
    const std::string_view sequence = script_.substr(offset_, length);
    for (std::size_t i = 1; i < length; ++i) {
      if (!isContinuationByte(static_cast<unsigned char>(sequence[i]))) {
        fail("invalid UTF-8");
      }
    }
    std::optional<std::string> character = cp437FromUtf8(sequence);
    if (!character) {
      fail("invalid UTF-8");
    }
    if (character->size() != 1) {
      const std::uint32_t codePoint = decodeUtf8(sequence);
      std::string shown;
      if (codePoint >= 0x20 && codePoint != 0x7F) {
        shown.append("'").append(sequence).append("' ");
      }
      fail("character " + shown + "(" + codePointName(codePoint) + ") has no code page 437 form");
    }
    type(std::move(*character), length);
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
    for (const NamedKey& named : kNamedKeys) {
      if (equalsIgnoringCase(words, named.name)) {
        type(named.key, bytes);
        return;
      }
    }
    fail("unknown key name '{" + shownText(inside) + "}'");
  }

  double pauseSecondsOf(std::string_view value, std::string_view inside) const {
    if (value.empty()) {
      fail("'{" + shownText(inside) + "}' needs a number of seconds");
    }
    double seconds = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds,
                                              std::chars_format::fixed);
    if (error != std::errc{} || end != value.data() + value.size() || !std::isfinite(seconds) ||
        seconds < 0 || value.front() == '-') {
      fail("bad pause '" + shownText(value) + "' in '{" + shownText(inside) +
           "}': expected a number of seconds of 0 or more");
    }
    return seconds;
  }

  std::string_view script_;
  std::size_t offset_ = 0;
  std::size_t position_ = 1;
  std::optional<double> pendingPauseSeconds_;
  std::vector<ScriptedKey> keys_;
};

}  // namespace

std::vector<ScriptedKey> parseKeyScript(std::string_view script) {
  return KeyScriptParser(script).parse();
}

}  // namespace grelvin
