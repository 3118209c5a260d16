#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace grelvin {

// No real script needs more virtual time than a day. The bound keeps a scripted run finite and
// the virtual clock's steps exact: the longest pause, the pauses of a script together and
// --until are held to it.
inline constexpr double kLongestScriptSeconds = 24.0 * 60 * 60;

// One key of a headless key script. Without a pause the key is pressed when the game next reads
// the keyboard with an empty buffer; with one, `pauseSeconds` virtual seconds after the previous
// key was read (or after the start).
struct ScriptedKey {
  // One code page 437 character, or code 0 and a scan code. Empty for a pause at the end of the
  // script: nothing is pressed, but the run does not end before that pause is over.
  std::string key;
  std::optional<double> pauseSeconds;
  friend bool operator==(const ScriptedKey&, const ScriptedKey&) = default;
};

// The keys of a script in the order they are pressed, kept compact so that a long script costs
// little more than its text: two bytes a key, and the pauses on their own (most keys have none).
class KeyScript {
 public:
  KeyScript() = default;
  KeyScript(std::initializer_list<ScriptedKey> keys);

  std::size_t size() const { return keyBytes_.size() / kBytesPerKey; }
  bool empty() const { return keyBytes_.empty(); }
  ScriptedKey operator[](std::size_t index) const;
  std::optional<double> pauseBefore(std::size_t index) const;

  // Adds a key: one character other than code 0, code 0 and a scan code, or empty for the pause
  // at the end. Throws std::invalid_argument for anything else.
  void push_back(std::string_view key, std::optional<double> pauseSeconds);
  void reserve(std::size_t keyCount) { keyBytes_.reserve(keyCount * kBytesPerKey); }

  friend bool operator==(const KeyScript&, const KeyScript&) = default;

 private:
  static constexpr std::size_t kBytesPerKey = 2;
  // Each key as two bytes: the character and 0, or 0 and the scan code; 0 and 0 is the pause
  // at the end.
  std::string keyBytes_;
  // The keys that have a pause: their index and the pause, by index.
  std::vector<std::pair<std::size_t, double>> pauses_;
};

// A key script that cannot be read; the message says what is wrong and where.
class KeyScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a UTF-8 key script: literal characters are typed as themselves (mapped to code page 437);
// {Enter} {Space} {Esc} {Backspace} {Tab} {Up} {Down} {Left} {Right} name keys (the names of
// keyNames() in platform/keys.h that key scripts take); {{ is a literal
// {, a lone } is itself; {pause S} waits S seconds (fractions allowed, 0 or more) before the next
// key, and pauses in a row add up. Names are read in any case ({enter}). Line breaks are skipped,
// so a script may be laid out over lines. No pause, and not all the pauses together, may last
// longer than kLongestScriptSeconds. Throws KeyScriptError naming the fault and its position (in
// characters, from 1); the message quotes at most a short excerpt of the script, with characters
// that do not print named.
KeyScript parseKeyScript(std::string_view script);

}  // namespace grelvin
