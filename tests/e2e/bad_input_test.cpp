// Bad input through the headless game program: over-long entries at every prompt, characters
// outside plain ASCII, commas and quotes, numbers too large or negative zero, blank entries, an
// over-long category, and a key held down. Each must get its own answer on the screen and
// nothing worse: the program ends with status 0 and the screen shows what the game said.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "flow/game_flow.h"
#include "game/puzzle_state.h"
#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/key_script.h"
#include "platform/program_exit.h"
#include "platform/services.h"
#include "support/run_program.h"
#include "support/services_probe.h"

namespace grelvin {
namespace {

constexpr std::size_t kKept = Services::kMaxEntryLength;

const std::string kTwoPlayer = "{Down}{Space}x";
const std::string kCoffee = "6{Enter}c{Enter}o{Enter}f{Enter}f{Enter}e{Enter}e{Enter}";
const std::string kToCategory = kTwoPlayer + kCoffee + "yes{Enter}";
const std::string kOnePlayer = "{Space}x";

std::string repeated(std::string_view text, int count) {
  std::string result;
  for (int index = 0; index < count; ++index) {
    result += text;
  }
  return result;
}

// The keys of a script, one by one: a {...} group or one UTF-8 character.
std::vector<std::string> scriptTokens(std::string_view script) {
  std::vector<std::string> tokens;
  std::size_t at = 0;
  while (at < script.size()) {
    std::size_t length = 1;
    if (script[at] == '{') {
      length = script.find('}', at) - at + 1;
    } else {
      while (at + length < script.size() &&
             (static_cast<unsigned char>(script[at + length]) & 0xC0) == 0x80) {
        ++length;
      }
    }
    tokens.emplace_back(script.substr(at, length));
    at += length;
  }
  return tokens;
}

// A script whose keys come `spacingSeconds` apart, each read as soon as it comes, so that the
// last one is read at a known virtual time: spacing times the number of keys.
struct SpacedScript {
  std::string keys;
  double lastKeySeconds = 0;
};

constexpr double kSpacingSeconds = 100;

SpacedScript spaced(std::string_view script) {
  SpacedScript spacedScript;
  for (const std::string& token : scriptTokens(script)) {
    spacedScript.keys += "{pause " + std::to_string(static_cast<int>(kSpacingSeconds)) + "}";
    spacedScript.keys += token;
    spacedScript.lastKeySeconds += kSpacingSeconds;
  }
  return spacedScript;
}

// What a run of the program left: its status and outputs, and the text grid of its last screen.
struct Screen {
  ProgramResult program;
  std::vector<std::string> rows;  // 25 rows of 40 characters, UTF-8

  std::string row(int number) const { return rows.at(static_cast<std::size_t>(number - 1)); }
  // The rows one after the other, as the wrapped text reads.
  std::string joined() const {
    std::string all;
    for (const std::string& line : rows) {
      all += line;
    }
    return all;
  }
  bool shows(std::string_view text) const { return joined().find(text) != std::string::npos; }
  std::size_t count(char character) const {
    const std::string all = joined();
    return static_cast<std::size_t>(std::count(all.begin(), all.end(), character));
  }
};

class BadInputTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "grelvin-bad-input-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  // Plays the script in the headless program and reads back its text dump.
  Screen play(const std::string& keys, std::optional<double> untilSeconds = std::nullopt) {
    const std::string dump = (directory_ / "screen.txt").string();
    std::vector<std::string> arguments{GRELVIN_BINARY, "--headless",  "--keys",
                                       keys,           "--text-dump", dump};
    if (untilSeconds) {
      arguments.insert(arguments.end(), {"--until", std::to_string(*untilSeconds)});
    }
    Screen screen;
    screen.program = runProgram({arguments, {}, 60.0});
    std::ifstream file(dump, std::ios::binary);
    for (std::string line; std::getline(file, line);) {
      screen.rows.push_back(line);
    }
    return screen;
  }

  // Plays the script with its keys spaced out, and ends the run half a second after the last
  // key was read: during the message the game shows for it.
  Screen playUntilMessage(std::string_view script) {
    const SpacedScript timed = spaced(script);
    return play(timed.keys, timed.lastKeySeconds + 0.5);
  }

  std::filesystem::path directory_;
};

void expectCleanEnd(const Screen& screen) {
  EXPECT_EQ(screen.program.exitStatus, 0) << screen.program.standardError;
  EXPECT_EQ(screen.program.standardError, "");
  ASSERT_EQ(screen.rows.size(), 25u);
}

// --- Over-long entries ---------------------------------------------------------------------

struct PromptCase {
  const char* name;
  std::string keysToPrompt;
  std::string prompt;
};

void PrintTo(const PromptCase& prompt, std::ostream* out) {
  *out << prompt.name;
}

class EveryPrompt : public BadInputTest, public testing::WithParamInterface<PromptCase> {};

// 300 characters typed at a prompt: the first 255 are echoed, the rest are ignored, and the
// game is still at that prompt.
TEST_P(EveryPrompt, KeepsTheFirst255CharactersAndIgnoresFurtherTyping) {
  const PromptCase& prompt = GetParam();
  const Screen screen = play(prompt.keysToPrompt + repeated("#", 300));
  expectCleanEnd(screen);
  EXPECT_TRUE(screen.shows(prompt.prompt + "#")) << screen.joined();
  EXPECT_EQ(screen.count('#'), kKept);
}

const std::string kOnePlayerLoss = kOnePlayer + repeated("1{Enter}", 10);

INSTANTIATE_TEST_SUITE_P(
    BadInput, EveryPrompt,
    testing::Values(
        PromptCase{"Length", kTwoPlayer, "Amount of Letters In Word (5 - 10):  "},
        PromptCase{"Letter", kTwoPlayer + "6{Enter}", "Input 1st letter:  "},
        PromptCase{"Confirmation", kTwoPlayer + kCoffee, "Is this correct? (yes/no):  "},
        PromptCase{"Category", kToCategory, "Input Category:  "},
        PromptCase{"Allowance", kToCategory + "Drinks{Enter}", "Input Amount of Guesses (5-10):  "},
        PromptCase{"Guess", kOnePlayer, "Letter:  "},
        PromptCase{"PlayAgain", kOnePlayerLoss, "Would you like to play again? (yes/no):  "}),
    [](const testing::TestParamInfo<PromptCase>& info) { return info.param.name; });

// Where the game prints an entry back, it is the first 255 characters that were typed.
TEST_F(BadInputTest, AnOverLongLetterIsKeptAsItsFirst255Characters) {
  const Screen screen = play(kTwoPlayer + "6{Enter}" + repeated("c", 254) + repeated("k", 46) +
                             "{Enter}o{Enter}f{Enter}f{Enter}e{Enter}e{Enter}");
  expectCleanEnd(screen);
  EXPECT_TRUE(screen.shows("The puzzle is:")) << screen.joined();
  EXPECT_TRUE(screen.shows(repeated("c", 254) + "koffee")) << screen.joined();
  EXPECT_FALSE(screen.shows("kk"));
}

TEST_F(BadInputTest, AnOverLongGuessIsReportedAsItsFirst255Characters) {
  const Screen screen = playUntilMessage(kOnePlayer + repeated("#", 300) + "{Enter}");
  expectCleanEnd(screen);
  const std::string all = screen.joined();
  const std::size_t message = all.find("Sorry there are no");
  ASSERT_NE(message, std::string::npos) << all;
  EXPECT_NE(all.find(repeated("#", kKept) + "'s", message), std::string::npos) << all;
  EXPECT_EQ(all.find(repeated("#", kKept + 1), message), std::string::npos);
}

// The hint asks for less than 20 characters, but a longer category is taken as it is: it wraps
// from the row after "The Category is: " on, under the guesses line and the prompt that the
// round prints at their fixed rows.
TEST_F(BadInputTest, ACategoryOf200CharactersIsTakenUnchangedAndWraps) {
  std::string category;
  for (int index = 0; index < 200; ++index) {
    category += static_cast<char>('a' + index % 26);
  }
  const Screen screen = play(kToCategory + category + "{Enter}7{Enter}x");
  expectCleanEnd(screen);
  EXPECT_EQ(screen.row(14).substr(0, 17), "The Category is: ");
  EXPECT_EQ(screen.row(15), "You have 7 guesses left." + category.substr(24, 16));
  EXPECT_EQ(screen.row(16) + screen.row(17) + screen.row(18) + screen.row(19), category.substr(40));
  EXPECT_EQ(screen.row(20).substr(0, 7), "Letter:");
}

// --- Characters outside plain ASCII ---------------------------------------------------------

// é and █ are code page 437 characters like any other: they can be letters and guesses. The
// symbols ☺ ♥ ⌂ stand for the control codes 1, 3 and 127, which line entry ignores.
TEST_F(BadInputTest, NonAsciiLettersPlayAndControlCharactersAreIgnored) {
  const Screen entry =
      play(kTwoPlayer + "6{Enter}c{Enter}a{Enter}f{Enter}é{Enter}█{Enter}☺♥⌂s{Enter}");
  expectCleanEnd(entry);
  EXPECT_TRUE(entry.shows("The puzzle is: café█s")) << entry.joined();

  const Screen round =
      play(kTwoPlayer + "6{Enter}c{Enter}a{Enter}f{Enter}é{Enter}█{Enter}s{Enter}yes{Enter}" +
           "Café{Enter}7{Enter}xé{Enter}█{Enter}");
  expectCleanEnd(round);
  // Positions 4 and 5 are shown, side by side; the others stay empty.
  const std::string shownLetters = round.row(4);
  EXPECT_EQ(shownLetters.substr(shownLetters.find_first_not_of(' ')), "é█" + std::string(21, ' '))
      << round.joined();
  EXPECT_TRUE(round.shows("The Category is: Café")) << round.joined();
  EXPECT_TRUE(round.shows("You have 7 guesses left."));
}

// --- Commas, quotes and blanks ---------------------------------------------------------------

struct RefusalCase {
  const char* name;
  std::string keys;      // up to and with the entry
  std::string expected;  // what the screen shows after it
  std::string notShown;  // what must not be there
  bool duringMessage;    // the answer is a message shown for a while
};

void PrintTo(const RefusalCase& refusal, std::ostream* out) {
  *out << refusal.name;
}

class Refusals : public BadInputTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusals, GetTheirOwnAnswer) {
  const RefusalCase& refusal = GetParam();
  const Screen screen = refusal.duringMessage ? playUntilMessage(refusal.keys) : play(refusal.keys);
  expectCleanEnd(screen);
  EXPECT_TRUE(screen.shows(refusal.expected)) << screen.joined();
  if (!refusal.notShown.empty()) {
    EXPECT_FALSE(screen.shows(refusal.notShown)) << screen.joined();
  }
}

// A refused entry gets "Redo from start" on its own row and the prompt again.
std::string redo(std::string_view typed, std::string_view prompt) {
  std::string rows = std::string(prompt) + std::string(typed);
  rows.resize((rows.size() + kTextColumns - 1) / kTextColumns * kTextColumns, ' ');
  std::string message = "Redo from start";
  message.resize(kTextColumns, ' ');
  return rows + message + std::string(prompt);
}

const std::string kFirstLetter = "Input 1st letter:  ";
const std::string kLength = "Amount of Letters In Word (5 - 10):  ";
const std::string kAllowance = "Input Amount of Guesses (5-10):  ";

INSTANTIATE_TEST_SUITE_P(
    BadInput, Refusals,
    testing::Values(
        RefusalCase{"CommaInALetter", kTwoPlayer + "6{Enter}a,b{Enter}", redo("a,b", kFirstLetter),
                    "Input 2nd", false},
        RefusalCase{"TextAfterAClosingQuote", kTwoPlayer + "6{Enter}\"a\"b{Enter}",
                    redo("\"a\"b", kFirstLetter), "Input 2nd", false},
        RefusalCase{
            "QuotedComma",
            kTwoPlayer + "6{Enter}  \"a,b\"{Enter}o{Enter}f{Enter}f{Enter}" + "e{Enter}e{Enter}",
            "The puzzle is: a,boffee", "Redo", false},
        RefusalCase{"UnclosedQuote",
                    kTwoPlayer + "6{Enter}\"c{Enter}o{Enter}f{Enter}f{Enter}" + "e{Enter}e{Enter}",
                    "The puzzle is: coffee", "Redo", false},
        RefusalCase{"CommaInAGuess", kOnePlayer + ",{Enter}", "Redo from start", "Sorry", false},
        RefusalCase{"QuotedNumber", kTwoPlayer + "\"7\"{Enter}", redo("\"7\"", kLength), "", false},
        RefusalCase{"CommaInANumber", kTwoPlayer + "7,{Enter}", redo("7,", kLength), "", false},
        RefusalCase{"TooLargeForSinglePrecision", kTwoPlayer + "1e999{Enter}",
                    redo("1e999", kLength), "INVALID", false},
        RefusalCase{"TooLargeAllowance", kToCategory + "Drinks{Enter}1e999{Enter}",
                    redo("1e999", kAllowance), "INVALID", false},
        RefusalCase{"NegativeZeroLength", kTwoPlayer + "-0{Enter}", "INVALID...Start Over", "Redo",
                    true},
        RefusalCase{"FractionLength", kTwoPlayer + "5.5{Enter}", "INVALID...Start Over", "Redo",
                    true},
        RefusalCase{"BlankLength", kTwoPlayer + "{Space}{Tab}{Space}{Enter}",
                    "INVALID...Start Over", "Redo", true},
        RefusalCase{"NegativeZeroAllowance", kToCategory + "Drinks{Enter}-0{Enter}",
                    "INVALID...Start Over", "Redo", true},
        RefusalCase{"BlankConfirmation", kTwoPlayer + kCoffee + "{Space}{Space}{Enter}",
                    "INVALID...TRY AGAIN", "Redo", false},
        RefusalCase{"BlankGuess", kOnePlayer + "{Space}{Space}{Space}{Enter}", "Guess a letter...",
                    "Sorry", true},
        RefusalCase{"BlankPlayAgain", kOnePlayerLoss + "{Space}{Tab}{Enter}", "INVALID",
                    "(yes/no):  1", true}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// --- A key held down -------------------------------------------------------------------------

// The key script cannot type ahead: a scripted key is pressed only once the one before it has
// been read. Keys spaced by {pause 0} therefore all reach the line, as fast as the game reads
// them: a held key fills the entry to 255 characters and no further, and the keys after it
// still work.
TEST_F(BadInputTest, AKeyRepeatingAsFastAsTheGameReadsFillsTheEntryTo255) {
  // The round's prompt reads at 20 s; all the repeats and the guess go in at that moment, and
  // half a second later the answer to the guess is on the screen.
  const Screen screen = play(
      "{pause 10}{Space}{pause 10}x" + repeated("{pause 0}#", 400) + "{Backspace}!{Enter}", 20.5);
  expectCleanEnd(screen);
  EXPECT_TRUE(screen.shows("Sorry there are no")) << screen.joined();
  EXPECT_TRUE(screen.shows(repeated("#", kKept - 1) + "!'s"));
  EXPECT_FALSE(screen.shows(repeated("#", kKept)));
}

// A keyboard whose key is held down through one wait: at `atSeconds` the auto-repeat delivers
// `repeats` presses at once, as a real keyboard does while the game sleeps. The scripted keys
// come from a HeadlessBackend as usual.
class HeldKeyBackend : public Backend {
 public:
  HeldKeyBackend(HeadlessBackend& scripted, std::string key, int repeats, double atSeconds)
      : scripted_(scripted), key_(std::move(key)), repeats_(repeats), atSeconds_(atSeconds) {}

  double nowSeconds() override { return scripted_.nowSeconds(); }
  double startTimeOfDaySeconds() override { return scripted_.startTimeOfDaySeconds(); }
  // The game's display, whose text each frame is counted on.
  void watch(const Display& display) { display_ = &display; }
  void present(const Frame& frame) override {
    // The most held keys any frame showed.
    std::size_t shown = 0;
    for (int row = 1; row <= kTextRows; ++row) {
      const std::string text = display_->textRow(row);
      shown += static_cast<std::size_t>(std::count(text.begin(), text.end(), key_[0]));
    }
    mostShown = std::max(mostShown, shown);
    scripted_.present(frame);
  }
  void collectKeys(bool readingEmptyBuffer, std::vector<std::string>& pressed) override {
    bool delivered = false;
    if (!held_ && nowSeconds() >= atSeconds_) {
      held_ = true;
      delivered = true;
      pressed.insert(pressed.end(), static_cast<std::size_t>(repeats_), key_);
    }
    scripted_.collectKeys(readingEmptyBuffer && !delivered, pressed);
  }
  void keyTaken() override { scripted_.keyTaken(); }
  void waitUntil(double deadlineSeconds) override {
    scripted_.waitUntil(held_ ? deadlineSeconds : std::min(deadlineSeconds, atSeconds_));
  }
  void startTone(double frequencyHertz, double durationSeconds) override {
    scripted_.startTone(frequencyHertz, durationSeconds);
  }

  std::size_t mostShown = 0;

 private:
  const Display* display_ = nullptr;
  HeadlessBackend& scripted_;
  std::string key_;
  int repeats_;
  double atSeconds_;
  bool held_ = false;
};

// The solver holds # down through the message after a miss: 300 presses arrive in the wait.
// The buffer keeps 15, so the next prompt shows 15 and no more; Escape clears them, and the
// next guess is handled at once, with no stale keys left to trickle in afterwards.
TEST(HeldKey, TheBufferKeeps15AndTheGameKeepsUpWithTheKeyboard) {
  const SpacedScript timed = spaced(kOnePlayer + "1{Enter}");
  const double heldAtSeconds = timed.lastKeySeconds + 0.5;  // inside the message after the miss
  HeadlessBackend scripted(
      HeadlessOptions{parseKeyScript(timed.keys + "{Esc}2{Enter}"), std::nullopt, 43200.0});
  HeldKeyBackend keyboard(scripted, "#", 300, heldAtSeconds);
  Services services(keyboard);
  keyboard.watch(services.display());
  PuzzleState state;
  try {
    runGameFlow(services, state);
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 0);
  }
  EXPECT_EQ(ServicesProbe::keyPresses(services), 300u + 4u + 3u);  // held, spaced, then typed
  EXPECT_EQ(keyboard.mostShown, 15u);
  EXPECT_EQ(ServicesProbe::bufferedKeys(services), 0u);
  // Two misses, "1" and "2", and nothing else was taken as a guess.
  EXPECT_EQ(state.wrongGuesses, 2.0F);
  // The guess typed after the held key was answered right away: the run ended at the next
  // turn, one message after the held key cut the first one short.
  EXPECT_EQ(services.display().textRow(20).substr(0, 7), "Letter:");
  EXPECT_LT(scripted.nowSeconds(), heldAtSeconds + 1.0);
}

}  // namespace
}  // namespace grelvin
