// The page around the game: each part of the page is a module of its own, made here and handed
// what it needs. The game's web backend (web_backend.cpp) calls the object Module.grelvinPage;
// web_main.cpp calls Module.grelvinShare and Module.grelvinKeep; the game's side copies texts
// through Module.grelvinCopyText. Tests and tools read the small surface window.grelvin:
//   grelvin.reading    true while the game has read the keyboard, found its buffer empty, and no
//                      key has come since: it waits for a key (or, on the menu, pulses until one
//                      comes). A key sent then is read as the next one, as in the headless mode.
//   grelvin.frame()    the picture now shown on the canvas, as 64,000 palette indices, row by
//                      row (a picture the game has handed over shows at the next animation frame)
//   grelvin.palette()  the colours of the picture now shown, as [red, green, blue] triples
//   grelvin.ended      true once the player declined to play again
//   grelvin.failure    the message shown when the game stopped on an error, else null
//   grelvin.awaited    what the game last said it waits for (AwaitedInput's number), or null
//   grelvin.triedLetters  at the Letter prompt, the letters the round has tried

import {createLetterBoard} from './board.js';
import {createGameLoading} from './game_loading.js';
import {createGamepad} from './gamepad.js';
import {createInstalling} from './installing.js';
import {createKeep} from './keep.js';
import {createKeys} from './keys.js';
import {createLowVisionViews} from './large_text.js';
import {createPuzzleLists} from './lists.js';
import {createNarration} from './narration.js';
import {createPicture} from './picture.js';
import {createRecording} from './recording.js';
import {createShare} from './share.js';
import {watchWideTable} from './small_screens.js';
import {createSound} from './sound.js';
import {copyTextIntoGame, dialogOpenedBy, messageOf, rememberedSwitch} from './page_tools.js';

// How long the game's files may take to arrive and compile before the page gives up.
const kLoadMilliseconds = 30000;

const byId = (id) => document.getElementById(id);
const screen = byId('screen');
const typing = byId('typing');
const help = byId('help');
const message = byId('message');
const messageText = byId('message-text');
const messageButton = byId('message-button');

function showMessage(text, withRestart) {
  messageText.textContent = text;
  messageButton.hidden = !withRestart;
  message.hidden = false;
  if (withRestart) {
    messageButton.focus();
  }
}
messageButton.addEventListener('click', () => location.reload());

let ended = false;
let failure = null;
let awaited = null;
let triedLetters = '';
// The game's clock when it handed over its latest picture, and the page's then.
let presentedGameSeconds = 0;
let presentedAtMilliseconds = performance.now();

// The game's exported function `name`, or null while it loads.
const exported = (name) =>
  (window.Module && typeof window.Module[name] === 'function' ? window.Module[name] : null);

const picture = createPicture({screen, area: byId('picture-area')});
const sound = createSound();
const narration = createNarration({
  region: byId('narration'),
  description: byId('screen-lines'),
  readAloud: byId('read-aloud'),
  holdMessages: byId('hold-messages'),
});
const share = createShare({exported});
const keep = createKeep({exported, frame: picture.frame, palette: picture.palette});
createInstalling({button: byId('install'), hint: byId('help-install')});

function fail(error) {
  if (failure !== null || ended) {
    return;
  }
  failure = messageOf(error);
  keys.stop();
  showMessage('Grel Vin stopped with an error: ' + failure + '\nReload the page to start again.',
              true);
}

// The sharing form and buttons outside the picture keep their keys (share.js, keep.js).
function outsideGame(event) {
  return event.target instanceof Element && event.target.closest('.outside-game') !== null;
}

function fullScreenKey(event) {
  return event.key === 'F11' || (event.key === 'Enter' && event.altKey);
}

// Whether a key belongs to the page rather than the game: Tab moves the focus, a focused control
// takes Space and Enter, and an open dialog takes every key.
function pageOwns(event) {
  if (outsideGame(event) || help.open || fullScreenKey(event) || event.key === 'Tab') {
    return true;
  }
  const target = event.target;
  const onControl = target instanceof HTMLButtonElement ||
                    (target instanceof HTMLInputElement && target !== typing);
  return onControl && (event.key === ' ' || event.key === 'Enter');
}

const keys = createKeys({
  typing,
  screen,
  pointAt: picture.pointAt,
  pageOwns,
  pressed: () => narration.playerKey(),
  failed: fail,
});

// ---- The letter board and the switches ------------------------------------------------
const touchScreen = 'ontouchstart' in window || navigator.maxTouchPoints > 0;
document.documentElement.classList.toggle('touch', touchScreen);
function pressKeys(pressed) {
  sound.allow();
  keys.press(pressed);
}
const boardElements = {
  board: byId('letter-board'),
  digits: byId('digit-board'),
  answers: byId('answer-board'),
  keys: byId('touch-keys'),
};
const letterBoard = createLetterBoard({...boardElements, press: pressKeys});
// Game controllers type as the board does and walk its buttons.
createGamepad({
  press: pressKeys,
  awaited: () => ({awaited, triedLetters}),
  boards: Object.values(boardElements),
});
rememberedSwitch(byId('board-switch'), 'grelvin.board', touchScreen, (shown) => {
  letterBoard.show(shown);
  document.documentElement.classList.toggle('board', shown);
  picture.layOut();
});
rememberedSwitch(byId('mute-switch'), 'grelvin.mute', false, sound.mute);

// Large text and high contrast (large_text.js); a change shows when the game next wakes.
const lowVision = createLowVisionViews({
  view: byId('large-text'),
  largeTextSwitch: byId('large-text-switch'),
  highContrastSwitch: byId('high-contrast-switch'),
  changed() {
    picture.layOut();
    keys.wake();
  },
});
watchWideTable({table: byId('keep-statistics-table'), sign: byId('keep-statistics-scrolls')});

// On a touch screen a tap outside the menu, where it does not go on as a key, brings up the
// on-screen keyboard (on click: the tap's mousedown would take the focus away again).
screen.addEventListener('click', () => {
  sound.allow();
  if (touchScreen && keys.running && letterBoard.typingWanted && !keys.pressWentOn) {
    typing.focus({preventScroll: true});
  }
});

// A control used with the mouse or a finger gives the keyboard back to the game; one reached by
// Tab keeps the focus, so that Space and Enter act on it.
byId('controls').addEventListener('click', (event) => {
  if (event.detail > 0 && event.target.closest('button, label, input') &&
      document.activeElement !== typing) {
    document.activeElement.blur();
  }
});

dialogOpenedBy(byId('help-button'), help);

// ---- Full screen ------------------------------------------------------------------------
function toggleFullScreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen().catch(() => {});
  } else if (document.documentElement.requestFullscreen) {
    document.documentElement.requestFullscreen().catch(() => {});
  }
}
const fullScreenButton = byId('full-screen');
// Where the browser cannot (iPhone Safari), there is no button.
fullScreenButton.hidden = !document.documentElement.requestFullscreen ||
                          document.fullscreenEnabled === false;
fullScreenButton.addEventListener('click', toggleFullScreen);
document.addEventListener('keydown', (event) => {
  if (fullScreenKey(event) && !outsideGame(event)) {
    event.preventDefault();
    if (!event.repeat) {
      toggleFullScreen();
    }
  }
});

// ---- Recording ("Record" / "Stop", recording.js) ----------------------------------------
const recording = createRecording({
  button: byId('keep-record'),
  status: byId('keep-record-status'),
  // The picture shown now and the game's time now, which runs on as the page's does.
  latest: () => ({
    ...picture.latest(),
    seconds: presentedGameSeconds +
             Math.max(0, performance.now() - presentedAtMilliseconds) / 1000,
  }),
});

// ---- Puzzle lists -----------------------------------------------------------------------
let chosenList = null;  // {name, bytes, sessionName} until the game takes it
const puzzleListSelect = byId('puzzle-list');
const puzzleLists = createPuzzleLists({
  select: puzzleListSelect,
  fileInput: byId('puzzle-file'),
  dropTarget: document.body,
  status: byId('puzzle-status'),
  offer(name, bytes, sessionName) {
    chosenList = {name, bytes, sessionName};
    keys.wake();
  },
});
puzzleListSelect.addEventListener('change', () => puzzleListSelect.blur());

// ---- What the game calls ----------------------------------------------------------------
const page = {
  timeOfDaySeconds() {
    const now = new Date();
    return now.getHours() * 3600 + now.getMinutes() * 60 + now.getSeconds() +
           now.getMilliseconds() / 1000;
  },

  present(heap, pixelsAddress, x, y, width, height, coloursAddress, count, paletteChanged,
          gameSeconds) {
    presentedGameSeconds = gameSeconds;
    presentedAtMilliseconds = performance.now();
    if (recording.running) {
      recording.picture(heap, pixelsAddress, coloursAddress, count, gameSeconds);
    }
    picture.present(heap, pixelsAddress, x, y, width, height, coloursAddress, count,
                    paletteChanged);
  },

  useKeyNames: keys.useKeyNames,
  takeKeys: keys.takeKeys,
  keyTaken: keys.keyTaken,
  sleep: keys.sleep,
  takePicturePress: keys.takePicturePress,
  tone: sound.tone,

  inputAwaited(newAwaited, newTriedLetters) {
    awaited = newAwaited;
    triedLetters = newTriedLetters;
    keys.inputAwaited(newAwaited);
    letterBoard.inputAwaited(newAwaited, newTriedLetters);
  },

  // The puzzle list chosen on the page, until the game takes it (web_puzzle_lists.cpp).
  // Its bytes, its name as the page shows it and the name a session gives it; null when none
  // waits.
  chosenListPart(part) {
    return chosenList === null ? null : [chosenList.bytes, chosenList.name,
                                         chosenList.sessionName][part];
  },
  forgetChosenList() {
    chosenList = null;
  },
  chosenListRead(puzzleCount, messages, extraLetters) {
    puzzleLists.listRead(puzzleCount, messages);
    if (puzzleCount > 0) {
      letterBoard.useExtraLetters(extraLetters);
    }
  },

  ended() {
    ended = true;
    keys.stop();
    const farewell = 'The game has ended. Thank you for playing Grel Vin.';
    narration.newScreen();
    narration.say(farewell);
    showMessage(farewell, true);
  },

  failed: fail,

  narrate: narration.say,
  narrateNewScreen: narration.newScreen,
  narrateHandover: narration.handover,
  holdsMessages: narration.holdsMessages,
  textRows: lowVision.textRows,
  highContrast: () => lowVision.highContrast,
};

window.grelvin = Object.freeze({
  get reading() {
    return keys.reading;
  },
  frame: picture.frame,
  palette: picture.palette,
  get ended() {
    return ended;
  },
  get failure() {
    return failure;
  },
  get awaited() {
    return awaited;
  },
  get triedLetters() {
    return triedLetters;
  },
});

const loading = createGameLoading({
  wasmUrl: 'grelvin.wasm',
  limitMilliseconds: kLoadMilliseconds,
  onFailed() {
    failure = 'the game could not be loaded';
    keys.stop();
    messageButton.textContent = 'Try again';
    showMessage('Grel Vin could not be loaded. Check the connection, then try again.', true);
  },
});

window.Module = {
  grelvinPage: page,
  grelvinShare: share,
  grelvinKeep: keep,
  grelvinCopyText: copyTextIntoGame,
  instantiateWasm: loading.instantiateWasm,
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  onAbort: fail,
};
window.addEventListener('error', (event) => {
  if (event.target && event.target.tagName === 'SCRIPT') {
    loading.failed();
  } else if (event.message) {
    fail(event.message);
  }
}, true);
window.addEventListener('unhandledrejection', (event) => fail(event.reason));

// ---- Offline ----------------------------------------------------------------------------
// The service worker keeps the site for offline play (sw.js). When a new build takes over
// before the player has pressed anything, the page reloads into it at once; otherwise the new
// build comes with the next visit.
let keysPressed = false;
if ('serviceWorker' in navigator) {
  const hadController = navigator.serviceWorker.controller !== null;
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (hadController && !keysPressed && keys.running) {
      location.reload();
    }
  });
  navigator.serviceWorker.register('sw.js').catch(() => {});
}
for (const gesture of ['keydown', 'pointerdown']) {
  document.addEventListener(gesture, () => {
    keysPressed = true;
  });
}

picture.layOut();
// The game starts once the chosen list waits for it, so that its first pick is from that list,
// and once today's puzzle has its list when the address asks for it.
Promise.allSettled([puzzleLists.start(), share.ready]).then(() => {
  const script = document.createElement('script');
  script.src = 'grelvin.js';
  document.body.appendChild(script);
});
