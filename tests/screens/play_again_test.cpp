/*
 * Types answers to the play-again question through a scripted keyboard and checks which are
 * accepted and what a refusal shows. Each parameterised case types one answer and Enter; for a
 * refused one, the same script runs again, stopped at half a second, to catch the notice before it
 * is cleared.
 */
#include "screens/play_again.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "support/scripted_run.h"

namespace grelvin {
namespace {

// 41 characters, one more than a row holds, so the test compares row 1 with the first 40.
const std::string kQuestion = "Would you like to play again? (yes/no):  ";

struct AnswerCase {
  const char* typed;
  std::optional<PlayAgainChoice> choice;  // nullopt: refused
};

class PlayAgainAnswer : public testing::TestWithParam<AnswerCase> {};

TEST_P(PlayAgainAnswer, OnlyExactLowerCaseAnswersCount) {
  const AnswerCase& answer = GetParam();
  const std::string script = std::string(answer.typed) + "{Enter}";
  std::optional<PlayAgainChoice> choice;
  ScriptedRun run(script);
  run.services.setMode(ScreenMode::Cga4);
  // After a refusal the script has no keys left, so the run ends at the repeated question and
  // choice stays empty.
  run.runScreen([&] { choice = askPlayAgain(run.services); });
  EXPECT_EQ(choice, answer.choice);
  if (answer.choice) {
    return;
  }
  // Refused: the question comes again on a cleared screen after a second of "INVALID".
  EXPECT_DOUBLE_EQ(run.nowSeconds(), ticksToSeconds(sleepTicks(1)));
  EXPECT_EQ(run.services.display().textRow(1), kQuestion.substr(0, 40));
  EXPECT_EQ(run.services.display().textRow(10), std::string(40, ' '));

  ScriptedRun during(script, 0.5);
  during.services.setMode(ScreenMode::Cga4);
  during.runScreen([&] { askPlayAgain(during.services); });
  EXPECT_EQ(during.services.display().textRow(10),
            std::string(14, ' ') + "INVALID" + std::string(19, ' '));
}

INSTANTIATE_TEST_SUITE_P(
    PlayAgain, PlayAgainAnswer,
    testing::Values(AnswerCase{"yes", PlayAgainChoice::PlayAgain},
                    AnswerCase{"y", PlayAgainChoice::PlayAgain},
                    AnswerCase{"no", PlayAgainChoice::Stop}, AnswerCase{"n", PlayAgainChoice::Stop},
                    AnswerCase{"Yes", std::nullopt}, AnswerCase{"YES", std::nullopt},
                    AnswerCase{"Y", std::nullopt}, AnswerCase{"N", std::nullopt},
                    AnswerCase{"", std::nullopt}, AnswerCase{"yes please", std::nullopt}),
    // The answer itself, blanks as underscores.
    [](const testing::TestParamInfo<AnswerCase>& info) {
      // GoogleTest wants non-empty, unique names of letters, digits and underscores: "yes please"
      // becomes "yes_please". A case with other punctuation would need replacing here too.
      std::string name = info.param.typed;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name.empty() ? std::string("Nothing") : name;
    });

TEST(PlayAgain, AnswerAfterARefusalCounts) {
  std::optional<PlayAgainChoice> choice;
  // The refused "No" must be dropped: were it kept, the second answer would read "Non" and be
  // refused as well.
  ScriptedRun run("No{Enter}n{Enter}");
  run.runScreen([&] { choice = askPlayAgain(run.services); });
  EXPECT_EQ(choice, PlayAgainChoice::Stop);
}

}  // namespace
}  // namespace grelvin
