// Game controllers on the page, through the browser's Gamepad API: the buttons type the keys a
// keyboard would, for what the game waits for, as in the window (platform/controller.h says
// how). On a line entry Up and Down change the character being typed in place (Backspace and
// the next one), the shoulders five at a time, over the characters the entry is there for; A
// ends the character (at the Letter prompt it guesses it), X and Start are Enter, B Backspace,
// Back (Select) is F2. Left and Right walk the letter board and its keys while it shows, and A
// then presses the key walked to. The pads are looked at once a frame, and only while one is
// connected and the page is visible.

// What the game waits for, as the game numbers it (AwaitedInput in awaited_input.h).
const kMenuChoice = 0;
const kLetterGuess = 2;
const kAnyKey = 3;
const kNumberEntry = 4;
const kCategoryEntry = 5;
const kLetters = 'abcdefghijklmnopqrstuvwxyz';
// The characters an entry offers; the other entries (the setter's letters, yes or no, the Letter
// prompt) offer the letters.
const kCharacters = {
  [kNumberEntry]: '0123456789',
  [kCategoryEntry]: kLetters + kLetters.toUpperCase() + ' ',
};
const kShoulderJump = 5;

// The buttons by their place in the browser's standard layout.
const kButtons = {a: 0, b: 1, x: 2, leftShoulder: 4, rightShoulder: 5, back: 8, start: 9,
                  up: 12, down: 13, left: 14, right: 15};
// The left stick's travel that counts as Up or Down, and where it must come back to first.
const kStickPush = 0.5;
const kStickRest = 0.25;

// `press(keys)` gives the game keys by the browser's names; `awaited()` tells what the game
// waits for now ({awaited, triedLetters}); `boards` hold the letter board's buttons. `win` and
// `doc` are the page's window and document.
export function createGamepad({press, awaited, boards, win = window, doc = document}) {
  let seen = null;  // the notice the character in place belongs to
  let inPlace = null;
  let walked = null;  // the board's button walked to
  let frame = 0;
  const padStates = new Map();  // pad index: the buttons held and the stick's push

  function offered(notice) {
    const characters = kCharacters[notice.awaited] || kLetters;
    const tried = notice.awaited === kLetterGuess ? notice.triedLetters : '';
    return {characters, isOffered: (character) => !tried.includes(character)};
  }

  function step(notice, count, keys) {
    const {characters, isOffered} = offered(notice);
    if (![...characters].some(isOffered)) {
      return;
    }
    const direction = Math.sign(count);
    const found = inPlace === null ? -1 : characters.indexOf(inPlace);
    let place = found >= 0 ? found : (direction > 0 ? -1 : characters.length);
    for (let steps = 0; steps < Math.abs(count); ++steps) {
      do {
        place = (place + direction + characters.length) % characters.length;
      } while (!isOffered(characters[place]));
    }
    if (inPlace !== null) {
      keys.push('Backspace');
    }
    inPlace = characters[place];
    keys.push(inPlace);
  }

  function boardButtons() {
    return boards.filter((board) => !board.hidden)
        .flatMap((board) => [...board.querySelectorAll('button')])
        .filter((button) => !button.hidden);
  }

  function walk(direction) {
    const buttons = boardButtons();
    if (buttons.length === 0) {
      return;
    }
    const at = buttons.indexOf(walked);
    const next = at < 0 ? (direction > 0 ? 0 : buttons.length - 1) :
                          (at + direction + buttons.length) % buttons.length;
    walked = buttons[next];
    walked.focus({preventScroll: true});
  }

  function keysFor(button) {
    const notice = awaited();
    // A new kind of prompt starts a new character; a new Letter prompt keeps one typed while
    // the message before it stood.
    if (!seen || seen.awaited !== notice.awaited) {
      inPlace = null;
    }
    seen = notice;
    const keys = [];
    if (button === kButtons.left || button === kButtons.right) {
      walk(button === kButtons.left ? -1 : 1);
      return keys;
    }
    if (button === kButtons.a && walked && walked === doc.activeElement) {
      walked.click();
      return keys;
    }
    walked = null;
    if (button === kButtons.back) {
      keys.push('F2');
    } else if (notice.awaited === kAnyKey) {
      keys.push(' ');
    } else if (notice.awaited === kMenuChoice) {
      const menuKeys = {[kButtons.up]: 'ArrowUp', [kButtons.down]: 'ArrowDown', [kButtons.a]: ' '};
      if (menuKeys[button]) {
        keys.push(menuKeys[button]);
      }
    } else {
      const steps = {[kButtons.up]: -1, [kButtons.down]: 1, [kButtons.leftShoulder]: -kShoulderJump,
                     [kButtons.rightShoulder]: kShoulderJump};
      if (steps[button]) {
        step(notice, steps[button], keys);
      } else if (button === kButtons.a) {
        if (inPlace !== null && notice.awaited === kLetterGuess) {
          keys.push('Enter');
        }
        inPlace = null;
      } else if (button === kButtons.b) {
        keys.push('Backspace');
        inPlace = null;
      } else if (button === kButtons.x || button === kButtons.start) {
        keys.push('Enter');
        inPlace = null;
      }
    }
    return keys;
  }

  function buttonPressed(button) {
    const keys = keysFor(button);
    if (keys.length > 0) {
      press(keys);
    }
  }

  function look() {
    frame = 0;
    for (const pad of win.navigator.getGamepads()) {
      if (!pad) {
        continue;
      }
      const state = padStates.get(pad.index) || {held: [], stickPushed: false};
      padStates.set(pad.index, state);
      pad.buttons.forEach((button, index) => {
        const held = Boolean(button && button.pressed);
        if (held && !state.held[index]) {
          buttonPressed(index);
        }
        state.held[index] = held;
      });
      const stick = pad.axes.length > 1 ? pad.axes[1] : 0;
      if (!state.stickPushed && Math.abs(stick) >= kStickPush) {
        state.stickPushed = true;
        buttonPressed(stick < 0 ? kButtons.up : kButtons.down);
      } else if (state.stickPushed && Math.abs(stick) < kStickRest) {
        state.stickPushed = false;
      }
    }
    lookNextFrame();
  }

  function lookNextFrame() {
    if (frame === 0 && padStates.size > 0 && doc.visibilityState === 'visible') {
      frame = win.requestAnimationFrame(look);
    }
  }

  function stopLooking() {
    if (frame !== 0) {
      win.cancelAnimationFrame(frame);
      frame = 0;
    }
  }

  win.addEventListener('gamepadconnected', (event) => {
    padStates.set(event.gamepad.index, {held: [], stickPushed: false});
    lookNextFrame();
  });
  // A pad pulled out takes nothing with it: what it typed stays typed.
  win.addEventListener('gamepaddisconnected', (event) => {
    padStates.delete(event.gamepad.index);
    if (padStates.size === 0) {
      stopLooking();
    }
  });
  doc.addEventListener('visibilitychange', () => {
    if (doc.visibilityState === 'visible') {
      lookNextFrame();
    } else {
      stopLooking();
    }
  });
  // The keyboard's typing is the player's own: the pad starts a new character after it.
  doc.addEventListener('keydown', () => {
    inPlace = null;
  }, true);
}
