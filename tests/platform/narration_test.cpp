// Narration lines from printed text: plain words, and a row printed in pieces reads as one line.

#include "platform/narration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace grelvin {
namespace {

struct PlainCase {
  // Becomes part of the test's name, where GoogleTest allows only letters, digits and underscores.
  const char* name;
  std::string cp437;
  std::string expected;
};

class PlainLines : public testing::TestWithParam<PlainCase> {};

TEST_P(PlainLines, AreTheWordsOfTheRow) {
  EXPECT_EQ(Narration::plainLine(GetParam().cp437), GetParam().expected);
}

// Input is code page 437 and output is UTF-8, so the single byte 0x82 comes out as the two bytes
// C3 A9. A row of nothing but blanks and blocks gives an empty line.
INSTANTIATE_TEST_SUITE_P(
    Rows, PlainLines,
    testing::Values(
        PlainCase{"PromptLosesItsTrailingBlanks", "Letter:  ", "Letter:"},
        PlainCase{"BannerBlocksAreDropped", "      \xDB Welcome To Grel Vin \xDB",
                  "Welcome To Grel Vin"},
        PlainCase{"BlockRowSaysNothing", std::string(6, ' ') + std::string(23, '\xDB'), ""},
        PlainCase{"RunsOfBlanksAreOne", "solve it.  The 1 plyr game", "solve it. The 1 plyr game"},
        PlainCase{"AccentsBecomeUnicode", "caf\x82", "caf\xC3\xA9"},
        PlainCase{"TabsAreBlanks", "a\tb", "a b"}),
    [](const testing::TestParamInfo<PlainCase>& info) { return info.param.name; });

// Records spoken lines and screen changes in one list, so a test can check their order against
// each other.
class ListeningBackend : public Backend {
 public:
  double nowSeconds() override { return 0; }
  double startTimeOfDaySeconds() override { return 0; }
  void present(const Frame& /*frame*/) override {}
  void collectKeys(bool /*reading*/, std::vector<std::string>& /*pressed*/) override {}
  void waitUntil(double /*deadlineSeconds*/) override {}
  void startTone(double /*hertz*/, double /*seconds*/) override {}
  void narrate(std::string_view line) override { said.emplace_back(line); }
  void narrateNewScreen(bool newTurn) override { said.push_back(newTurn ? "<turn>" : "<screen>"); }

  std::vector<std::string> said;
};

// Pieces are gathered until one ends the row or until keys are read, which is how the unfinished
// prompt gets said. "e" is then a line of its own. Clearing the screen drops the piece still
// waiting, so that text is never said. repeat() gives the two summary lines and the prompt, but
// not the "e" typed after it.
TEST(Narration, SaysARowPrintedInPiecesOnceAndRepeatsTheSummaryAndThePrompt) {
  ListeningBackend backend;
  Narration narration(backend, true);
  narration.startRoundSummary();
  narration.printed("There are", false);
  narration.printed(" 7 ", false);
  narration.printed("letters in the puzzle.", true);
  narration.say("Figure: none yet.");
  narration.endRoundSummary();
  narration.printed("Letter:  ", false);
  narration.readingKeys();
  narration.printed("e", true);
  narration.printed("Cleared before it showed", false);
  narration.screenCleared();
  narration.repeat();
  EXPECT_EQ(backend.said,
            (std::vector<std::string>{
                "<turn>", "There are 7 letters in the puzzle.", "Figure: none yet.", "Letter:", "e",
                "<screen>", "There are 7 letters in the puzzle.", "Figure: none yet.", "Letter:"}));
}

TEST(Narration, SaysNothingWhenNoOneListens) {
  ListeningBackend backend;
  // The flag says whether anyone listens; when false it silences printed rows, direct lines and
  // repeats alike.
  Narration narration(backend, false);
  narration.printed("There are", true);
  narration.say("Figure: none yet.");
  narration.repeat();
  EXPECT_TRUE(backend.said.empty());
}

}  // namespace
}  // namespace grelvin
