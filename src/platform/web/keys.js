// The keys and presses the page hands to the game: the keyboard, pasted text, the phone's
// on-screen keyboard (through the hidden typing field) and presses on the picture. The game
// takes them when it reads the keyboard (takeKeys) and sleeps between reads (sleep); a key wakes
// it at once.

// Keys waiting for the game at most; a paste or a held key beyond this is dropped (the game's
// own buffer keeps 15 of them anyway).
const kMostKeysWaiting = 256;
// Presses on the picture waiting for the game at most.
const kMostPressesWaiting = 16;

// What the game waits for, as it numbers it (AwaitedInput in awaited_input.h): a press on the
// picture is the menu's, or the key that goes on.
const kMenuChoice = 0;
const kAnyKey = 3;

// The page's own controls keep the keys they use; letters still go to the game.
const kControlKeys = ['Enter', ' ', 'Tab', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight',
                      'Escape'];

// `pageOwns(event)` says a key is the page's (Tab, a dialog is open, a control has the focus); `pressed()` hears each key and press the player gives the
// game; `failed(text)` hears an error the woken game threw.
export function createKeys({typing, screen, pointAt, pageOwns, pressed, failed}) {
  const waitingKeys = [];
  const picturePresses = [];
  // The names of the keys the game takes (KeyboardEvent.key), as the game tells them at its
  // start; it maps them to the PC's codes itself. Function keys stay the browser's (F5 reloads,
  // F12 opens its tools), but F2, which repeats the narration.
  let gameKeyNames = new Set();
  // Whether the game's last read of the keyboard found nothing (see reading).
  let readEmpty = false;
  let wakeGame = null;
  let wakeTimer = 0;
  let running = true;
  let composing = false;
  let enterAfterComposition = false;
  let awaited = null;
  // Whether the last press on the picture went on as a key: its click, after the game has gone
  // on, is no tap.
  let pressWentOn = false;

  function wake() {
    if (wakeGame === null) {
      return;
    }
    const wakeUp = wakeGame;
    wakeGame = null;
    clearTimeout(wakeTimer);
    wakeUp();
  }

  // A key waits as the browser names it (KeyboardEvent.key) or as the one character it typed.
  function queue(key, shift = false) {
    if (running && waitingKeys.length < kMostKeysWaiting) {
      waitingKeys.push({key, shift});
      pressed();
    }
  }

  function push(key, shift = false) {
    queue(key, shift);
    wake();
  }

  // Typed, pasted or composed text, one key a character (a line feed is Enter, a carriage return
  // nothing). The keys arrive together, as a burst of typing would while the game is busy: its
  // buffer keeps 15 of them.
  function pushText(text) {
    for (const character of text) {
      if (character !== '\r') {
        queue(character);
      }
    }
    wake();
  }

  // The key the game takes for a key press: one character (one code point, which may be two
  // UTF-16 units) or a name the game knows; else null.
  function keyOf(event) {
    if ([...event.key].length === 1 ||
        (gameKeyNames.has(event.key) && (event.key === 'F2' || !/^F[0-9]+$/.test(event.key)))) {
      return event.key;
    }
    return null;
  }

  document.addEventListener('keydown', (event) => {
    if (!running || pageOwns(event)) {
      return;
    }
    if (event.target !== typing && event.target.closest &&
        event.target.closest('button, select, input, label, a, dialog') &&
        kControlKeys.includes(event.key)) {
      return;
    }
    // While a phone's keyboard composes a character, its Enter waits for the character.
    if (composing) {
      if (event.key === 'Enter') {
        event.preventDefault();
        enterAfterComposition = true;
      }
      return;
    }
    // The browser's own shortcuts stay the browser's; AltGr (Ctrl and Alt on some systems) types.
    const altGraph = event.getModifierState && event.getModifierState('AltGraph');
    if (!altGraph && (event.ctrlKey || event.altKey || event.metaKey)) {
      return;
    }
    // A dead key or an input method's composition brings its character later.
    if (event.isComposing || event.key === 'Dead' || event.key === 'Process' ||
        event.key === 'Unidentified') {
      return;
    }
    const key = keyOf(event);
    if (key === null) {
      return;
    }
    // Taken from the browser: Backspace must not go back, Space must not scroll, typed text must
    // not land in the hidden input as well.
    event.preventDefault();
    push(key, event.shiftKey);
  });

  document.addEventListener('paste', (event) => {
    if (!running || pageOwns(event)) {
      return;
    }
    event.preventDefault();
    pushText(event.clipboardData ? event.clipboardData.getData('text') : '');
  });

  // The on-screen keyboard of phones types into the hidden input; what it types is handed on.
  // Composed text comes whole at the composition's end; an Enter pressed while a character is
  // composed follows it, so the guess lands in the prompt it was typed at.
  typing.addEventListener('compositionstart', () => {
    composing = true;
  });
  typing.addEventListener('input', (event) => {
    if (event.isComposing || event.inputType === 'insertCompositionText' ||
        event.inputType === 'insertFromComposition') {
      return;
    }
    if (event.inputType === 'insertLineBreak') {
      if (composing) {
        enterAfterComposition = true;
      } else {
        push('Enter');
      }
    } else if (event.inputType === 'deleteContentBackward') {
      push('Backspace');
    } else if (event.data) {
      pushText(event.data);
    }
    typing.value = '';
  });
  typing.addEventListener('compositionend', (event) => {
    composing = false;
    pushText(event.data || '');
    if (enterAfterComposition) {
      enterAfterComposition = false;
      push('Enter');
    }
    typing.value = '';
  });

  // A press on the picture on the menu goes to the game, which knows what is where (its items);
  // where any key goes on, the press is that key.
  screen.addEventListener('pointerdown', (event) => {
    pressWentOn = running && awaited === kAnyKey;
    if (pressWentOn) {
      push(' ');
      return;
    }
    const point = pointAt(event.clientX, event.clientY);
    if (running && awaited === kMenuChoice && point >= 0 &&
        picturePresses.length < kMostPressesWaiting) {
      picturePresses.push(point);
      readEmpty = false;  // as a key would: the game has something to read
      pressed();
      wake();
    }
  });

  return {
    wake,
    // Keys from the page's own buttons (the letter board), one after another.
    press(keys) {
      for (const key of keys) {
        queue(key);
      }
      wake();
    },
    get running() {
      return running;
    },
    // True while the game has read the keyboard, found its buffer empty, and no key has come
    // since: it waits for a key. A key sent then is read as the next one.
    get reading() {
      return running && readEmpty && waitingKeys.length === 0;
    },
    // The game has stopped: keys are no longer taken.
    stop() {
      running = false;
      waitingKeys.length = 0;
      readEmpty = false;
      typing.blur();
    },

    useKeyNames(names) {
      gameKeyNames = new Set(names);
    },

    // Hands the waiting keys to `put(key, shift)`, oldest first, until it returns false.
    takeKeys(readingEmptyBuffer, put) {
      let taken = 0;
      while (taken < waitingKeys.length && put(waitingKeys[taken].key, waitingKeys[taken].shift)) {
        ++taken;
      }
      waitingKeys.splice(0, taken);
      if (taken > 0) {
        readEmpty = false;
      } else if (readingEmptyBuffer) {
        readEmpty = true;
      }
    },

    keyTaken() {
      readEmpty = false;
    },

    // What the game now waits for; a press the menu left is not for the next one.
    inputAwaited(newAwaited) {
      awaited = newAwaited;
      if (awaited !== kMenuChoice) {
        picturePresses.length = 0;
      }
    },
    get pressWentOn() {
      return pressWentOn;
    },

    takePicturePress() {
      return picturePresses.length > 0 ? picturePresses.shift() : -1;
    },

    // Wakes the game when a key comes or after `timeoutMilliseconds` (below 0: only for a key).
    // A timer may fire late (a hidden tab's are slowed), never early enough to matter: the game
    // checks the time and waits again.
    sleep(timeoutMilliseconds, wakeUp) {
      if (!running) {
        return;  // the page has stopped the game: it stays asleep
      }
      wakeGame = () => {
        try {
          wakeUp();
        } catch (error) {
          failed(error);
        }
      };
      if (waitingKeys.length > 0) {
        wake();
      } else if (timeoutMilliseconds >= 0) {
        wakeTimer = setTimeout(wake, Math.ceil(timeoutMilliseconds));
      }
    },
  };
}
