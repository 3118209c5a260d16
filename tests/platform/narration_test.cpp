// Narration lines from printed text: plain words, a row printed in pieces reads as one line, the
// round's summary marks what did not change since the last turn, and F2 says it all again.

#include "platform/narration.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace grelvin {
namespace {

struct PlainCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores, and must
  // differ from the other cases.
  const char* name;
  // Bytes in the screen's character set. The expected text is UTF-8, so one byte here can answer
  // to two or three there.
  std::string cp437;
  std::string expected;
};

class PlainLines : public testing::TestWithParam<PlainCase> {};

TEST_P(PlainLines, AreTheWordsOfTheRow) {
  // Blanks at the end go, inner runs of blanks or tabs shrink to one, and bytes above ASCII become
  // UTF-8.
  EXPECT_EQ(Narration::plainLine(GetParam().cp437), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PlainLines,
    testing::Values(PlainCase{"PromptLosesItsTrailingBlanks", "Letter:  ", "Letter:"},
                    PlainCase{"BlocksAndShadesOfAWordAreKept", "There is 5 \xDB\xB0\xDF's",
                              "There is 5 \xE2\x96\x88\xE2\x96\x91\xE2\x96\x80's"},
                    PlainCase{"RunsOfBlanksAreOne", "solve it.  The 1 plyr game",
                              "solve it. The 1 plyr game"},
                    PlainCase{"AccentsBecomeUnicode", "caf\x82", "caf\xC3\xA9"},
                    PlainCase{"TabsAreBlanks", "a\tb", "a b"}),
    [](const testing::TestParamInfo<PlainCase>& info) { return info.param.name; });

// Writes down what it hears: "<turn>" and "<screen>" for new screens, "=" before an unchanged line.
class Listener : public NarrationListener {
 public:
  void narrate(std::string_view line, bool unchanged) override {
    // Copies the text into a string of its own, since the view need not outlive the call.
    std::string heard(unchanged ? "=" : "");
    heard += line;
    said.push_back(std::move(heard));
  }
  void newScreen(bool newTurn) override { said.push_back(newTurn ? "<turn>" : "<screen>"); }
  bool holdsMessages() override { return holding; }

  std::vector<std::string> said;
  // Read anew on every holdsMessages() call, so a test can change it while the narration is
  // listening.
  bool holding = false;
};

// Plays one turn in the order the narration relies on: a cleared screen, the summary between its
// start and end marks, then the prompt. The first three pieces leave their row open until the last
// one ends it, and together they are heard as "There are 7 letters in the puzzle."
void sayTurn(Narration& narration, const std::string& guessesLeft, const std::string& figure) {
  narration.screenCleared();
  narration.startRoundSummary();
  narration.printed("There are", false);
  narration.printed(" 7 ", false);
  narration.printed("letters in the puzzle.", true);
  narration.printed(guessesLeft, true);
  narration.say(figure);
  narration.endRoundSummary();
  narration.printed("Letter:  ", false);
  // The prompt's row is still open here. Reading keys makes it heard as "Letter:", apart from the
  // "q" printed next.
  narration.readingKeys();
}

TEST(Narration, MarksTheSummaryLinesThatDidNotChangeAndRepeatsItAllWithTheLettersTried) {
  Listener listener;
  Narration narration;
  narration.listen(listener);
  // Together with the clear inside sayTurn() this is heard as a single "<turn>", because nothing
  // was said between the two.
  narration.screenCleared();  // the title screen before the round
  sayTurn(narration, "You have 5 guesses left.", "Figure: none yet.");
  narration.printed("q", true);
  narration.printed("Sorry there are no q's", true);
  // Given in the screen's character set like printed text. It is heard only in the repeat, as a
  // list with commas.
  narration.setTriedLetters("q\x81");
  sayTurn(narration, "You have 4 guesses left.", "Figure: head.");
  narration.repeat();
  // In the second turn the letter count is the same and gets "=", while the guesses and the figure
  // changed. The prompt is outside the summary and is never marked. The repeat leaves out the
  // marks and the earlier "Sorry" line, and puts the tried letters before the prompt.
  EXPECT_EQ(listener.said,
            (std::vector<std::string>{
                "<turn>", "There are 7 letters in the puzzle.", "You have 5 guesses left.",
                "Figure: none yet.", "Letter:", "q", "Sorry there are no q's", "<turn>",
                "=There are 7 letters in the puzzle.", "You have 4 guesses left.", "Figure: head.",
                "Letter:", "There are 7 letters in the puzzle.", "You have 4 guesses left.",
                "Figure: head.", "Tried so far: q, \xC3\xBC.", "Letter:"}));
}

TEST(Narration, SaysARoundAfterAnotherScreenWhole) {
  Listener listener;
  Narration narration;
  narration.listen(listener);
  sayTurn(narration, "You have 5 guesses left.", "Figure: none yet.");
  narration.screenCleared();  // the round's end, the outcome, the next title screen
  narration.say("Welcome To Grel Vin");
  // Word for word the same turn as before, so the summary lines would be marked if the screen in
  // between did not break the comparison.
  sayTurn(narration, "You have 5 guesses left.", "Figure: none yet.");
  for (const std::string& line : listener.said) {
    EXPECT_NE(line.front(), '=') << line;
  }
}

TEST(Narration, SaysNothingAndHoldsNothingWhenNoOneListens) {
  Narration narration;
  EXPECT_FALSE(narration.enabled());
  narration.printed("There are", true);
  // With no listener these calls must simply return.
  narration.say("Figure: none yet.");
  narration.repeat();
  EXPECT_FALSE(narration.holdsMessages());
  // Holding can also be switched on directly, without a listener.
  narration.holdMessages(true);
  EXPECT_TRUE(narration.holdsMessages());
}

TEST(Narration, HoldsMessagesWhenAListenerAsksForEachMessage) {
  Listener listener;
  Narration narration;
  narration.listen(listener);
  EXPECT_FALSE(narration.holdsMessages());
  // Changed after listen(), so the narration has to ask the listener each time instead of
  // remembering its first answer.
  listener.holding = true;
  EXPECT_TRUE(narration.holdsMessages());
}

}  // namespace
}  // namespace grelvin
