#pragma once

#include <string>

namespace grelvin {

// What the game waits for the player to do. Backends with keys of their own on the screen (the
// web page's letter board) offer the ones that fit, and a game controller the characters that
// fit (controller.h); the others ignore it. The numbers are the web page's too (board.js,
// gamepad.js).
enum class AwaitedInput {
  MenuChoice = 0,     // Up and Down move the menu's selection, Space chooses
  LineEntry = 1,      // typed characters, Backspace, Escape, Enter
  LetterGuess = 2,    // the round's Letter prompt: one letter, then Enter
  AnyKeyToGoOn = 3,   // "press any key"
  NumberEntry = 4,    // a line entry for a number
  CategoryEntry = 5,  // a line entry for free text: spaces and capitals too
  YesNoAnswer = 6,    // a line entry for "yes" or "no"
};

struct AwaitedInputNotice {
  AwaitedInput awaited = AwaitedInput::AnyKeyToGoOn;
  // At the Letter prompt: the round's guesses of one character so far, each once, in the order
  // they were tried. Empty otherwise.
  std::string triedLetters;

  friend bool operator==(const AwaitedInputNotice&, const AwaitedInputNotice&) = default;
};

// A press of the mouse or a tap on the picture, in the picture's own pixels (0 to 319, 0 to 199).
struct PicturePoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const PicturePoint&, const PicturePoint&) = default;
};

}  // namespace grelvin
