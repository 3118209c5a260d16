#pragma once

#include <cstddef>
#include <cstdint>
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

// One key of a headless key script. Without a time the key is pressed when the game next reads
// the keyboard with an empty buffer; with a pause, `pauseSeconds` virtual seconds after the
// previous key was read (or after the start); with a time, when the virtual clock reaches
// `atSeconds`, whatever the game is doing (a saved session's keys have times).
struct ScriptedKey {
  ScriptedKey(std::string key = {}, std::optional<double> pauseSeconds = std::nullopt,
              std::optional<double> atSeconds = std::nullopt)
      : key(std::move(key)), pauseSeconds(pauseSeconds), atSeconds(atSeconds) {}

  // One code page 437 character, or code 0 and a scan code. Empty for a pause at the end of the
  // script: nothing is pressed, but the run does not end before that pause is over.
  std::string key;
  std::optional<double> pauseSeconds;
  std::optional<double> atSeconds;
  friend bool operator==(const ScriptedKey&, const ScriptedKey&) = default;
};

// What a script says about the run besides its keys (a saved session says all of them): the
// time of day at the start, the virtual time at which the run ends, the one-player puzzle list,
// the game it opens with (a challenge's code as written, or today's puzzle on a date, as a day
// number; never both). The command line's own options win over them.
struct KeyScriptSettings {
  std::optional<double> clockSeconds = {};
  std::optional<double> untilSeconds = {};
  std::optional<std::string> puzzles = {};
  // What the list held when the session was saved (puzzleListDigest); nullopt for older ones.
  std::optional<std::string> puzzlesContent = {};
  std::optional<std::string> challengeCode = {};
  std::optional<std::int64_t> dailyDayNumber = {};
  friend bool operator==(const KeyScriptSettings&, const KeyScriptSettings&) = default;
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
  std::optional<double> timeOf(std::size_t index) const;
  // Whether the key is pressed only when the game reads an empty buffer.
  bool untimed(std::size_t index) const { return !pauseBefore(index) && !timeOf(index); }

  // Adds a key: one character other than code 0, code 0 and a scan code, or, last, empty for
  // the pause at the end. Throws std::invalid_argument for anything else.
  void push_back(std::string_view key, std::optional<double> pauseSeconds,
                 std::optional<double> atSeconds = std::nullopt);
  void reserve(std::size_t keyCount) { keyBytes_.reserve(keyCount * kBytesPerKey); }

  KeyScriptSettings settings;

  friend bool operator==(const KeyScript&, const KeyScript&) = default;

 private:
  static constexpr std::size_t kBytesPerKey = 2;
  // Each key as two bytes: the character and 0, or 0 and the scan code.
  std::string keyBytes_;
  // Whether the last key is the pause at the end (stored as 0 and 0).
  bool endsWithPause_ = false;
  // The keys that have a pause, and those that have a time: their index and the seconds, by
  // index.
  std::vector<std::pair<std::size_t, double>> pauses_;
  std::vector<std::pair<std::size_t, double>> times_;
};

// A key script that cannot be read; the message says what is wrong and where.
class KeyScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a UTF-8 key script: literal characters are typed as themselves (mapped to code page 437);
// {Enter} {Space} {Esc} {Backspace} {Tab} {Up} {Down} {Left} {Right}, the other names of
// keyNames() in platform/keys.h, {code N} (the character of code N, 1 to 255) and {scan N} (the
// extended key of scan code N, 0 to 255) name keys; {{ is a literal {, a lone } is itself; {pause
// S} waits S seconds (fractions allowed, 0 or more) before the next key, and pauses in a row add
// up; {at S} presses the next key S seconds after the start (never earlier than the key before).
// {clock S}, {until S}, {puzzles NAME}, {puzzles-content DIGEST}, {challenge CODE} and {daily
// YYYY-MM-DD} set
// KeyScriptSettings, each once (a challenge or a day, not both; a code is read when the game
// opens with it). Names are read in any
// case ({enter}). Line breaks are skipped, so a script may be laid out over lines. No pause, not
// all the pauses together, no time and no end may be longer than kLongestScriptSeconds. Throws
// KeyScriptError naming the fault and its position (in characters, from 1); the message quotes at
// most a short excerpt of the script, with characters that do not print named.
KeyScript parseKeyScript(std::string_view script);

}  // namespace grelvin
