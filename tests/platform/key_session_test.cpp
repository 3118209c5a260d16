// A saved session reads back as the keys it saved, each at its time, with its settings.

#include "platform/key_session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/calendar.h"
#include "platform/headless/key_script.h"
#include "platform/keys.h"

namespace grelvin {
namespace {

// For sessions that can be written: script() leaves why empty on success and puts the reason there
// when it refuses.
std::string scriptOf(const KeySession& session) {
  std::string why;
  std::string script = session.script(why);
  EXPECT_EQ(why, "");
  return script;
}

// Saves 511 keys, 255 plain codes and 256 extended ones, and compares the times for exact
// equality, so the script must keep every bit of each double.
TEST(KeySession, EveryKeyReadsBackAtItsTime) {
  std::vector<std::string> keys;
  for (int code = 1; code <= 255; ++code) {
    keys.emplace_back(1, static_cast<char>(code));
  }
  for (int scanCode = 0; scanCode <= 255; ++scanCode) {
    keys.push_back(keys::extended(static_cast<char>(scanCode)));
  }
  KeySession session;
  session.started(43199.123456789);
  std::vector<double> times;
  double seconds = 0;
  for (const std::string& key : keys) {
    // Times as a real clock gives them: no short decimal form.
    seconds += 0.1 / 3.0;
    // One step down from the running sum, so that even the last bit has to survive the text.
    times.push_back(std::nextafter(seconds, 0.0));
    session.keyArrived(key, times.back());
  }
  session.ended(times.back() + 1);

  const KeyScript read = parseKeyScript(scriptOf(session));
  EXPECT_EQ(read.settings.clockSeconds, 43199.123456789);
  EXPECT_EQ(read.settings.puzzles, std::nullopt);
  ASSERT_EQ(read.size(), keys.size());
  for (std::size_t index = 0; index < keys.size(); ++index) {
    // The empty second argument says that the key carries no pause: it comes back with an absolute
    // time.
    EXPECT_EQ(read[index], ScriptedKey(keys[index], std::nullopt, times[index])) << index;
  }
  ASSERT_TRUE(read.settings.untilSeconds);
  // The written end lies strictly after the moment the session ended, but by less than a
  // microsecond.
  EXPECT_GT(*read.settings.untilSeconds, times.back() + 1);
  EXPECT_LT(*read.settings.untilSeconds, times.back() + 1.000001);
}

// The last key and the end share the time 2.0. The script's end is the next double above it, so
// the key still comes before the end. Without a call to started(), the clock setting is 0.
TEST(KeySession, EndsJustAfterItsLastKeyAndNamesItsPuzzles) {
  KeySession session;
  session.usePuzzles("/home/player/my words.txt", "0123456789abcdef");
  session.keyArrived("a", 2.0);
  session.ended(2.0);
  const KeyScript read = parseKeyScript(scriptOf(session));
  EXPECT_EQ(read.settings.puzzles, "/home/player/my words.txt");
  EXPECT_EQ(read.settings.puzzlesContent, "0123456789abcdef");
  EXPECT_EQ(read.settings.clockSeconds, 0.0);
  EXPECT_EQ(read.settings.untilSeconds, std::nextafter(2.0, 3.0));
}

// A session that ended as it began replays up to that moment, not to none at all.
TEST(KeySession, EndingAtTheStartEndsJustAfterIt) {
  // The end is the smallest double above zero, about 4.9e-324, and must not be rounded to 0 on its
  // way through the text.
  KeySession session;
  session.ended(0);
  const KeyScript read = parseKeyScript(scriptOf(session));
  EXPECT_EQ(read.settings.untilSeconds, std::nextafter(0.0, 1.0));
}

// Blanks at the ends and quotes of the name's own must both survive, even a lone or unclosed quote
// that could be taken for the script's quoting.
TEST(KeySession, AListNameWithBlanksAtItsEndsOrInQuotesReadsBack) {
  for (const std::string name :
       {"words ", " words", "\twords\t", "\"quoted\"", "\"", "a \"b\" c", "\"half"}) {
    KeySession session;
    session.usePuzzles(name);
    session.ended(1.0);
    EXPECT_EQ(parseKeyScript(scriptOf(session)).settings.puzzles, name) << scriptOf(session);
  }
}

// A session can be written without ended(). The day number counts days from the start of 1970; the
// script holds it as a calendar date, which reads back as the same number.
TEST(KeySession, NamesTheGameItOpenedWith) {
  KeySession challenge;
  challenge.openedWithChallenge("19B5554AHSA42Z6SQ3NV6QDPC9GG86CRWYTVG");
  EXPECT_EQ(parseKeyScript(scriptOf(challenge)).settings.challengeCode,
            "19B5554AHSA42Z6SQ3NV6QDPC9GG86CRWYTVG");
  KeySession daily;
  daily.openedWithDaily(20808);
  const KeyScriptSettings read = parseKeyScript(scriptOf(daily)).settings;
  EXPECT_EQ(read.dailyDayNumber, 20808);
  EXPECT_EQ(read.challengeCode, std::nullopt);
  EXPECT_NE(scriptOf(daily).find("{daily 2026-12-21}\n"), std::string::npos);
}

// A closing brace would end the command early, and a line break cannot stand in a name either. The
// last case is half a second over the 86400 of a day. A refusal returns an empty script and gives
// its reason in why.
TEST(KeySession, RefusesWhatAScriptCannotHold) {
  struct Case {
    const char* puzzles;
    double endSeconds;
    const char* why;
  };
  for (const Case& refused : {Case{"a}b", 1, "the puzzle list's name cannot be written"},
                              Case{"line\nbreak", 1, "the puzzle list's name cannot be written"},
                              Case{"", 86400.5, "longer than a key script may (a day)"}}) {
    KeySession session;
    session.usePuzzles(refused.puzzles);
    session.ended(refused.endSeconds);
    std::string why;
    EXPECT_EQ(session.script(why), "");
    EXPECT_NE(why.find(refused.why), std::string::npos) << why;
  }
}

TEST(KeySession, RefusesADateAScriptCannotHold) {
  KeySession session;
  // The first day past the last year that can be written.
  session.openedWithDaily(dayNumberOf({10000, 1, 1}));
  std::string why;
  EXPECT_EQ(session.script(why), "");
  EXPECT_EQ(why, "the date cannot be written in a key script (years 1 to 9999)");
}

// The count of keys is one more than fits at 14 bytes each: a bound of 1400 would give 101 keys,
// or 1414 bytes. Arriving keys past the bound are dropped quietly, and the refusal comes only when
// the script is asked for, so a cut-off session is never written as if it were whole.
TEST(KeySession, StopsTakingKeysAtTheScriptFileBound) {
  KeySession session;
  // "{at 1}{code 1}": 14 bytes a key.
  const std::size_t keyCount = KeySession::kMostScriptBytes / 14 + 1;
  for (std::size_t index = 0; index < keyCount; ++index) {
    session.keyArrived("\x01", 1.0);
  }
  EXPECT_LT(session.keyCount(), keyCount);
  std::string why;
  EXPECT_TRUE(session.script(why).empty());
  EXPECT_EQ(why, "the session has more keys than a key script may hold");
}

TEST(ExactSeconds, IsTheShortestFixedFormThatReadsBack) {
  EXPECT_EQ(exactSeconds(0), "0");
  EXPECT_EQ(exactSeconds(12.5), "12.5");
  EXPECT_EQ(exactSeconds(0.1), "0.1");
  // The double just above 0.1 needs 17 significant digits, 0.10000000000000002; with fewer it
  // would read back as 0.1.
  const double awkward = std::nextafter(0.1, 1.0);
  EXPECT_EQ(std::stod(exactSeconds(awkward)), awkward);
}

}  // namespace
}  // namespace grelvin
