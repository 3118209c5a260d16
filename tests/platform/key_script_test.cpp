/*
 * Feeds scripts to parseKeyScript and compares the result, or the error it throws, with tables of
 * cases. A script turns into a list of keys, each with an optional pause or time, and into
 * settings for the run as a whole. Both come out of the same parse: braces hold key names, pauses,
 * times and settings, and other characters stand for themselves. Each table has its own case type
 * and fixture, so that a failing case is reported by name.
 */
#include "platform/headless/key_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.h"

namespace grelvin {
namespace {

// In the expected keys the second value is the pause before the key and the third its time in the
// run. An entry with an empty key at the end carries a pause or time that no key follows.
struct ParseCase {
  const char* name;
  std::string script;
  KeyScript keys;
};

class KeyScriptParses : public ::testing::TestWithParam<ParseCase> {};

// Settings may stand before, between or after keys and add no key themselves, so the list holds
// only a. Their names are read in any case, and blanks around a value are dropped while the one
// inside my list.txt stays.
TEST(KeyScriptSettings, AreReadOnceAnywhereInTheScript) {
  const KeyScript script = parseKeyScript("{clock 3600.25}a{ puzzles  my list.txt }{UNTIL 9.5}");
  EXPECT_EQ(script.settings, (KeyScriptSettings{3600.25, 9.5, "my list.txt"}));
  ASSERT_EQ(script.size(), 1U);
  EXPECT_EQ(script[0], ScriptedKey("a"));
  // A script without settings leaves them all at their defaults.
  EXPECT_EQ(parseKeyScript("a").settings, KeyScriptSettings{});
}

// Here only the settings are compared; keys in the script, like the a in the last case, are
// ignored.
struct SettingsCase {
  const char* name;
  std::string script;
  KeyScriptSettings settings;
};

class KeyScriptSays : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(KeyScriptSays, WhatTheRunOpensWith) {
  EXPECT_EQ(parseKeyScript(GetParam().script).settings, GetParam().settings) << GetParam().script;
}

// A date becomes a count of days from 1970-01-01, which is day 0 itself; earlier dates are
// negative, down to -719162 for the first day of year 1. 2026-12-21 is 20454 days to the start of
// its year plus 354, so 20808. A damaged challenge code passes through unchanged, since parsing
// asks only that there is one.
INSTANTIATE_TEST_SUITE_P(
    Scripts, KeyScriptSays,
    ::testing::Values(
        SettingsCase{"Challenge",
                     "{challenge 19B5554AHSA42Z6SQ3NV6QDPC9GG86CRWYTVG}",
                     {.challengeCode = "19B5554AHSA42Z6SQ3NV6QDPC9GG86CRWYTVG"}},
        // The code is read as the game opens with it: a damaged one is said there.
        SettingsCase{"DamagedChallengeInAnyCase", "{ CHALLENGE  1zz }", {.challengeCode = "1zz"}},
        SettingsCase{"Daily", "{daily 2026-12-21}", {.dailyDayNumber = 20808}},
        SettingsCase{"DailyOnTheFirstDay", "{Daily 0001-01-01}", {.dailyDayNumber = -719162}},
        SettingsCase{
            "DailyWithTheOthers",
            "{puzzles children}{clock 5}a{daily 1970-01-01}{until 9}",
            {.clockSeconds = 5, .untilSeconds = 9, .puzzles = "children", .dailyDayNumber = 0}}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) {
      return std::string(info.param.name);
    });

TEST_P(KeyScriptParses, IntoKeys) {
  EXPECT_EQ(parseKeyScript(GetParam().script), GetParam().keys) << GetParam().script;
}

// A pause belongs to the key after it, and pauses in a row add up: 0.25 and 1.5 give b a pause of
// 1.75. A doubled opening brace is one literal brace, and a closing brace on its own stands for
// itself. Line ends are skipped, so a script can be spread over lines. UTF-8 text becomes single
// code page 437 bytes. The limit of a day is inclusive, for one pause as for the sum: 43200 +
// 43200 is just accepted. Two keys may share a time.
INSTANTIATE_TEST_SUITE_P(
    Scripts, KeyScriptParses,
    ::testing::Values(
        ParseCase{"Empty", "", {}},
        ParseCase{"Characters", "ab1", {{"a", {}}, {"b", {}}, {"1", {}}}},
        ParseCase{"NamedKeys",
                  "{Enter}{Space}{Esc}{Backspace}{Tab}",
                  {{"\r", {}}, {" ", {}}, {"\x1b", {}}, {"\b", {}}, {"\t", {}}}},
        ParseCase{"ArrowKeys",
                  "{Up}{Down}{Left}{Right}",
                  {{keys::kUp, {}}, {keys::kDown, {}}, {keys::kLeft, {}}, {keys::kRight, {}}}},
        ParseCase{"NamesInAnyCaseAndBlanks",
                  "{enter}{UP}{ Down }",
                  {{"\r", {}}, {keys::kUp, {}}, {keys::kDown, {}}}},
        ParseCase{"DoubledBrace", "{{x}", {{"{", {}}, {"x", {}}, {"}", {}}}},
        ParseCase{"Pause", "{pause 2}a", {{"a", 2.0}}},
        ParseCase{"PausesAddUp", "a{pause 0.25}{Pause 1.5}b", {{"a", {}}, {"b", 1.75}}},
        ParseCase{"ZeroAndFractionPauses", "{pause 0}a{pause .5}b", {{"a", 0.0}, {"b", 0.5}}},
        ParseCase{"TrailingPause", "a{pause 3}", {{"a", {}}, {"", 3.0}}},
        ParseCase{"LineEndsIgnored", "a\nb\r\n", {{"a", {}}, {"b", {}}}},
        ParseCase{"Utf8ToCodePage437", "\xC3\xA9\xE2\x96\x88", {{"\x82", {}}, {"\xDB", {}}}},
        ParseCase{"PauseOfADay", "{pause 86400}a", {{"a", 86400.0}}},
        ParseCase{
            "PausesAddingUpToADay", "{pause 43200}a{pause 43200}", {{"a", 43200.0}, {"", 43200.0}}},
        ParseCase{"OtherNamedKeys",
                  "{Home}{end}{pageDown}{F1}{F10}{F12}",
                  {{keyFor(NamedKey::Home), {}},
                   {keyFor(NamedKey::End), {}},
                   {keyFor(NamedKey::PageDown), {}},
                   {keyFor(NamedKey::F1), {}},
                   {keyFor(NamedKey::F10), {}},
                   {keyFor(NamedKey::F12), {}}}},
        ParseCase{
            "KeysByCode",
            "{code 1}{code 255}{scan 0}{scan 134}",
            {{"\x01", {}}, {"\xFF", {}}, {keys::extended('\0'), {}}, {keyFor(NamedKey::F12), {}}}},
        ParseCase{"KeysAtTimes",
                  "{at 1.5}a{at 1.5}b{at 86400}",
                  {{"a", {}, 1.5}, {"b", {}, 1.5}, {"", {}, 86400.0}}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// The message may be just a part of the one thrown, so a case can leave out the position or a long
// ending.
struct ErrorCase {
  const char* name;
  std::string script;
  std::string message;
};

class KeyScriptRefuses : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(KeyScriptRefuses, WithMessageNamingTheFault) {
  SCOPED_TRACE(GetParam().message);
  try {
    parseKeyScript(GetParam().script);
    // Reached only when nothing was thrown; a script that is taken must fail the test instead of
    // passing unnoticed.
    FAIL() << "accepted " << GetParam().script;
  } catch (const KeyScriptError& error) {
    // The substring check prints both texts when it fails, which a bare comparison by find would
    // not.
    EXPECT_PRED_FORMAT2(::testing::IsSubstring, GetParam().message, error.what());
  }
}

// Positions count characters from 1, not bytes: the euro sign after a two-byte letter is at
// position 2. In the script with two pauses of 50000, a takes 1, the first pause 2 to 14 and b 15,
// so the pause that passes the limit is at 16. Quoted text is cut to 32 characters, and control
// characters and invalid bytes appear by their code, so a message stays short and printable. Times
// may repeat but not go back, and a key takes a pause or a time, not both.
INSTANTIATE_TEST_SUITE_P(
    Scripts, KeyScriptRefuses,
    ::testing::Values(
        ErrorCase{"UnknownKeyName", "ab{Foo}", "unknown key name '{Foo}' at position 3"},
        ErrorCase{"EmptyKeyName", "{}", "unknown key name '{}' at position 1"},
        ErrorCase{"UnclosedBrace", "x{Enter", "unclosed '{' at position 2"},
        ErrorCase{"PauseWithoutSeconds", "{pause}",
                  "'{pause}' needs a number of seconds at position 1"},
        ErrorCase{"NegativePause", "{pause -1}a", "bad pause '-1'"},
        ErrorCase{"PauseWithUnit", "{pause 1s}a", "bad pause '1s'"},
        ErrorCase{"PauseWithExponent", "{pause 1e3}a", "bad pause '1e3'"},
        ErrorCase{"InfinitePause", "{pause inf}", "bad pause 'inf'"},
        ErrorCase{"NoCodePage437Form", "\xC3\xA9\xE2\x82\xAC",
                  "character '\xE2\x82\xAC' (U+20AC) has no code page 437 "
                  "form at position 2"},
        ErrorCase{"ControlCharacter", "a\x01",
                  "character (U+0001) has no code page 437 form at position 2"},
        ErrorCase{"InvalidUtf8", "a\xFF", "invalid UTF-8 at position 2"},
        ErrorCase{"C1Control", "a\xC2\x85",
                  "character (U+0085) has no code page 437 form at position 2"},
        ErrorCase{"DirectionOverride", "\xE2\x80\xAE",
                  "character (U+202E) has no code page 437 form at position 1"},
        ErrorCase{"NonPrintingInAKeyName", "{\x1b[2J\xC2\x9B\xFF}",
                  "unknown key name '{<U+001B>[2J<U+009B><0xFF>}'"},
        ErrorCase{"LongKeyNameQuotedShort", "{" + std::string(100000, 'x') + "}",
                  "unknown key name '{" + std::string(32, 'x') + "...}' at position 1"},
        ErrorCase{"PauseLongerThanADay", "{pause 86400.001}a",
                  "pause '86400.001' is longer than a day (86400 seconds) at "
                  "position 1"},
        ErrorCase{"HugePauseQuotedShort", "{pause 1" + std::string(400, '0') + "}a",
                  "pause '1" + std::string(31, '0') + "...' is longer than a day"},
        ErrorCase{"PauseWithTooManyDigits", "{pause 0." + std::string(400, '0') + "1}a",
                  "bad pause '0.000"},
        ErrorCase{"PausesAddingUpPastADay", "a{pause 50000}b{pause 50000}c",
                  "the pauses add up to more than a day (86400 seconds) at "
                  "position 16"},
        ErrorCase{"PausesAddingUpPastADayAtTheEnd", "{pause 86400}{pause 0.5}",
                  "the pauses add up to more than a day"},
        ErrorCase{"TimeGoingBack", "{at 2}a{at 1}b",
                  "time '1' is before the time of the key before"},
        ErrorCase{"TimeAndPause", "{pause 1}{at 2}a", "a key has two times, or a time and a pause"},
        ErrorCase{"TimeThenPause", "{at 2}{pause 1}a", "a key has a time and a pause"},
        ErrorCase{"TimeLongerThanADay", "{at 86400.5}a", "time '86400.5' is longer than a day"},
        ErrorCase{"ClockTwice", "{clock 1}{clock 2}", "'{clock 2}' comes a second time"},
        ErrorCase{"ClockOfADay", "{clock 86400}", "is not a time of day"},
        ErrorCase{"UntilWithoutSeconds", "{until}", "'{until}' needs a number of seconds"},
        ErrorCase{"PuzzlesWithoutName", "{puzzles }", "'{puzzles }' needs a file or a name"},
        ErrorCase{"ChallengeWithoutCode", "{challenge }", "'{challenge }' needs a code"},
        ErrorCase{"ChallengeTwice", "{challenge 1A}{challenge 1A}",
                  "'{challenge 1A}' comes a second time at position 15"},
        ErrorCase{"DailyWithoutDate", "{daily}", "'{daily}' needs a date (YYYY-MM-DD)"},
        ErrorCase{"DailyNotADay", "{daily 2026-02-29}", "'{daily 2026-02-29}' needs a date"},
        ErrorCase{"DailyOfYearZero", "{daily 0000-01-01}", "needs a date"},
        ErrorCase{"DailyWithATime", "{daily 2026-01-01T12:00}", "needs a date"},
        ErrorCase{"DailyTwice", "{daily 2026-01-01}{daily 2026-01-01}", "comes a second time"},
        ErrorCase{"ChallengeAndDaily", "{challenge 1A}x{daily 2026-01-01}",
                  "'{daily 2026-01-01}': a script opens with a challenge or today's puzzle, "
                  "not both at position 16"},
        ErrorCase{"CodeZero", "{code 0}",
                  "bad code '0' in '{code 0}': expected a whole number from 1"},
        ErrorCase{"ScanPastAByte", "{scan 256}", "bad code '256'"}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace grelvin
