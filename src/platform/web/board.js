// The letter board and the keys beside it, for touch screens (and any screen, by a switch).
// The game says what it waits for (page.inputAwaited), and the board offers what that takes: at
// the round's Letter prompt a letter is a whole guess, the letter then Enter, and a letter
// already tried does nothing; at a number prompt the digits; at the category a space and a Shift
// for capitals too; at a yes/no question a "yes" and a "no" button, each a whole answer. Up,
// Down, Space, Backspace and Enter show where the game uses them. Beside a to z stand the
// letters of the one-player list's words beyond them (ä, ß, é ...).
export function createLetterBoard({board, digits, answers, keys, press}) {
  // What the game waits for, as the game numbers it (AwaitedInput in awaited_input.h).
  const kMenuChoice = 0;
  const kLineEntry = 1;
  const kLetterGuess = 2;
  const kAnyKey = 3;
  const kNumberEntry = 4;
  const kCategoryEntry = 5;
  const kYesNoAnswer = 6;
  // The keys by the browser's names (KeyboardEvent.key), as the buttons' data-key says; "Shift"
  // stands for the board's own Shift.
  const kKeysNeeded = {
    [kMenuChoice]: ['ArrowUp', 'ArrowDown', ' '],
    [kLineEntry]: ['Backspace', 'Enter'],
    [kLetterGuess]: ['Backspace', 'Enter'],
    [kAnyKey]: [' '],
    [kNumberEntry]: ['Backspace', 'Enter'],
    [kCategoryEntry]: ['Shift', ' ', 'Backspace', 'Enter'],
    [kYesNoAnswer]: ['Backspace', 'Enter'],
  };
  // Where the letters give way to the digits or to the answers.
  const kWithoutLetters = [kNumberEntry, kYesNoAnswer];
  // A second letter tapped this soon after a guess is taken for the first tap's double: no guess.
  const kDoubleTapMilliseconds = 500;

  let awaited = kMenuChoice;
  let shown = false;
  let shifted = false;
  // At the Letter prompt: the letters the round has tried, with those tapped since it said so.
  let tried = '';
  let lastGuessAt = -Infinity;

  // A press keeps the focus (and a phone's keyboard) where it is; the click presses the key, so
  // a key focused by Tab presses it with Space or Enter too.
  function onClick(button, keysOf) {
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    button.addEventListener('click', (event) => {
      const pressed = keysOf(event);
      if (pressed.length > 0) {
        press(pressed);
      }
    });
  }

  // A letter as Shift types it: its capital, where that is one letter (ß has none).
  function withShift(letter) {
    const capital = letter.toUpperCase();
    return shifted && [...capital].length === 1 ? capital : letter;
  }

  function letterKeys(letter, event) {
    if (awaited !== kLetterGuess) {
      const typed = withShift(letter);
      setShift(false);
      return [typed];
    }
    const now = event.timeStamp;
    if (tried.includes(letter) || now - lastGuessAt < kDoubleTapMilliseconds) {
      return [];
    }
    lastGuessAt = now;
    tried += letter;
    markTried();
    return [letter, 'Enter'];
  }

  function letterButton(letter) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = withShift(letter);
    button.dataset.letter = letter;
    onClick(button, (event) => letterKeys(letter, event));
    board.appendChild(button);
    return button;
  }
  const alphabet = [...'abcdefghijklmnopqrstuvwxyz'];
  let letterButtons = alphabet.map(letterButton);

  // The list's letters beyond a to z, in the order of their code points, replace the ones of
  // the list before.
  function useExtraLetters(letters) {
    for (const button of letterButtons.slice(alphabet.length)) {
      button.remove();
    }
    const extra = [...new Set(letters)].filter((letter) => !alphabet.includes(letter)).sort();
    letterButtons = letterButtons.slice(0, alphabet.length).concat(extra.map(letterButton));
    markTried();
  }
  for (const digit of '1234567890') {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = digit;
    button.dataset.digit = digit;
    onClick(button, () => [digit]);
    digits.appendChild(button);
  }
  // A whole answer: whatever was typed before goes first (Escape clears the line).
  for (const answer of ['yes', 'no']) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = answer;
    button.dataset.answer = answer;
    onClick(button, () => ['Escape', ...answer, 'Enter']);
    answers.appendChild(button);
  }
  const keyButtons = [...keys.querySelectorAll('button[data-key]')];
  const shiftButton = keys.querySelector('button[data-key="Shift"]');
  for (const button of keyButtons) {
    if (button !== shiftButton) {
      onClick(button, () => [button.dataset.key]);
    }
  }
  onClick(shiftButton, () => {
    setShift(!shifted);
    return [];
  });

  function setShift(on) {
    shifted = on;
    shiftButton.setAttribute('aria-pressed', String(on));
    for (const button of letterButtons) {
      button.textContent = withShift(button.dataset.letter);
    }
  }

  function markTried() {
    for (const button of letterButtons) {
      const isTried = awaited === kLetterGuess && tried.includes(button.dataset.letter);
      button.classList.toggle('tried', isTried);
      button.setAttribute('aria-disabled', String(isTried));
      button.setAttribute('aria-label', isTried ? `${button.dataset.letter}, tried` :
                                                  button.dataset.letter);
    }
  }

  function showWhatIsAwaited() {
    board.hidden = !shown || kWithoutLetters.includes(awaited);
    digits.hidden = !shown || awaited !== kNumberEntry;
    answers.hidden = !shown || awaited !== kYesNoAnswer;
    keys.hidden = !shown;
    const needed = kKeysNeeded[awaited] || [];
    for (const button of keyButtons) {
      button.hidden = !needed.includes(button.dataset.key);
    }
  }

  function inputAwaited(newAwaited, triedLetters) {
    awaited = newAwaited;
    tried = triedLetters;
    if (awaited !== kCategoryEntry) {
      setShift(false);
    }
    markTried();
    showWhatIsAwaited();
  }

  function show(showBoard) {
    shown = showBoard;
    showWhatIsAwaited();
  }

  setShift(false);
  inputAwaited(kMenuChoice, '');
  return {
    inputAwaited,
    useExtraLetters,
    show,
    // Whether a tap on the picture should bring up the phone's keyboard: not on the menu, where
    // a tap chooses an item, nor where any key goes on, where the tap is that key.
    get typingWanted() {
      return awaited !== kMenuChoice && awaited !== kAnyKey;
    },
  };
}
