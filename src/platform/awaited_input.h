#pragma once

#include <string>

namespace grelvin {

// What the game waits for the player to do. Backends with keys of their own on the screen (the
// web page's letter board) offer the ones that fit; the others ignore it. The numbers are the
// web page's too (board.js).
enum class AwaitedInput {
  MenuChoice = 0,    // Up and Down move the menu's selection, Space chooses
  LineEntry = 1,     // typed characters, Backspace, Escape, Enter
  LetterGuess = 2,   // the round's Letter prompt: one letter, then Enter
  AnyKeyToGoOn = 3,  // "press any key"
};

// The characters a line entry is there for: what a game controller offers to type in it.
enum class EntryCharacters {
  Letters = 0,  // lower-case letters: the setter's letters, the yes/no answers
  Digits = 1,   // a number: the count of letters, the guesses
  Text = 2,     // lower-case and capital letters and the space: the category
};

struct AwaitedInputNotice {
  AwaitedInput awaited = AwaitedInput::AnyKeyToGoOn;
  // At a line entry (and the Letter prompt, always Letters): what it is there for.
  EntryCharacters characters = EntryCharacters::Letters;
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
