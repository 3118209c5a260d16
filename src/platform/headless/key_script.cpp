#include "platform/headless/key_script.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/codepage437.h"
#include "platform/keys.h"
#include "platform/utf8.h"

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
    for (std::string_view skipped = script_.substr(offset_, bytes); !skipped.empty();
         skipped.remove_prefix(decodeUtf8(skipped).byteCount)) {
      ++position_;
    }
    offset_ += bytes;
  }

  void type(std::string key, std::size_t scriptBytes) {
    keys_.push_back({std::move(key), pendingPauseSeconds_});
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
      if (*next.character >= 0x20 && *next.character != 0x7F) {
        shown.append("'").append(sequence).append("' ");
      }
      fail("character " + shown + "(" + codePointName(*next.character) +
           ") has no code page 437 form");
    }
    type(std::string(1, static_cast<char>(*character)), next.byteCount);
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
