#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace grelvin {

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

// A key script that cannot be read; the message says what is wrong and where.
class KeyScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a UTF-8 key script: literal characters are typed as themselves (mapped to code page 437);
// {Enter} {Space} {Esc} {Backspace} {Tab} {Up} {Down} {Left} {Right} name keys; {{ is a literal
// {, a lone } is itself; {pause S} waits S seconds (fractions allowed, 0 or more) before the next
// key, and pauses in a row add up. Names are read in any case ({enter}). Line breaks are skipped,
// so a script may be laid out over lines. Throws KeyScriptError naming the fault and its position
// (in characters, from 1).
std::vector<ScriptedKey> parseKeyScript(std::string_view script);

}  // namespace grelvin
