/*
 * Presses controller buttons on a ControllerMapping and compares the keys it types with the ones
 * expected. The tests first tell the mapping what the game awaits, then press buttons one after
 * another and gather the keys in one list, so that their order counts too. Buttons are written as
 * single letters and keys as a key script, which keeps a case to a row. The mapping remembers the
 * character in place from press to press, so each case starts with a new one.
 */
#include "platform/controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/key_script.h"

namespace grelvin {
namespace {

// Buttons by one letter each: ^ v (the D-pad) < > (the shoulders), A B X, S (Start), K (Back),
// O (any other button).
std::vector<PadButton> buttons(std::string_view letters) {
  std::vector<PadButton> pressed;
  for (const char letter : letters) {
    switch (letter) {
      case '^':
        pressed.push_back(PadButton::Up);
        break;
      case 'v':
        pressed.push_back(PadButton::Down);
        break;
      case '<':
        pressed.push_back(PadButton::LeftShoulder);
        break;
      case '>':
        pressed.push_back(PadButton::RightShoulder);
        break;
      case 'A':
        pressed.push_back(PadButton::A);
        break;
      case 'B':
        pressed.push_back(PadButton::B);
        break;
      case 'X':
        pressed.push_back(PadButton::X);
        break;
      case 'S':
        pressed.push_back(PadButton::Start);
        break;
      case 'K':
        pressed.push_back(PadButton::Back);
        break;
      // O has no case of its own and lands here, as would a mistyped letter.
      default:
        pressed.push_back(PadButton::Other);
        break;
    }
  }
  return pressed;
}

std::vector<std::string> scriptKeys(std::string_view script) {
  const KeyScript parsed = parseKeyScript(script);
  std::vector<std::string> keys;
  for (std::size_t index = 0; index < parsed.size(); ++index) {
    keys.push_back(parsed[index].key);
  }
  return keys;
}

AwaitedInputNotice entry(AwaitedInput awaited) {
  return {.awaited = awaited, .triedLetters = {}};
}

// The tried letters are the ones the mapping must not offer.
AwaitedInputNotice letterPrompt(std::string tried) {
  return {.awaited = AwaitedInput::LetterGuess, .triedLetters = std::move(tried)};
}

TEST(ControllerMapping, ButtonsTypeWhatTheKeyboardWouldForEachPrompt) {
  struct Case {
    const char* name;
    AwaitedInputNotice awaited;
    const char* buttons;
    const char* keys;  // as a key script
  };
  const AwaitedInputNotice menu{.awaited = AwaitedInput::MenuChoice, .triedLetters = {}};
  const AwaitedInputNotice anyKey{.awaited = AwaitedInput::AnyKeyToGoOn, .triedLetters = {}};
  // Moving on replaces the character in place, so a Backspace goes before the new one. Five on
  // from y in the category passes z, A, B and C and gives D; the space stands after Z, so one step
  // back from the start gives it. Skipped letters do not count as steps: with a, b and z tried,
  // five on from x goes through y, c, d and e to f.
  const Case cases[] = {
      {"menu moves and chooses", menu, "vv^A", "{Down}{Down}{Up}{Space}"},
      {"menu ignores the rest", menu, "<>BXO", ""},
      {"any button goes on", anyKey, "AOS", "{Space}{Space}{Space}"},
      {"the letter in place is replaced", entry(AwaitedInput::LineEntry), "vvv",
       "a{Backspace}b{Backspace}c"},
      {"a new letter from the end, around", entry(AwaitedInput::LineEntry), "^^v",
       "z{Backspace}y{Backspace}z"},
      {"past z comes a", entry(AwaitedInput::LineEntry), "^v", "z{Backspace}a"},
      {"shoulders jump five", entry(AwaitedInput::LineEntry), "><<", "e{Backspace}z{Backspace}u"},
      {"A starts the next letter", entry(AwaitedInput::LineEntry), "^^Avvvvv^A",
       "z{Backspace}ya{Backspace}b{Backspace}c{Backspace}d{Backspace}e{Backspace}d"},
      {"X and Start end the line", entry(AwaitedInput::LineEntry), "vXvS", "a{Enter}a{Enter}"},
      {"B takes back what is typed", entry(AwaitedInput::LineEntry), "vAvBBv",
       "aa{Backspace}{Backspace}a"},
      {"a number takes digits", entry(AwaitedInput::NumberEntry), "vvAvX", "0{Backspace}10{Enter}"},
      {"digits around", entry(AwaitedInput::NumberEntry), "^>", "9{Backspace}4"},
      {"the category has capitals and the space", entry(AwaitedInput::CategoryEntry), "^^A>>>>>>",
       "{Space}{Backspace}Ze{Backspace}j{Backspace}o{Backspace}t{Backspace}y{Backspace}D"},
      {"yes or no takes letters", entry(AwaitedInput::YesNoAnswer), "^v", "z{Backspace}a"},
      {"the Letter prompt guesses with A", letterPrompt(""), "vvA", "a{Backspace}b{Enter}"},
      {"tried letters are skipped", letterPrompt("abz"), "v^^>",
       "c{Backspace}y{Backspace}x"
       "{Backspace}f"},
      {"A with no letter guesses nothing", letterPrompt(""), "AvX", "a{Enter}"},
      // F2: the narration says the screen again when it is on; otherwise the game ignores it, or
      // goes on at a "press any key".
      {"Back repeats the narration", entry(AwaitedInput::LineEntry), "KvO", "{F2}a"},
      {"Back on the menu", menu, "K", "{F2}"},
      {"Back on any screen", anyKey, "K", "{F2}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ControllerMapping mapping;
    // This has to come before the presses, because the awaited input decides which characters the
    // buttons offer and what A does.
    mapping.inputAwaited(c.awaited);
    std::vector<std::string> keys;
    for (const PadButton button : buttons(c.buttons)) {
      mapping.press(button, keys);
    }
    EXPECT_EQ(keys, scriptKeys(c.keys));
  }
}

// With all 26 letters tried, a move has nowhere to stop and must still return without typing. A
// then has no letter in place to guess.
TEST(ControllerMapping, EveryTriedLetterLeavesNothingToOffer) {
  ControllerMapping mapping;
  mapping.inputAwaited(letterPrompt("abcdefghijklmnopqrstuvwxyz"));
  std::vector<std::string> keys;
  for (const PadButton button : buttons("v^<>A")) {
    mapping.press(button, keys);
  }
  EXPECT_TRUE(keys.empty());
}

// What stands behind a prompt stays the pad's while the game asks the same way; anything else
// (a new kind of prompt, the keyboard) starts a new character.
TEST(ControllerMapping, TheCharacterInPlaceLastsAsLongAsItsEntry) {
  struct Case {
    const char* name;
    AwaitedInputNotice next;
    // Whether the keyboard is used between the two presses of Down.
    bool keyboardTyped;
    const char* keys;
  };
  const Case cases[] = {
      {"the next Letter prompt", letterPrompt("q"), false, "a{Backspace}b"},
      {"the keyboard typed", letterPrompt(""), true, "aa"},
      {"a line entry", entry(AwaitedInput::LineEntry), false, "aa"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ControllerMapping mapping;
    mapping.inputAwaited(letterPrompt(""));
    std::vector<std::string> keys;
    mapping.press(PadButton::Down, keys);
    // Both presses are Down. If the first a is still the pad's, the second press types Backspace
    // and b; if not, it starts anew with another a and leaves the first one standing. The keyboard
    // case repeats the same notice, so that only keyboardUsed can make the difference.
    mapping.inputAwaited(c.next);
    if (c.keyboardTyped) {
      mapping.keyboardUsed();
    }
    mapping.press(PadButton::Down, keys);
    EXPECT_EQ(keys, scriptKeys(c.keys));
  }
}

}  // namespace
}  // namespace grelvin
