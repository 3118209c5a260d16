// The letter board and the keys beside it, for touch screens (and any screen, by a switch).
// The game says what it waits for (page.inputAwaited): at the round's Letter prompt a letter is
// a whole guess, the letter then Enter, and the letters already tried are marked; at any other
// entry a letter is typed. Up, Down, Space, Backspace and Enter show where the game uses them.
// Beside a to z stand the letters of the one-player list's words beyond them (ä, ß, é ...).
export function createLetterBoard({board, keys, press}) {
  // What the game waits for, as the game numbers it (AwaitedInput in awaited_input.h).
  const kMenuChoice = 0;
  const kLineEntry = 1;
  const kLetterGuess = 2;
  const kAnyKey = 3;
  // The keys by the browser's names (KeyboardEvent.key), as the buttons' data-key says.
  const kKeysNeeded = {
    [kMenuChoice]: ['ArrowUp', 'ArrowDown', ' '],
    [kLineEntry]: ['Backspace', 'Enter'],
    [kLetterGuess]: ['Backspace', 'Enter'],
    [kAnyKey]: [' '],
  };

  let awaited = kMenuChoice;

  // A press keeps the focus (and a phone's keyboard) where it is; the click presses the key, so
  // a key focused by Tab presses it with Space or Enter too.
  function onClick(button, keysOf) {
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    button.addEventListener('click', () => press(keysOf()));
  }

  function letterButton(letter) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = letter;
    button.dataset.letter = letter;
    onClick(button, () => (awaited === kLetterGuess ? [letter, 'Enter'] : [letter]));
    board.appendChild(button);
    return button;
  }
  const alphabet = [...'abcdefghijklmnopqrstuvwxyz'];
  let letterButtons = alphabet.map(letterButton);
  let triedLetters = '';

  // The list's letters beyond a to z, in the order of their code points, replace the ones of
  // the list before.
  function useExtraLetters(letters) {
    for (const button of letterButtons.slice(alphabet.length)) {
      button.remove();
    }
    const extra = [...new Set(letters)].filter((letter) => !alphabet.includes(letter)).sort();
    letterButtons = letterButtons.slice(0, alphabet.length).concat(extra.map(letterButton));
    inputAwaited(awaited, triedLetters);
  }
  const keyButtons = [...keys.querySelectorAll('button[data-key]')];
  for (const button of keyButtons) {
    onClick(button, () => [button.dataset.key]);
  }

  function inputAwaited(newAwaited, newTriedLetters) {
    awaited = newAwaited;
    triedLetters = newTriedLetters;
    for (const button of letterButtons) {
      const tried = awaited === kLetterGuess && triedLetters.includes(button.dataset.letter);
      button.classList.toggle('tried', tried);
      button.setAttribute('aria-label', tried ? `${button.dataset.letter}, tried` :
                                                button.dataset.letter);
    }
    const needed = kKeysNeeded[awaited] || [];
    for (const button of keyButtons) {
      button.hidden = !needed.includes(button.dataset.key);
    }
  }

  function show(shown) {
    board.hidden = !shown;
    keys.hidden = !shown;
  }

  inputAwaited(kMenuChoice, '');
  return {
    inputAwaited,
    useExtraLetters,
    show,
    // Whether a tap on the picture should bring up the phone's keyboard: not on the menu, where
    // a tap chooses an item.
    get typingWanted() {
      return awaited !== kMenuChoice;
    },
  };
}
