// The page around the game: the picture, the keys, the sound and the messages. The game's web
// backend (web_backend.cpp) calls the object Module.grelvinPage; tests and tools read the small
// surface window.grelvin:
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
'use strict';

(function () {
  const kWidth = 320;
  const kHeight = 200;
  // The monitors of the time showed the 320x200 picture in 4:3, each pixel 6/5 as tall as wide.
  const kShownWidth = 4;
  const kShownHeight = 3;
  // The largest enlargement the page draws before the smooth fit, per axis.
  const kMostCanvasPixels = 8192;
  // Keys waiting for the game at most; a paste or a held key beyond this is dropped (the game's
  // own buffer keeps 15 of them anyway).
  const kMostKeysWaiting = 256;
  // The window's square wave peaks at 4000 of 32767.
  const kToneGain = 4000 / 32767;
  // Tones from here up are not heard, but the game still waits for them (the menu's 32766 Hz).
  const kInaudibleHertz = 20000;
  // How long the game's files may take to arrive and compile before the page gives up.
  const kLoadMilliseconds = 30000;

  // The names of the keys the game takes (KeyboardEvent.key), as the game tells them at its
  // start; it maps them to the PC's codes itself. Function keys stay the browser's (F5 reloads,
  // F12 opens its tools), but F2, which repeats the narration; F11 and Alt+Enter toggle full
  // screen.
  let gameKeyNames = new Set();
  // Presses on the picture waiting for the game at most.
  const kMostPressesWaiting = 16;
  // The game's number for a line entry (AwaitedInput), where Tab types.
  const kLineEntry = 1;
  const kLetterGuess = 2;

  const screen = document.getElementById('screen');
  const pictureArea = document.getElementById('picture-area');
  const typing = document.getElementById('typing');
  const message = document.getElementById('message');
  const messageText = document.getElementById('message-text');
  const messageButton = document.getElementById('message-button');
  const touchKeys = document.getElementById('touch-keys');
  const letterBoardElement = document.getElementById('letter-board');
  const fullScreenButton = document.getElementById('full-screen');
  const boardSwitch = document.getElementById('board-switch');
  const muteSwitch = document.getElementById('mute-switch');
  const helpButton = document.getElementById('help-button');
  const help = document.getElementById('help');

  // Switches kept in the browser; without storage they last as long as the page.
  function storedSwitch(key, fallback) {
    try {
      const value = localStorage.getItem(key);
      return value === null ? fallback : value === 'on';
    } catch (error) {
      return fallback;
    }
  }
  function storeSwitch(key, on) {
    try {
      localStorage.setItem(key, on ? 'on' : 'off');
    } catch (error) {
      // No storage: the switch lasts as long as the page.
    }
  }
  const narration = window.grelvinNarration;  // narration.js

  function showMessage(text, withRestart) {
    messageText.textContent = text;
    messageButton.hidden = !withRestart;
    message.hidden = false;
    if (withRestart) {
      messageButton.focus();
    }
  }
  messageButton.addEventListener('click', () => location.reload());

  if (location.protocol === 'file:') {
    showMessage('Grel Vin has to be served over HTTP: browsers do not load its WebAssembly from ' +
                'a file. Run "make serve" in the source folder and open the address it prints.',
                false);
    return;
  }

  // ---- The picture ------------------------------------------------------------------------
  // The game's 320x200 palette indices are kept here; on each animation frame after a change
  // the changed part is turned into colours, put into a 320x200 canvas (one putImageData) and
  // enlarged by whole factors with sharp edges into the visible canvas, which the browser then
  // fits smoothly into the 4:3 picture: crisp pixels without uneven rows.
  const indices = new Uint8Array(kWidth * kHeight);
  const colours = new Uint8Array(256 * 3);
  let colourCount = 0;
  // The picture as last drawn into the canvas: what grelvin.frame() and grelvin.palette() tell.
  const shownIndices = new Uint8Array(kWidth * kHeight);
  const shownColours = new Uint8Array(256 * 3);
  let shownColourCount = 0;
  const source = document.createElement('canvas');
  source.width = kWidth;
  source.height = kHeight;
  const sourceContext = source.getContext('2d');
  const sourceImage = sourceContext.createImageData(kWidth, kHeight);
  const sourceWords = new Uint32Array(sourceImage.data.buffer);
  const screenContext = screen.getContext('2d', {alpha: false, willReadFrequently: true});
  let factorX = 1;
  let factorY = 1;
  let changed = null;  // {left, top, right, bottom}, exclusive right and bottom
  let drawRequested = false;

  function markChanged(left, top, right, bottom) {
    if (changed === null) {
      changed = {left, top, right, bottom};
    } else {
      changed.left = Math.min(changed.left, left);
      changed.top = Math.min(changed.top, top);
      changed.right = Math.max(changed.right, right);
      changed.bottom = Math.max(changed.bottom, bottom);
    }
    if (!drawRequested) {
      drawRequested = true;
      requestAnimationFrame(draw);
    }
  }

  function draw() {
    drawRequested = false;
    if (changed === null) {
      return;
    }
    const {left, top, right, bottom} = changed;
    changed = null;
    const words = new Uint32Array(256);
    for (let i = 0; i < colourCount; ++i) {
      // ImageData is red, green, blue, alpha in memory: little-endian words.
      words[i] = 0xff000000 | (colours[3 * i + 2] << 16) | (colours[3 * i + 1] << 8) |
                 colours[3 * i];
    }
    for (let y = top; y < bottom; ++y) {
      for (let x = left; x < right; ++x) {
        sourceWords[y * kWidth + x] = words[indices[y * kWidth + x]];
      }
      shownIndices.set(indices.subarray(y * kWidth + left, y * kWidth + right), y * kWidth + left);
    }
    shownColours.set(colours);
    shownColourCount = colourCount;
    sourceContext.putImageData(sourceImage, 0, 0, left, top, right - left, bottom - top);
    screenContext.imageSmoothingEnabled = false;
    screenContext.drawImage(source, left, top, right - left, bottom - top, left * factorX,
                            top * factorY, (right - left) * factorX, (bottom - top) * factorY);
  }

  // Places the picture: as large as fits, 4:3, on whole device pixels; the canvas holds the
  // picture enlarged by the whole factors just above that size.
  function layOut() {
    const area = pictureArea.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    const areaWidth = Math.max(1, Math.floor(area.width * ratio));
    const areaHeight = Math.max(1, Math.floor(area.height * ratio));
    let width = areaWidth;
    let height = Math.round(width * kShownHeight / kShownWidth);
    if (height > areaHeight) {
      height = areaHeight;
      width = Math.round(height * kShownWidth / kShownHeight);
    }
    screen.style.width = width / ratio + 'px';
    screen.style.height = height / ratio + 'px';
    screen.style.left = Math.floor((areaWidth - width) / 2) / ratio + 'px';
    screen.style.top = Math.floor((areaHeight - height) / 2) / ratio + 'px';
    const newFactorX = Math.max(1, Math.min(Math.ceil(width / kWidth),
                                            Math.floor(kMostCanvasPixels / kWidth)));
    const newFactorY = Math.max(1, Math.min(Math.ceil(height / kHeight),
                                            Math.floor(kMostCanvasPixels / kHeight)));
    if (newFactorX !== factorX || newFactorY !== factorY || screen.width !== kWidth * factorX) {
      factorX = newFactorX;
      factorY = newFactorY;
      screen.width = kWidth * factorX;
      screen.height = kHeight * factorY;
      markChanged(0, 0, kWidth, kHeight);
    }
  }
  new ResizeObserver(layOut).observe(pictureArea);
  window.addEventListener('resize', layOut);

  // ---- Keys -------------------------------------------------------------------------------
  const waitingKeys = [];
  // Whether the game's last read of the keyboard found nothing (see grelvin.reading).
  let readEmpty = false;
  let wakeGame = null;
  let wakeTimer = 0;
  let running = true;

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
  function queueKey(key, shift = false) {
    if (running && waitingKeys.length < kMostKeysWaiting) {
      waitingKeys.push({key, shift});
    }
  }

  function pushKey(key, shift = false) {
    queueKey(key, shift);
    wake();
  }

  // Typed, pasted or composed text, one key a character (a line feed is Enter, a carriage return
  // nothing). The keys arrive together, as a burst of typing would while the game is busy: its
  // buffer keeps 15 of them.
  function pushText(text) {
    for (const character of text) {
      if (character !== '\r') {
        queueKey(character);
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

  // The sharing form and buttons outside the picture keep their keys (share.js).
  function outsideGame(event) {
    return event.target instanceof Element && event.target.closest('.outside-game') !== null;
  }

  document.addEventListener('keydown', (event) => {
    if (outsideGame(event)) {
      return;
    }
    startAudio();
    if (event.key === 'F11' || (event.key === 'Enter' && event.altKey)) {
      event.preventDefault();
      if (!event.repeat) {
        toggleFullScreen();
      }
      return;
    }
    if (!running || help.open || narration.ownsKey(event)) {
      return;
    }
    // A control focused by Tab keeps the keys it uses; letters still go to the game.
    if (event.target !== typing && event.target.closest &&
        event.target.closest('button, select, input, label, a, dialog') &&
        ['Enter', ' ', 'Tab', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Escape']
            .includes(event.key)) {
      return;
    }
    // Tab moves through the page's controls, except that it types at a line entry (Shift+Tab
    // always leaves).
    if (event.key === 'Tab' && (event.shiftKey || (awaited !== kLineEntry &&
                                                   awaited !== kLetterGuess))) {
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
    pushKey(key, event.shiftKey);
  });

  document.addEventListener('paste', (event) => {
    if (!running || outsideGame(event)) {
      return;
    }
    event.preventDefault();
    pushText(event.clipboardData ? event.clipboardData.getData('text') : '');
  });

  // The on-screen keyboard of phones types into the hidden input; what it types is handed on.
  // Composed text comes whole at the composition's end; an Enter pressed while a character is
  // composed follows it, so the guess lands in the prompt it was typed at.
  let composing = false;
  let enterAfterComposition = false;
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
        pushKey('Enter');
      }
    } else if (event.inputType === 'deleteContentBackward') {
      pushKey('Backspace');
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
      pushKey('Enter');
    }
    typing.value = '';
  });

  // ---- The letter board and the switches ------------------------------------------------
  let awaited = null;
  let triedLetters = '';
  let entryCharacters = 0;
  const touchScreen = 'ontouchstart' in window || navigator.maxTouchPoints > 0;
  document.documentElement.classList.toggle('touch', touchScreen);
  function pressKeys(keys) {
    startAudio();
    for (const key of keys) {
      queueKey(key);
    }
    wake();
  }
  const letterBoard = window.GrelvinPage.createLetterBoard({
    board: letterBoardElement,
    keys: touchKeys,
    press: pressKeys,
  });
  // For the game controllers (gamepad.js): the board's way of pressing keys, and what the game
  // waits for.
  window.GrelvinPage.forGamepad = {
    press: pressKeys,
    awaited: () => ({awaited, triedLetters, characters: entryCharacters}),
    boards: [letterBoardElement, touchKeys],
  };
  function showBoard(shown) {
    boardSwitch.checked = shown;
    letterBoard.show(shown);
    document.documentElement.classList.toggle('board', shown);
    layOut();
  }
  showBoard(storedSwitch('grelvin.board', touchScreen));
  boardSwitch.addEventListener('change', () => {
    storeSwitch('grelvin.board', boardSwitch.checked);
    showBoard(boardSwitch.checked);
  });

  // A press on the picture goes to the game, which knows what is where (the menu's items); on a
  // touch screen a tap outside the menu also brings up the on-screen keyboard (on click: the
  // tap's mousedown would take the focus away again).
  const picturePresses = [];
  screen.addEventListener('pointerdown', (event) => {
    const box = screen.getBoundingClientRect();
    const x = Math.floor((event.clientX - box.left) / box.width * kWidth);
    const y = Math.floor((event.clientY - box.top) / box.height * kHeight);
    if (running && x >= 0 && x < kWidth && y >= 0 && y < kHeight &&
        picturePresses.length < kMostPressesWaiting) {
      picturePresses.push(y * kWidth + x);
      readEmpty = false;  // as a key would: the game has something to read
      wake();
    }
  });
  screen.addEventListener('click', () => {
    startAudio();
    if (touchScreen && running && letterBoard.typingWanted) {
      typing.focus({preventScroll: true});
    }
  });
  document.addEventListener('pointerdown', startAudio);

  // A control used with the mouse or a finger gives the keyboard back to the game.
  document.getElementById('controls').addEventListener('click', (event) => {
    if (event.detail > 0 && event.target.closest('button, label') &&
        document.activeElement !== typing) {
      document.activeElement.blur();
    }
  });

  helpButton.addEventListener('click', () => help.showModal());

  // ---- Full screen ------------------------------------------------------------------------
  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(() => {});
    }
  }
  // Where the browser cannot (iPhone Safari), there is no button.
  fullScreenButton.hidden = !document.documentElement.requestFullscreen ||
                            document.fullscreenEnabled === false;
  fullScreenButton.addEventListener('click', toggleFullScreen);
  document.addEventListener('fullscreenchange', layOut);

  // ---- Sound ------------------------------------------------------------------------------
  // Browsers start sound only after a gesture of the player. The audio context is made at once
  // (making it takes tens of milliseconds, too long for a key press) and waits; the first key,
  // click or tap allows it to run. It runs only while a tone sounds: a running context streams
  // silence from its audio threads, waking the processor hundreds of times a second.
  const AudioContextClass = window.AudioContext || window.webkitAudioContext;
  let audio = null;
  let audioAllowed = false;
  let tonesSounding = 0;
  let muted = storedSwitch('grelvin.mute', false);
  muteSwitch.checked = muted;
  muteSwitch.addEventListener('change', () => {
    muted = muteSwitch.checked;
    storeSwitch('grelvin.mute', muted);
  });
  try {
    audio = AudioContextClass ? new AudioContextClass() : null;
  } catch (error) {
    audio = null;
  }

  function suspendWhenSilent() {
    if (audio && tonesSounding === 0 && audio.state === 'running') {
      // A tone that started while the context went to rest wakes it again.
      audio.suspend().then(() => tonesSounding > 0 && audio.resume(), () => {}).catch(() => {});
    }
  }

  // The first gesture: the context runs once, which is what browsers ask before it may run
  // later without one, and rests again unless a tone started meanwhile.
  function startAudio() {
    if (audio && !audioAllowed) {
      audioAllowed = true;
      audio.resume().then(suspendWhenSilent, () => {});
    }
  }

  function tone(frequencyHertz, durationSeconds) {
    if (!audio || !audioAllowed || muted || audio.state === 'closed' || !(frequencyHertz > 0) ||
        frequencyHertz >= kInaudibleHertz || !(durationSeconds > 0)) {
      return;
    }
    // A tone asked for while the context wakes plays as soon as it runs.
    if (audio.state !== 'running') {
      audio.resume().catch(() => {});
    }
    const oscillator = audio.createOscillator();
    oscillator.type = 'square';
    oscillator.frequency.value = frequencyHertz;
    const gain = audio.createGain();
    gain.gain.value = kToneGain;
    oscillator.connect(gain).connect(audio.destination);
    ++tonesSounding;
    oscillator.onended = () => {
      --tonesSounding;
      suspendWhenSilent();
    };
    const start = audio.currentTime;
    oscillator.start(start);
    oscillator.stop(start + durationSeconds);
  }

  // ---- The end, and failures --------------------------------------------------------------
  let ended = false;
  let failure = null;

  function stop() {
    running = false;
    waitingKeys.length = 0;
    readEmpty = false;
    typing.blur();
  }

  function fail(text) {
    if (failure !== null || ended) {
      return;
    }
    failure = text;
    stop();
    showMessage('Grel Vin stopped with an error: ' + text + '\nReload the page to start again.',
                true);
  }

  // ---- Recording ("Record" / "Stop", recording.js) ----------------------------------------
  // The game's clock when it handed over its latest picture, and the page's then.
  let presentedGameSeconds = 0;
  let presentedAtMilliseconds = performance.now();
  const recording = window.GrelvinPage.createRecording({
    button: document.getElementById('keep-record'),
    status: document.getElementById('keep-record-status'),
    // The picture shown now and the game's time now, which runs on as the page's does.
    latest: () => ({
      pixels: indices,
      colours,
      count: colourCount,
      seconds: presentedGameSeconds +
               Math.max(0, performance.now() - presentedAtMilliseconds) / 1000,
    }),
  });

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
      if (paletteChanged || count !== colourCount) {
        colourCount = Math.min(count, 256);
        colours.set(heap.subarray(coloursAddress, coloursAddress + 3 * colourCount));
      }
      for (let row = y; row < y + height; ++row) {
        const start = row * kWidth + x;
        indices.set(heap.subarray(pixelsAddress + start, pixelsAddress + start + width), start);
      }
      markChanged(x, y, x + width, y + height);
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
          fail(String(error && error.message ? error.message : error));
        }
      };
      if (waitingKeys.length > 0) {
        wake();
      } else if (timeoutMilliseconds >= 0) {
        wakeTimer = setTimeout(wake, Math.ceil(timeoutMilliseconds));
      }
    },

    tone,

    inputAwaited(newAwaited, newTriedLetters, newCharacters) {
      awaited = newAwaited;
      triedLetters = newTriedLetters;
      entryCharacters = newCharacters;
      letterBoard.inputAwaited(newAwaited, newTriedLetters);
    },

    takePicturePress() {
      return picturePresses.length > 0 ? picturePresses.shift() : -1;
    },

    // The puzzle list chosen on the page, until the game takes it (web_puzzle_lists.cpp).
    chosenListSize() {
      return chosenList === null ? -1 : chosenList.bytes.length;
    },
    takeChosenList() {
      const list = chosenList;
      chosenList = null;
      return list;
    },
    chosenListRead(puzzleCount, messages) {
      puzzleLists.listRead(puzzleCount, messages);
    },

    ended() {
      ended = true;
      stop();
      showMessage('The game has ended. Thank you for playing Grel Vin.', true);
    },

    failed: fail,

    narrate: (line) => narration.say(line),
    narrateNewScreen: (newTurn) => narration.newScreen(newTurn),
    holdsMessages: () => narration.holdsMessages(),
  };

  window.grelvin = Object.freeze({
    get reading() {
      return running && readEmpty && waitingKeys.length === 0;
    },
    frame() {
      return Array.from(shownIndices);
    },
    palette() {
      const triples = [];
      for (let i = 0; i < shownColourCount; ++i) {
        triples.push([shownColours[3 * i], shownColours[3 * i + 1], shownColours[3 * i + 2]]);
      }
      return triples;
    },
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

  const loading = window.grelvinGameLoading({
    wasmUrl: 'grelvin.wasm',
    limitMilliseconds: kLoadMilliseconds,
    onFailed() {
      failure = 'the game could not be loaded';
      stop();
      messageButton.textContent = 'Try again';
      showMessage('Grel Vin could not be loaded. Check the connection, then try again.', true);
    },
  });

  window.Module = {
    grelvinPage: page,
    instantiateWasm: loading.instantiateWasm,
    grelvinShare: window.grelvinShare,
    grelvinKeep: window.grelvinKeep,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => fail(String(what)),
  };
  window.addEventListener('error', (event) => {
    if (event.target && event.target.tagName === 'SCRIPT') {
      loading.failed();
    } else if (event.message) {
      fail(event.message);
    }
  }, true);
  window.addEventListener('unhandledrejection', (event) => {
    const reason = event.reason;
    fail(String(reason && reason.message ? reason.message : reason));
  });

  // ---- Puzzle lists -----------------------------------------------------------------------
  let chosenList = null;  // {name, bytes, sessionName} until the game takes it
  const puzzleListSelect = document.getElementById('puzzle-list');
  const puzzleLists = window.GrelvinPage.createPuzzleLists({
    select: puzzleListSelect,
    fileInput: document.getElementById('puzzle-file'),
    dropTarget: document.body,
    status: document.getElementById('puzzle-status'),
    offer(name, bytes, sessionName) {
      chosenList = {name, bytes, sessionName};
      wake();
    },
  });
  puzzleListSelect.addEventListener('change', () => puzzleListSelect.blur());

  // ---- Offline ----------------------------------------------------------------------------
  // The service worker keeps the site for offline play (sw.js). When a new build takes over
  // before the player has pressed anything, the page reloads into it at once; otherwise the new
  // build comes with the next visit.
  let keysPressed = false;
  if ('serviceWorker' in navigator) {
    const hadController = navigator.serviceWorker.controller !== null;
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (hadController && !keysPressed && running) {
        location.reload();
      }
    });
    navigator.serviceWorker.register('sw.js').catch(() => {});
  }
  document.addEventListener('keydown', () => {
    keysPressed = true;
  });
  document.addEventListener('pointerdown', () => {
    keysPressed = true;
  });

  layOut();
  // The game starts once the chosen list waits for it, so that its first pick is from that list,
  // and once today's puzzle has its list when the address asks for it.
  Promise.allSettled([puzzleLists.start(), window.grelvinShare.ready]).then(() => {
    const script = document.createElement('script');
    script.src = 'grelvin.js';
    document.body.appendChild(script);
  });
})();
