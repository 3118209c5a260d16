// What the game tells a backend it waits for, and presses on the menu's items.

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "game/round.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/key_script.h"
#include "platform/program_exit.h"
#include "puzzles/puzzle_list.h"
#include "puzzles/two_player_entry.h"
#include "screens/main_menu.h"
#include "screens/title_screen.h"

namespace grelvin {
namespace {

// A headless backend that keeps what the game announces and hands out picture presses.
class NoticingBackend : public HeadlessBackend {
 public:
  // The script text is parsed here, once, so each test states its keys as one string; picture
  // presses are not part of it and are set on the object afterwards.
  explicit NoticingBackend(std::string_view keyScript)
      : HeadlessBackend(HeadlessOptions{parseKeyScript(keyScript), {}, 43200.0}) {}

  // Notices are kept in the order they arrive, repeats included, so a test that compares the whole
  // list also fails on an extra or missing one.
  void inputAwaited(const AwaitedInputNotice& notice) override { notices.push_back(notice); }
  // Counts the key before passing the call on; takePicturePress compares this count with
  // keysBeforePresses, and the base class still gets its own notification.
  void keyTaken() override {
    ++keysTaken;
    HeadlessBackend::keyTaken();
  }
  // The presses come once the script's keys are all taken.
  std::optional<PicturePoint> takePicturePress() override {
    // The empty check also guards front(), which is undefined on an empty deque. With
    // keysBeforePresses left at 0, presses are on offer from the first call.
    if (presses.empty() || keysTaken < keysBeforePresses) {
      return std::nullopt;
    }
    const PicturePoint press = presses.front();
    presses.pop_front();
    return press;
  }

  std::vector<AwaitedInputNotice> notices;
  std::deque<PicturePoint> presses;
  int keysBeforePresses = 0;
  int keysTaken = 0;
};

// Runs the screen until it returns or a ProgramExit unwinds it. Other exceptions still reach the
// test. The screen's return value is dropped, so a caller that needs it must store it from inside
// the lambda.
template <typename Screen>
void runUntilKeysEnd(Screen screen) {
  try {
    screen();
  } catch (const ProgramExit&) {
  }
}

TEST(AwaitedInput, TheRoundTellsEachLetterPromptWithTheLettersTriedSoFar) {
  NoticingBackend backend("a{Enter}f{Enter}zz{Enter}a{Enter}{Enter}c{Enter}");
  Services services(backend);
  PuzzleState state;
  resetGameState(state);
  loadPuzzle(state, puzzleFromAnswer("coffee", "Drinks"));
  // The letters o and e are never guessed, so the word stays unsolved. Four of the six lines are
  // not hits (a, zz, a again, the empty one), so five guesses outlast them even if each cost one.
  state.guessesLeft = 5;
  runUntilKeysEnd([&] { playRound(services, state); });
  // A guess of more than one character, an empty one and a repeated one add nothing.
  const std::vector<std::string> expected{"", "a", "af", "afc"};
  std::vector<std::string> tried;
  for (const AwaitedInputNotice& notice : backend.notices) {
    EXPECT_EQ(notice.awaited, AwaitedInput::LetterGuess);
    tried.push_back(notice.triedLetters);
  }
  // Six lines are entered but four notices are expected: zz, the second a and the empty line leave
  // the tried letters at "af" and must bring no further notice.
  EXPECT_EQ(tried, expected);
}

// The menu takes {Space} and the title screen takes x, which leaves no key for inputLine. Its
// notice is still expected, so it has to go out before the wait for a key.
TEST(AwaitedInput, TheMenuTheTitleScreenAndLineEntryTellTheirs) {
  NoticingBackend backend("{Space}x");
  Services services(backend);
  MenuMemory memory;
  runUntilKeysEnd([&] {
    showMainMenu(services, memory);
    showTitleScreen(services);
    services.inputLine("? ");
  });
  const std::vector<AwaitedInputNotice> expected{
      {.awaited = AwaitedInput::MenuChoice, .triedLetters = {}},
      {.awaited = AwaitedInput::AnyKeyToGoOn, .triedLetters = {}},
      {.awaited = AwaitedInput::LineEntry, .triedLetters = {}}};
  EXPECT_EQ(backend.notices, expected);
}

// Each entry of the two-player game tells what it is there for, so that a game controller offers
// those characters.
TEST(AwaitedInput, TheTwoPlayerEntriesTellTheCharactersTheyAreThereFor) {
  // After x come the length 5, the letters v, i, n, y, l, the confirmation y, the category and the
  // allowance. The six entries from v to the confirmation share one expected Letters notice.
  NoticingBackend backend(
      "x5{Enter}v{Enter}i{Enter}n{Enter}y{Enter}l{Enter}y{Enter}Music{Enter}5{Enter}");
  Services services(backend);
  PuzzleState state;
  resetGameState(state);
  runUntilKeysEnd([&] { enterTwoPlayerPuzzle(services, state); });
  const auto entry = [](EntryCharacters characters) {
    return AwaitedInputNotice{
        .awaited = AwaitedInput::LineEntry, .characters = characters, .triedLetters = {}};
  };
  const std::vector<AwaitedInputNotice> expected{
      {.awaited = AwaitedInput::AnyKeyToGoOn, .triedLetters = {}},
      entry(EntryCharacters::Digits),   // the count of letters
      entry(EntryCharacters::Letters),  // the letters and the confirmation
      entry(EntryCharacters::Text),     // the category
      entry(EntryCharacters::Digits)};  // the guesses
  EXPECT_EQ(backend.notices, expected);
}

// An empty item means that the point lies in no selection box. The name becomes part of the test's
// name, so it must be unique and free of spaces.
struct ItemAtCase {
  const char* name;
  PicturePoint point;
  std::optional<MenuItem> item;
};

class MenuItemAt : public testing::TestWithParam<ItemAtCase> {};

TEST_P(MenuItemAt, FindsTheItemWhoseSelectionBoxHoldsThePoint) {
  EXPECT_EQ(menuItemAt(GetParam().point), GetParam().item);
}

// The box edges belong to the item: x runs from 46 to 128, so 45 and 129 miss, and the first box
// ends at y 98, so 99 falls in the gap below it.
INSTANTIATE_TEST_SUITE_P(
    Points, MenuItemAt,
    testing::Values(ItemAtCase{"FirstTopLeft", {46, 84}, MenuItem::OnePlayerGame},
                    ItemAtCase{"FirstBottomRight", {128, 98}, MenuItem::OnePlayerGame},
                    ItemAtCase{"BetweenFirstAndSecond", {80, 99}, std::nullopt},
                    ItemAtCase{"SecondMiddle", {90, 106}, MenuItem::TwoPlayerGame},
                    ItemAtCase{"ThirdBottom", {46, 129}, MenuItem::Credits},
                    ItemAtCase{"LeftOfTheBoxes", {45, 90}, std::nullopt},
                    ItemAtCase{"RightOfTheBoxes", {129, 90}, std::nullopt},
                    ItemAtCase{"Title", {160, 12}, std::nullopt},
                    ItemAtCase{"BelowTheLast", {80, 130}, std::nullopt}),
    [](const testing::TestParamInfo<ItemAtCase>& info) { return std::string(info.param.name); });

// keyCount is the number of keys to be taken before the first press is handed out. It is set apart
// from keysFirst and need not match it, as the last case shows.
struct PressCase {
  const char* name;
  std::string keysFirst;
  int keyCount;
  std::vector<PicturePoint> presses;
  MenuItem chosen;
  int clicks;  // the moves and the choice, each a click and its silent tone
};

class MenuPress : public testing::TestWithParam<PressCase> {};

TEST_P(MenuPress, MovesTheSelectionToTheItemThenChoosesItAsTheKeysWould) {
  const PressCase& testCase = GetParam();
  NoticingBackend backend(testCase.keysFirst);
  backend.presses.assign(testCase.presses.begin(), testCase.presses.end());
  backend.keysBeforePresses = testCase.keyCount;
  Services services(backend);
  MenuMemory memory;
  // Stays empty if a ProgramExit ends the menu before a choice is made, so the comparison below
  // then fails.
  std::optional<MenuItem> chosen;
  runUntilKeysEnd([&] { chosen = showMainMenu(services, memory); });
  EXPECT_EQ(chosen, testCase.chosen);
  // Two tones per click: UpFromTheLast has two key moves down, one move up and the choice, so 4
  // clicks and 8 tones.
  EXPECT_EQ(backend.tones().size(), static_cast<std::size_t>(2 * testCase.clicks));
}

// The selection starts on the first item, so a press on the third costs two moves and the choice,
// 3 clicks. In the last case the press at (5, 5) must add none, and the total is 3 whether or not
// {Down} makes one of the moves.
INSTANTIATE_TEST_SUITE_P(
    Presses, MenuPress,
    testing::Values(
        PressCase{"OnTheSelectedItem", "", 0, {{80, 90}}, MenuItem::OnePlayerGame, 1},
        PressCase{"TwoItemsDown", "", 0, {{80, 120}}, MenuItem::Credits, 3},
        PressCase{"UpFromTheLast", "{Down}{Down}", 2, {{80, 106}}, MenuItem::TwoPlayerGame, 4},
        PressCase{
            "OutsideAnyItemThenOnOne", "{Down}", 0, {{5, 5}, {80, 120}}, MenuItem::Credits, 3}),
    [](const testing::TestParamInfo<PressCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace grelvin
