// The web page in a real browser: Debian's Chromium, driven by playwright-core, plays scripted
// games by real key presses (and one by touch), the backend conformance cases among them, on
// the site served from 127.0.0.1, and at each moment the game reads the keyboard compares the
// page with the headless program's screenshot of the same keys: the frame's palette indices and
// palette, and the canvas's colour at the centre of every source pixel.
//
// Usage: node browser_test.mjs --site build/web/site --grelvin build/debug/grelvin
//                              [--chromium /usr/bin/chromium]

import {after, before, describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {execFile, execFileSync, spawnSync} from 'node:child_process';
import {createHash} from 'node:crypto';
import {cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';
import {promisify} from 'node:util';

import {readIndexedPng} from './indexed_png.mjs';
import {serveSite} from './static_server.mjs';
import {launchChromium, testOptions} from './test_options.mjs';

const options = testOptions(import.meta.url);

const kWidth = 320;
const kHeight = 200;
// How long the game may take to reach its next read of the keyboard (the win sequence waits
// about 12 seconds of real time), or the page to load, on two loaded cores.
const kReadingTimeoutMs = 30000;
// The menu's selection box pulses with real time, so on the menu the box may show another grey
// than in the headless run: x 46 to 128, y 83 to 146 holds all three of its places.
const kSelectionBoxArea = {left: 46, top: 83, right: 128, bottom: 146};
// The built-in puzzles, by the category the round shows.
const kCatalogue = {
  'Kitchen Furniture': 'cabinet',
  "You're lookin at it..": 'computer',
  '9th Wonder Of World': 'vorst',
  'Wrestler': 'bloamsikam',
  'Popular Name': 'michael',
  'Video Game Series': 'zelda',
  'Movie Series': 'rocky',
  'Everything...': 'universe',
  'Candy': 'skittles',
  'Tissues': 'kleenex',
};
// Playwright's names for the key script's named keys.
const kKeyNames = {
  Enter: 'Enter', Space: ' ', Esc: 'Escape', Backspace: 'Backspace', Tab: 'Tab',
  Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight',
};

// The backend conformance cases (tests/support/conformance/cases.txt): a name and a key script a
// line, after each key of which the page must show the headless picture.
const kConformanceCases = readFileSync(
    fileURLToPath(new URL('../support/conformance/cases.txt', import.meta.url)), 'utf8')
    .split('\n').filter((line) => line !== '' && !line.startsWith('#'))
    .map((line) => {
      const [name, keys = ''] = line.split('\t');
      return {name, keys};
    });

// Today's puzzle for a few dates, pinned for every build (the native tests read it too).
const kDailyPuzzles = readFileSync(
    fileURLToPath(new URL('../data/daily_puzzles.tsv', import.meta.url)), 'utf8')
    .split('\n').filter((line) => line !== '' && !line.startsWith('#'))
    .map((line) => {
      const [date, answer, category, guesses] = line.split('\t');
      return {date, answer, category, guesses: Number(guesses)};
    });

const workDirectory = mkdtempSync(join(tmpdir(), 'grelvin-web-test-'));
let browser;
let site;
let headlessRuns = 0;

// The key script's keys one by one: '{Name}' or one character.
function keysOf(script) {
  const keys = [];
  for (let at = 0; at < script.length;) {
    if (script[at] === '{') {
      const end = script.indexOf('}', at);
      keys.push(script.slice(at, end + 1));
      at = end + 1;
    } else {
      const character = String.fromCodePoint(script.codePointAt(at));
      keys.push(character);
      at += character.length;
    }
  }
  return keys;
}

const runFile = promisify(execFile);

// The headless program's last frame, text and standard output for a key script; `args` are
// further options (a challenge code, today's puzzle). Run without blocking: the tests share one
// event loop with Playwright, and a search through hundreds of clock settings must not hold up
// the other pages' waits.
async function headless(script, clockSeconds = 43200, args = []) {
  const picture = join(workDirectory, `headless-${++headlessRuns}.png`);
  const dump = join(workDirectory, `headless-${headlessRuns}.txt`);
  const run = runFile(options.grelvin,
                      ['--headless', '--keys', script, '--clock', String(clockSeconds),
                       '--screenshot', picture, '--text-dump', dump, ...args],
                      {timeout: 20000, encoding: 'utf8'});
  run.child.stdin.end();  // the keys come from the script alone
  const {stdout: output} = await run;
  const png = readIndexedPng(picture);
  const text = readFileSync(dump, 'utf8');
  rmSync(picture);
  rmSync(dump);
  return {indices: png.indices, palette: png.palette, text, output};
}

// The service worker of the site `worker` (its file) for a new build in which the files of
// `changed` (name: new contents) differ: their SHA-256 and the cache's name ('grelvin-newbuild').
function workerOfBuild(worker, changed) {
  let text = readFileSync(worker, 'utf8')
                 .replace(/const kCacheName = '[^']*'/, "const kCacheName = 'grelvin-newbuild'");
  for (const [file, contents] of Object.entries(changed)) {
    const listed = file === 'index.html' ? './' : file;
    const sha256 = createHash('sha256').update(contents).digest('hex');
    text = text.replace(new RegExp(`("${listed.replace('.', '\\.')}": \\{"sha256": ")[0-9a-f]+`),
                        `$1${sha256}`);
  }
  return text;
}

// The service worker is kept out unless a test is about it: the routes below would not see what
// it fetches.
async function openPage({touch = false, viewport = {width: 960, height: 720},
                         serviceWorkers = 'block'} = {}) {
  const context = await browser.newContext({
    viewport, hasTouch: touch, isMobile: touch, deviceScaleFactor: 1, serviceWorkers,
  });
  // Nothing leaves the machine: any address but the test's own server is refused and noted.
  const strayRequests = [];
  await context.route('**/*', (route) => {
    const url = new URL(route.request().url());
    if (url.hostname === '127.0.0.1' || url.protocol === 'file:' || url.protocol === 'data:') {
      return route.continue();
    }
    strayRequests.push(url.href);
    return route.abort();
  });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.strayRequests = strayRequests;
  page.errors = errors;
  return page;
}

async function closePage(page) {
  assert.deepEqual(page.strayRequests, [], 'the page asked for addresses off this machine');
  assert.deepEqual(page.errors, [], 'the page threw errors');
  await page.context().close();
}

async function waitForReading(page) {
  await page.waitForFunction(() => window.grelvin && window.grelvin.reading, null,
                             {timeout: kReadingTimeoutMs});
}

// What the page shows once it has drawn: the frame, the palette, and the canvas's colours at the
// centre of every source pixel checked against them in the page. The animation frame awaited
// first draws every picture the game handed over before this was asked.
async function shownPicture(page) {
  return page.evaluate(async ({width, height}) => {
    await new Promise((resolveFrame) => requestAnimationFrame(() => resolveFrame()));
    const frame = window.grelvin.frame();
    const palette = window.grelvin.palette();
    const canvas = document.getElementById('screen');
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const factorX = canvas.width / width;
    const factorY = canvas.height / height;
    let wrongCentres = 0;
    let firstWrong = null;
    for (let y = 0; y < height; ++y) {
      for (let x = 0; x < width; ++x) {
        const at = 4 * (Math.floor((y + 0.5) * factorY) * canvas.width +
                        Math.floor((x + 0.5) * factorX));
        const colour = palette[frame[y * width + x]];
        if (pixels[at] !== colour[0] || pixels[at + 1] !== colour[1] ||
            pixels[at + 2] !== colour[2] || pixels[at + 3] !== 255) {
          ++wrongCentres;
          firstWrong = firstWrong || {x, y, shown: Array.from(pixels.slice(at, at + 4)), colour};
        }
      }
    }
    // Handed over as text: Playwright passes a long array of numbers one by one, slowly.
    let frameText = '';
    for (let at = 0; at < frame.length; at += 4096) {
      frameText += String.fromCharCode(...frame.slice(at, at + 4096));
    }
    return {frameText, palette, wrongCentres, firstWrong, factorX, factorY};
  }, {width: kWidth, height: kHeight}).then((shown) => {
    shown.frame = Uint8Array.from(shown.frameText, (character) => character.charCodeAt(0));
    return shown;
  });
}

function insideSelectionBox(x, y) {
  const box = kSelectionBoxArea;
  return x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
}

// Compares the page, now reading the keyboard, with the headless run of `script`.
async function expectAsHeadless(page, script, {clockSeconds = 43200, args = []} = {}) {
  const startedMs = Date.now();
  await waitForReading(page);
  const shown = await shownPicture(page);
  const expected = await headless(script, clockSeconds, args);
  const onMenu = expected.text.includes('Use Space Bar to select..');
  const where = `after '${script}'`;
  assert.equal(shown.wrongCentres, 0,
               `${where}: the canvas differs from the frame at ${JSON.stringify(shown.firstWrong)}`);
  assert.ok(Number.isInteger(shown.factorX) && Number.isInteger(shown.factorY),
            `${where}: the canvas is not a whole enlargement`);
  assert.deepEqual(shown.palette, expected.palette, `${where}: the palettes differ`);
  let differences = 0;
  let first = null;
  for (let y = 0; y < kHeight; ++y) {
    for (let x = 0; x < kWidth; ++x) {
      const at = y * kWidth + x;
      if (shown.frame[at] !== expected.indices[at] && !(onMenu && insideSelectionBox(x, y))) {
        ++differences;
        first = first || {x, y, page: shown.frame[at], headless: expected.indices[at]};
      }
    }
  }
  assert.equal(differences, 0, `${where}: ${differences} pixels differ, first ${
    JSON.stringify(first)}\n${expected.text}`);
  // GRELVIN_TEST_TIMES=1 shows how long each comparison took, waiting included.
  if (process.env.GRELVIN_TEST_TIMES) {
    console.log(`${Date.now() - startedMs} ms after '${script}'`);
  }
  return expected;
}

// Presses the keys of `keys` one at a time, each when the game reads the keyboard, and compares
// the page with the headless program after each. `before` is the script already played.
async function playKeys(page, before, keys, comparison = {}) {
  let script = before;
  for (const key of keysOf(keys)) {
    await waitForReading(page);
    const name = key.startsWith('{') ? kKeyNames[key.slice(1, -1)] : key;
    await page.keyboard.press(name);
    script += key;
    await expectAsHeadless(page, script, comparison);
  }
  return script;
}

// The one-player game picks its puzzle from the time of day when the title screen's key was
// pressed; the page's real clock cannot be replayed, so the headless run that showed the same
// round is found by trying clock settings. Returns that clock and the puzzle's answer.
async function matchOnePlayerPick(page, script) {
  await waitForReading(page);
  const shown = await shownPicture(page);
  for (let clockSeconds = 0; clockSeconds < 3000; ++clockSeconds) {
    const run = await headless(script, clockSeconds);
    if (run.indices.every((index, at) => index === shown.frame[at])) {
      const category = Object.keys(kCatalogue).find((name) => run.text.includes(name));
      assert.ok(category, `no built-in category in the round:\n${run.text}`);
      return {clockSeconds, answer: kCatalogue[category]};
    }
  }
  assert.fail(`no clock setting gives the page's one-player round after '${script}'`);
}

// Opens the page, chooses the one-player game and leaves the title screen (its key is not
// compared: the pick depends on that moment); returns the keys so far, the matching clock
// setting and the answer.
async function startOnePlayerRound(page) {
  await page.goto(site.url);
  let script = await playKeys(page, '', '{Space}');
  await page.keyboard.press('x');
  script += 'x';
  return {script, ...(await matchOnePlayerPick(page, script))};
}

// Guesses that win: each letter of the answer once, with Enter.
function winningGuesses(answer) {
  return [...new Set(answer)].map((letter) => `${letter}{Enter}`).join('');
}

// Guesses that lose: letters not in the answer, as many as the round allows (ten at most).
function losingGuesses(answer) {
  return [...'qjxzwfgvpdhkbnmy'].filter((letter) => !answer.includes(letter)).slice(0, 10)
      .map((letter) => `${letter}{Enter}`).join('');
}

// Plays guesses until the play-again prompt, comparing at every read of the keyboard.
async function guessUntilPrompt(page, before, guesses, comparison) {
  let script = before;
  for (const guess of keysOf(guesses)) {
    await waitForReading(page);
    if (await page.evaluate(() => window.grelvin.ended)) {
      break;
    }
    const expected = await headless(script, comparison.clockSeconds, comparison.args);
    if (expected.text.includes('Would you like to play again?')) {
      break;
    }
    const name = guess.startsWith('{') ? kKeyNames[guess.slice(1, -1)] : guess;
    await page.keyboard.press(name);
    script += guess;
    await expectAsHeadless(page, script, comparison);
  }
  return script;
}

// The one-player round after `script` with a list (`args` of the headless program):
// the clock setting at which the headless program shows the page's round, and its text.
async function matchListPick(page, script, args) {
  await waitForReading(page);
  const shown = await shownPicture(page);
  for (let clockSeconds = 0; clockSeconds < 3000; ++clockSeconds) {
    const run = await headless(script, clockSeconds, args);
    if (run.indices.every((index, at) => index === shown.frame[at])) {
      return {clockSeconds, text: run.text};
    }
  }
  assert.fail(`no clock setting gives the page's round after '${script}' with ${args}`);
}

// The page's session so far, as "Save session" makes it.
async function savedSession(page) {
  return page.evaluate(() => new Promise((resolveSession, rejectSession) => {
    const keep = window.Module.grelvinKeep;
    const saving = keep.session;
    keep.session = (script, why) => {
      keep.session = saving;
      script !== '' ? resolveSession(script) : rejectSession(new Error(why));
    };
    window.Module._grelvin_save_session();
  }));
}

// A round from a list too long to find its clock setting by trying them (the general list's 456
// puzzles, six allowances each, against 3000 settings tried): the page's saved session, replayed
// headless, shows the page's picture and its round's text.
async function matchSavedSession(page) {
  await waitForReading(page);
  const shown = await shownPicture(page);
  const session = join(workDirectory, `session-${++headlessRuns}.keys`);
  const picture = join(workDirectory, `session-${headlessRuns}.png`);
  const dump = join(workDirectory, `session-${headlessRuns}.txt`);
  writeFileSync(session, await savedSession(page));
  await runFile(options.grelvin, ['--headless', '--keys-file', session, '--screenshot', picture,
                                  '--text-dump', dump], {timeout: 20000, encoding: 'utf8'});
  const replayed = readIndexedPng(picture);
  const text = readFileSync(dump, 'utf8');
  const script = readFileSync(session, 'utf8');
  for (const file of [session, picture, dump]) {
    rmSync(file);
  }
  assert.ok(replayed.indices.every((index, at) => index === shown.frame[at]),
            `the saved session replays to another picture:\n${script}`);
  return {script, text};
}

// Taps or clicks the picture at one of its own pixels.
async function pressPicture(page, x, y, {tap = false} = {}) {
  const box = await page.locator('#screen').boundingBox();
  const at = {x: box.x + (x + 0.5) * box.width / kWidth, y: box.y + (y + 0.5) * box.height / kHeight};
  if (tap) {
    await page.touchscreen.tap(at.x, at.y);
  } else {
    await page.mouse.click(at.x, at.y);
  }
}

// Every control of the page is on the screen, off the picture, and large enough for a finger;
// the page does not scroll; the picture keeps its 4:3 shape.
async function checkLayout(page, where) {
  const layout = await page.evaluate(() => {
    const rectangle = (element) => {
      const box = element.getBoundingClientRect();
      return {left: box.left, top: box.top, right: box.right, bottom: box.bottom,
              width: box.width, height: box.height};
    };
    const controls = [...document.querySelectorAll('#controls button, #controls select, ' +
                                                   '#controls .switch')]
        .filter((element) => element.getClientRects().length > 0)
        .map((element) => ({
          name: element.id || element.dataset.letter || element.dataset.key ||
                element.textContent.trim(),
          onBoard: element.closest('#letter-board, #touch-keys') !== null,
          ...rectangle(element),
        }));
    return {width: innerWidth, height: innerHeight, scrollWidth: document.documentElement.scrollWidth,
            scrollHeight: document.documentElement.scrollHeight,
            picture: rectangle(document.getElementById('screen')), controls};
  });
  const what = `${where}: ${JSON.stringify(layout)}`;
  assert.ok(layout.scrollWidth <= layout.width && layout.scrollHeight <= layout.height, what);
  assert.ok(Math.abs(layout.picture.width / layout.picture.height - 4 / 3) < 0.01, what);
  assert.ok(layout.controls.length >= 26, what);
  for (const control of layout.controls) {
    const about = `${where}: ${control.name} ${JSON.stringify(control)}`;
    assert.ok(control.left >= 0 && control.top >= 0 && control.right <= layout.width &&
              control.bottom <= layout.height, `off the screen: ${about}`);
    const overlaps = control.left < layout.picture.right && control.right > layout.picture.left &&
                     control.top < layout.picture.bottom && control.bottom > layout.picture.top;
    assert.ok(!overlaps, `on the picture: ${about}`);
    assert.ok(control.height >= 44 && (!control.onBoard || control.width >= 44),
              `too small: ${about}`);
  }
  return layout;
}

const kAlphabet = [...'abcdefghijklmnopqrstuvwxyz'];

// The letters of a shipped list's words beyond a to z, each once, in the order of their code
// points, read from the site's copy of the list.
function extraLettersOf(name) {
  const text = readFileSync(resolve(options.site, `puzzles/languages/${name}.txt`), 'utf8');
  const words = text.split('\n').filter((line) => line.trim() !== '' && !line.startsWith('#'))
      .map((line) => line.trim().split(/[ \t]/)[0]);
  return [...new Set(words.join(''))].filter((letter) => !kAlphabet.includes(letter)).sort();
}

// The letters of the board, in its order.
async function boardLetters(page) {
  return page.evaluate(() => [...document.querySelectorAll('#letter-board button')]
                                 .map((button) => button.dataset.letter));
}

// The letters the board marks as tried.
async function markedLetters(page) {
  return page.evaluate(() => [...document.querySelectorAll('#letter-board button.tried')]
                                 .map((button) => button.dataset.letter).join(''));
}

// A list file in the work folder, as the headless program reads it.
function writeListFile(name, text) {
  const path = join(workDirectory, name);
  writeFileSync(path, text);
  return path;
}

// The headless program's messages for a bad list file, named as the page names it.
function listMessages(name) {
  const run = spawnSync(resolve(options.grelvin), ['--puzzles', name, '--headless'],
                        {cwd: workDirectory, encoding: 'utf8', timeout: 20000});
  assert.equal(run.status, 2, `${name} was taken as a good list`);
  // Without the program's name in front, as the page shows them.
  return run.stderr.split('\n').map((line) => line.replace(/^grelvin: /, ''))
      .filter((line) => line.startsWith(`${name}:`));
}

before(async () => {
  site = await serveSite(resolve(options.site));
  browser = await launchChromium(options);
});

after(async () => {
  await browser?.close();
  site?.server.close();
  rmSync(workDirectory, {recursive: true, force: true});
});

describe('the game in Chromium', {concurrency: true}, () => {
  test('menu, credits, the two-player coffee game with its clicks, play again yes', async () => {
    const page = await openPage();
    // Every oscillator the page starts, by frequency.
    await page.addInitScript(() => {
      window.startedTones = [];
      const createOscillator = AudioContext.prototype.createOscillator;
      AudioContext.prototype.createOscillator = function () {
        const oscillator = createOscillator.call(this);
        const start = oscillator.start;
        oscillator.start = function (...when) {
          window.startedTones.push(oscillator.frequency.value);
          return start.apply(this, when);
        };
        return oscillator;
      };
    });
    await page.goto(site.url);
    assert.equal(await page.title(), 'Grel Vin');
    await expectAsHeadless(page, '');
    let script = await playKeys(page, '', '{Down}{Down}');
    // The first key started the sound; each move clicks at 250 Hz, and the inaudible 32766 Hz
    // tone after it is kept in time but not played.
    assert.deepEqual(await page.evaluate(() => window.startedTones), [250, 250]);
    script = await playKeys(page, script, '{Space}x');
    script = await playKeys(page, script, 'x');
    script = await playKeys(page, script, '{Down}');
    script = await playKeys(page, script,
                            '{Space}x6{Enter}c{Enter}o{Enter}f{Enter}f{Enter}e{Enter}e{Enter}' +
                                'yes{Enter}Drinks{Enter}7{Enter}x');
    script = await guessUntilPrompt(page, script, 'f{Enter}z{Enter}c{Enter}o{Enter}e{Enter}', {});
    await playKeys(page, script, 'y{Enter}');
    await closePage(page);
  });

  test('a one-player loss, play again no, and starting again', async () => {
    const page = await openPage();
    let {script, clockSeconds, answer} = await startOnePlayerRound(page);
    script = await guessUntilPrompt(page, script, losingGuesses(answer), {clockSeconds});
    script = await playKeys(page, script, 'n', {clockSeconds});
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.grelvin.ended, null, {timeout: kReadingTimeoutMs});
    assert.match(await page.locator('#message-text').innerText(), /The game has ended/);
    assert.equal(await page.evaluate(() => window.grelvin.reading), false);
    // The offer to start again reloads the page, and the menu is back.
    await page.click('#message-button');
    await page.waitForFunction(() => window.grelvin && window.grelvin.reading && !window.grelvin.ended);
    await expectAsHeadless(page, '');
    await closePage(page);
  });

  test('F11, Alt+Enter and the button toggle full screen', async () => {
    const page = await openPage();
    await page.goto(site.url);
    await waitForReading(page);
    const fullScreen = () => page.evaluate(() => document.fullscreenElement !== null);
    await page.keyboard.press('F11');
    await page.waitForFunction(() => document.fullscreenElement !== null);
    await page.keyboard.press('F11');
    await page.waitForFunction(() => document.fullscreenElement === null);
    await page.keyboard.press('Alt+Enter');
    await page.waitForFunction(() => document.fullscreenElement !== null);
    await page.keyboard.press('Alt+Enter');
    await page.waitForFunction(() => document.fullscreenElement === null);
    await page.click('#full-screen');
    assert.equal(await fullScreen(), true);
    // None of those reached the game: the menu is as it was.
    await expectAsHeadless(page, '');
    await closePage(page);
  });

  test('a one-player win, going on after the tab was frozen, then play again no', async () => {
    const page = await openPage();
    let {script, clockSeconds, answer} = await startOnePlayerRound(page);
    const guesses = winningGuesses(answer);
    const lastGuess = guesses.slice(0, -'{Enter}'.length);
    script = await guessUntilPrompt(page, script, lastGuess, {clockSeconds});
    // The last Enter starts the win sequence. Meanwhile the tab is frozen for 1.5 s, as a
    // browser may do with a hidden tab (its timers stop), then shown again: the sequence goes on
    // where it was and ends as in the headless run.
    await page.keyboard.press('Enter');
    script += '{Enter}';
    const devTools = await page.context().newCDPSession(page);
    await devTools.send('Page.enable');
    await devTools.send('Page.setWebLifecycleState', {state: 'frozen'});
    await new Promise((resolveTimer) => setTimeout(resolveTimer, 1500));
    await devTools.send('Page.setWebLifecycleState', {state: 'active'});
    await expectAsHeadless(page, script, {clockSeconds});
    script = await playKeys(page, script, 'no', {clockSeconds});
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.grelvin.ended, null, {timeout: kReadingTimeoutMs});
    await closePage(page);
  });

  test('a two-player loss by touch on a phone, with the on-screen buttons', async () => {
    const page = await openPage({touch: true, viewport: {width: 390, height: 844}});
    await page.goto(site.url);
    await expectAsHeadless(page, '');
    assert.equal(await page.locator('#touch-keys').isVisible(), true);
    const tapKey = async (name) => {
      await waitForReading(page);
      await page.tap(`#touch-keys [data-key="${name}"]`);
    };
    // Typing goes through the hidden input that a tap on the picture focuses, as the on-screen
    // keyboard types.
    const type = async (text) => {
      await waitForReading(page);
      await page.keyboard.insertText(text);
    };
    await tapKey('ArrowDown');
    await expectAsHeadless(page, '{Down}');
    await tapKey(' ');
    await expectAsHeadless(page, '{Down}{Space}');
    await tapKey(' ');
    await page.tap('#screen');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'typing');
    let script = '{Down}{Space}{Space}';
    const steps = [
      ['type', '5', '5'], ['tap', 'Enter', '{Enter}'],
      ['type', 'v', 'v'], ['tap', 'Enter', '{Enter}'],
      ['type', 'i', 'i'], ['tap', 'Enter', '{Enter}'],
      ['type', 'x', 'x'], ['tap', 'Backspace', '{Backspace}'],
      ['type', 'n', 'n'], ['tap', 'Enter', '{Enter}'],
      ['type', 'y', 'y'], ['tap', 'Enter', '{Enter}'],
      ['type', 'l', 'l'], ['tap', 'Enter', '{Enter}'],
      ['type', 'yes', 'yes'], ['tap', 'Enter', '{Enter}'],
      ['type', 'Music', 'Music'], ['tap', 'Enter', '{Enter}'],
      ['type', '5', '5'], ['tap', 'Enter', '{Enter}'],
      ['tap', ' ', '{Space}'],
    ];
    for (const letter of 'qwzjk') {
      steps.push(['type', letter, letter], ['tap', 'Enter', '{Enter}']);
    }
    steps.push(['type', 'n', 'n']);
    for (const [how, what, keys] of steps) {
      await (how === 'tap' ? tapKey(what) : type(what));
      script += keys;
      await expectAsHeadless(page, script);
    }
    await tapKey('Enter');
    await page.waitForFunction(() => window.grelvin.ended, null, {timeout: kReadingTimeoutMs});
    // Held the other way, the phone still shows the whole 4:3 picture.
    await page.setViewportSize({width: 844, height: 390});
    const box = await page.locator('#screen').boundingBox();
    assert.ok(box.width <= 844 && box.height <= 390, JSON.stringify(box));
    assert.ok(Math.abs(box.width / box.height - 4 / 3) < 0.01, JSON.stringify(box));
    await closePage(page);
  });

  test('bad input: a held key, pasted text, a dead key, an input method, browser shortcuts',
       async () => {
    const page = await openPage({touch: true});
    await page.goto(site.url);
    let script = await playKeys(page, '', '{Down}{Space}x');
    // A held key repeats as typing does: 300 repeats at a prompt keep 255 characters.
    await waitForReading(page);
    for (let i = 0; i < 300; ++i) {
      await page.keyboard.down('7');
    }
    await page.keyboard.up('7');
    await expectAsHeadless(page, script + '7'.repeat(300));
    script = await playKeys(page, script + '7'.repeat(300), '{Esc}');
    // 300 pasted characters arrive at once: the game's buffer keeps 15 of them.
    await page.evaluate(() => {
      const paste = new ClipboardEvent('paste', {clipboardData: new DataTransfer()});
      paste.clipboardData.setData('text', '8'.repeat(300));
      document.dispatchEvent(paste);
    });
    await expectAsHeadless(page, script + '8'.repeat(15));
    script = await playKeys(page, script + '8'.repeat(15), '{Esc}');
    // A dead key brings nothing by itself; the character it makes is typed (é is 130).
    const devTools = await page.context().newCDPSession(page);
    await devTools.send('Input.dispatchKeyEvent', {type: 'keyDown', key: 'Dead', code: 'Quote'});
    await devTools.send('Input.dispatchKeyEvent', {type: 'keyUp', key: 'Dead', code: 'Quote'});
    await devTools.send('Input.dispatchKeyEvent', {type: 'keyDown', key: 'é', text: 'é'});
    await devTools.send('Input.dispatchKeyEvent', {type: 'keyUp', key: 'é'});
    await expectAsHeadless(page, script + 'é');
    // Browser shortcuts stay the browser's and type nothing.
    await page.keyboard.press('Control+a');
    await page.keyboard.press('Alt+b');
    await expectAsHeadless(page, script + 'é');
    // An input method composes in the hidden input; only the finished text is typed.
    await page.tap('#screen');
    await devTools.send('Input.imeSetComposition', {text: 'ü', selectionStart: 1, selectionEnd: 1});
    await devTools.send('Input.insertText', {text: 'ü'});
    await expectAsHeadless(page, script + 'éü');
    await closePage(page);
  });

  // One after the other on one page, which keeps the browser's load as it was.
  test('the backend conformance cases, after every key', async () => {
    const page = await openPage();
    for (const {name, keys} of kConformanceCases) {
      await page.goto(site.url);
      await expectAsHeadless(page, '');
      // On the page Tab moves the focus through the page's controls: the game never sees it.
      await playKeys(page, '', keys.replaceAll('{Tab}', '')).catch((error) => {
        throw new Error(`conformance case ${name}: ${error.message}`);
      });
    }
    await closePage(page);
  });

  test('the page says what is wrong: opened as a file, or the game failing', async () => {
    const page = await openPage();
    await page.goto(pathToFileURL(join(resolve(options.site), 'index.html')).href);
    assert.match(await page.locator('#message-text').innerText(), /served over HTTP/);
    await closePage(page);

    // A game that fails to load says so plainly, with no error left uncaught in the page.
    const broken = await openPage();
    await broken.route('**/grelvin.wasm', (route) =>
      route.fulfill({status: 200, contentType: 'application/wasm', body: 'not a wasm file'}));
    await broken.goto(site.url);
    await broken.waitForFunction(() => window.grelvin.failure !== null, null,
                                {timeout: kReadingTimeoutMs});
    assert.equal(await broken.locator('#message-text').innerText(),
                 'Grel Vin could not be loaded. Check the connection, then try again.');
    assert.equal(await broken.locator('#message-button').innerText(), 'Try again');
    await closePage(broken);
  });

  test('a game file that never arrives is given up after 30 seconds, and can be tried again',
       async () => {
    const page = await openPage();
    let answer = null;
    await page.route('**/grelvin.wasm', (route) => {
      if (answer === null) {
        return new Promise(() => {});  // the first request never answers
      }
      return route.continue();
    });
    // The page's clock stands still from its start, so that only runFor moves it. It runs from
    // its install until it is paused: the pause is far enough ahead for a loaded machine.
    await page.clock.install({time: 0});
    await page.clock.pauseAt(3600 * 1000);
    await page.goto(site.url);
    // The limit is in milliseconds: nothing is said a moment before 30 seconds, then it is.
    await page.clock.runFor(29900);
    assert.equal(await page.evaluate(() => window.grelvin.failure), null);
    await page.clock.runFor(200);
    assert.equal(await page.evaluate(() => window.grelvin.failure),
                 'the game could not be loaded');
    assert.equal(await page.locator('#message').isVisible(), true);
    answer = 'continue';
    await page.clock.resume();
    await page.locator('#message-button').click();
    await page.waitForLoadState();
    await waitForReading(page);
    await closePage(page);
  });
});

// The page as a phone's app: the letter board, composed letters, the lists, the controls,
// offline play. A suite of their own, so that fewer games share the browser at once.
describe('the web app in Chromium', {concurrency: true}, () => {
  for (const [shape, viewport] of [['portrait', {width: 390, height: 844}],
                                   ['landscape', {width: 844, height: 390}]]) {
    test(`a whole one-player game with the letter board alone, on a ${shape} phone`, async () => {
      const page = await openPage({touch: true, viewport});
      await page.goto(site.url);
      await expectAsHeadless(page, '');
      const layout = await checkLayout(page, `${shape} menu`);
      if (shape === 'portrait') {
        assert.ok(layout.picture.width >= viewport.width - 1, JSON.stringify(layout.picture));
      }
      // A tap on "1Plyr Game" in the picture chooses it, as Space would.
      await pressPicture(page, 80, 90, {tap: true});
      await expectAsHeadless(page, '{Space}');
      await waitForReading(page);
      await page.tap('#touch-keys [data-key=" "]');
      let script = '{Space}x';
      const {clockSeconds, answer} = await matchOnePlayerPick(page, script);
      await checkLayout(page, `${shape} round`);
      // A miss first, then the answer's letters: one tap a guess.
      const wrong = [...'qjxzwvk'].find((letter) => !answer.includes(letter));
      let tried = '';
      for (const letter of [wrong, ...new Set(answer)]) {
        await waitForReading(page);
        assert.equal(await page.evaluate(() => window.grelvin.triedLetters), tried);
        assert.equal(await markedLetters(page), [...tried].sort().join(''));
        await page.tap(`#letter-board [data-letter="${letter}"]`);
        script += `${letter}{Enter}`;
        tried += letter;
        await expectAsHeadless(page, script, {clockSeconds});
      }
      assert.match((await headless(script, clockSeconds)).text, /Would you like to play again\?/);
      // At the prompt the board's "no" is the whole answer.
      await page.tap('#answer-board [data-answer="no"]');
      await page.waitForFunction(() => window.grelvin.ended, null, {timeout: kReadingTimeoutMs});
      await closePage(page);
    });
  }

  test('a letter composed on a phone keyboard, with Enter during composition, is one guess',
       async () => {
    const page = await openPage({touch: true, viewport: {width: 390, height: 844}});
    let {script, clockSeconds, answer} = await startOnePlayerRound(page);
    await page.tap('#screen');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'typing');
    // The keyboard sends its Enter before the composed letter is done.
    await page.evaluate((letter) => {
      const typing = document.getElementById('typing');
      typing.dispatchEvent(new CompositionEvent('compositionstart', {bubbles: true, data: ''}));
      typing.dispatchEvent(new CompositionEvent('compositionupdate', {bubbles: true, data: letter}));
      typing.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter', bubbles: true,
                                                         cancelable: true, isComposing: true}));
      typing.dispatchEvent(new InputEvent('input', {bubbles: true, inputType: 'insertLineBreak',
                                                    isComposing: true}));
      typing.dispatchEvent(new CompositionEvent('compositionend', {bubbles: true, data: letter}));
    }, answer[0]);
    script += `${answer[0]}{Enter}`;
    await expectAsHeadless(page, script, {clockSeconds});
    assert.equal(await page.evaluate(() => window.grelvin.triedLetters), answer[0]);
    await closePage(page);
  });

  test('puzzle lists: a shipped one chosen on the page and remembered, a bad file, ?puzzles=, ' +
       'a dropped file', async () => {
    const children = resolve(options.site, 'puzzles/children.txt');
    const page = await openPage();
    await page.goto(site.url);
    await waitForReading(page);
    await page.selectOption('#puzzle-list', 'children');
    await page.waitForFunction(() => /children\.txt: \d+ puzzles/.test(
        document.getElementById('puzzle-status').textContent));
    // A bad file: the parser's own messages, and the choice stays.
    writeListFile('bad.txt', 'abc Short\nlonger-than-ten Words\n');
    await page.setInputFiles('#puzzle-file', {name: 'bad.txt', mimeType: 'text/plain',
                                             buffer: readFileSync(join(workDirectory, 'bad.txt'))});
    await page.waitForFunction(() => /cannot be used/.test(
        document.getElementById('puzzle-status').textContent));
    const status = await page.locator('#puzzle-status').innerText();
    const messages = listMessages('bad.txt');
    assert.ok(messages.length === 2, messages.join('\n'));
    for (const line of messages) {
      assert.ok(status.includes(line), `${line}\nnot in\n${status}`);
    }
    assert.equal(await page.inputValue('#puzzle-list'), 'children');
    await playKeys(page, '', '{Space}');
    await page.keyboard.press('x');
    await matchListPick(page, '{Space}x', ['--puzzles', children]);
    // The choice outlives the page.
    await page.reload();
    await waitForReading(page);
    assert.equal(await page.inputValue('#puzzle-list'), 'children');
    await page.close();

    const asked = await page.context().newPage();
    await asked.goto(`${site.url}?puzzles=general`);
    await waitForReading(asked);
    assert.equal(await asked.inputValue('#puzzle-list'), 'general');
    await playKeys(asked, '', '{Space}');
    await asked.keyboard.press('x');
    const {script: generalSession} = await matchSavedSession(asked);
    assert.match(generalSession, /^\{puzzles general\}$/m);
    // A file of the player's own, dropped on the page.
    const sea = writeListFile('sea.txt', '# Things in the sea\ndolphin     Sea Creatures\noctopus\tSea Creatures\n');
    await asked.evaluate((text) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([text], 'sea.txt', {type: 'text/plain'}));
      document.body.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true,
                                                         cancelable: true}));
    }, readFileSync(sea, 'utf8'));
    await asked.waitForFunction(() => /sea\.txt: 2 puzzles/.test(
        document.getElementById('puzzle-status').textContent));
    await asked.goto(site.url);
    await waitForReading(asked);
    await playKeys(asked, '', '{Space}');
    await asked.keyboard.press('x');
    const {text} = await matchListPick(asked, '{Space}x', ['--puzzles', sea]);
    assert.match(text, /Sea Creatures/);
    await closePage(page);
  });

  test('the page: a menu item clicked in the picture, help, mute, sound at rest, no full-screen ' +
       'button without the interface', async () => {
    const page = await openPage();
    await page.addInitScript(() => {
      window.audioStates = [];
      window.startedTones = [];
      const Original = window.AudioContext;
      window.AudioContext = class extends Original {
        constructor(...settings) {
          super(...settings);
          window.audioContext = this;
          this.addEventListener('statechange', () => window.audioStates.push(this.state));
          window.audioStates.push(this.state);
        }
        createOscillator() {
          const oscillator = super.createOscillator();
          const start = oscillator.start;
          oscillator.start = function (...when) {
            window.startedTones.push(oscillator.frequency.value);
            return start.apply(this, when);
          };
          return oscillator;
        }
      };
    });
    await page.goto(site.url);
    await expectAsHeadless(page, '');
    await playKeys(page, '', '{Down}');
    // The click sounded, and the sound rests again while the menu waits: the context changed
    // state at least twice (it ran, it rested), and it is suspended.
    await page.waitForFunction(() => window.audioStates.length >= 3 &&
                                     window.audioContext.state === 'suspended');
    assert.deepEqual(await page.evaluate(() => window.startedTones), [250]);
    await page.click('#mute-switch');
    await playKeys(page, '{Down}', '{Up}');
    assert.deepEqual(await page.evaluate(() => window.startedTones), [250]);
    // Help opens over the page; the game does not see the keys meanwhile.
    await page.click('#help-button');
    assert.equal(await page.locator('#help').isVisible(), true);
    await page.keyboard.press('ArrowDown');
    await page.click('#help-close');
    assert.equal(await page.locator('#help').isVisible(), false);
    await expectAsHeadless(page, '{Down}{Up}');
    // "2Plyr Game" clicked in the picture: the selection moves there, then Space.
    await pressPicture(page, 90, 106);
    await expectAsHeadless(page, '{Down}{Up}{Down}{Space}');
    await closePage(page);

    const iPhone = await openPage();
    await iPhone.addInitScript(() => {
      delete Element.prototype.requestFullscreen;
      Object.defineProperty(Document.prototype, 'fullscreenEnabled', {get: () => undefined});
    });
    await iPhone.goto(site.url);
    await waitForReading(iPhone);
    assert.equal(await iPhone.locator('#full-screen').isVisible(), false);
    await closePage(iPhone);
  });

  test('offline: after one visit the game plays with no network; a new build caught half copied is refused, and taken whole',
       async () => {
    const copy = mkdtempSync(join(workDirectory, 'site-'));
    cpSync(resolve(options.site), copy, {recursive: true});
    const ownSite = await serveSite(copy);
    try {
      const page = await openPage({serviceWorkers: 'allow'});
      await page.goto(ownSite.url);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null,
                                 {timeout: kReadingTimeoutMs});
      await page.context().setOffline(true);
      await page.reload();
      await expectAsHeadless(page, '');
      let script = await playKeys(page, '', '{Space}');
      await page.keyboard.press('x');
      script += 'x';
      const {clockSeconds, answer} = await matchOnePlayerPick(page, script);
      script = await guessUntilPrompt(page, script, losingGuesses(answer), {clockSeconds});
      await playKeys(page, script, 'n', {clockSeconds});
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => window.grelvin.ended, null, {timeout: kReadingTimeoutMs});

      // A new build caught half copied: its service worker and page are there, its style sheet
      // is still the old build's. The install refuses the mix and the old build stays in use.
      await page.context().setOffline(false);
      const newBuild = {
        'index.html': readFileSync(join(copy, 'index.html'), 'utf8')
                          .replace('<title>', '<meta name="build" content="new">\n<title>'),
        'page.css': readFileSync(join(copy, 'page.css'), 'utf8') + '/* the new build */\n',
      };
      const oldCaches = await page.evaluate(() => caches.keys());
      writeFileSync(join(copy, 'sw.js'), workerOfBuild(join(copy, 'sw.js'), newBuild));
      writeFileSync(join(copy, 'index.html'), newBuild['index.html']);
      await page.reload();
      await waitForReading(page);
      assert.deepEqual(await page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        await registration.update();
        while (registration.installing !== null) {
          await new Promise((resolveWait) => registration.installing.addEventListener(
              'statechange', resolveWait, {once: true}));
        }
        return {waiting: registration.waiting !== null, caches: await caches.keys(),
                newPage: document.querySelector('meta[name="build"]') !== null};
      }), {waiting: false, caches: oldCaches, newPage: false});

      // The copy completed: the next visit installs the new build, and its cache holds only it.
      writeFileSync(join(copy, 'page.css'), newBuild['page.css']);
      await page.reload();
      await page.waitForFunction(() => document.querySelector('meta[name="build"]') !== null,
                                 null, {timeout: kReadingTimeoutMs, polling: 100});
      await page.waitForFunction(async () => (await caches.keys()).join() === 'grelvin-newbuild',
                                 null, {timeout: kReadingTimeoutMs, polling: 100});
      const kept = await page.evaluate(async () => {
        const cache = await caches.open('grelvin-newbuild');
        return Promise.all([['./', 'name="build"'], ['page.css', 'the new build']].map(
            async ([file, mark]) => (await (await cache.match(file)).text()).includes(mark)));
      });
      assert.deepEqual(kept, [true, true]);
      await waitForReading(page);
      await expectAsHeadless(page, '');
      await closePage(page);
    } finally {
      ownSite.server.close();
      rmSync(copy, {recursive: true, force: true});
    }
  });
});

describe('sharing in Chromium', {concurrency: true}, () => {
  // The code of a puzzle as the desktop program makes it.
  function desktopCode(word, category, guesses) {
    const printed = execFileSync(options.grelvin, ['--make-challenge', word, category, guesses],
                                 {encoding: 'utf8'});
    return printed.split('\n')[0];
  }

  // The page opened on a challenge link plays as the desktop does with the same code: the title
  // screen, then a miss and a hit.
  async function expectChallengePlays(page, code) {
    await page.goto(`${site.url}#challenge=${code}`);
    const comparison = {args: ['--challenge', code]};
    await expectAsHeadless(page, '', comparison);
    await playKeys(page, '', 'xq{Enter}e{Enter}', comparison);
  }

  test('a code made on the desktop plays on the page, and one made on the page on the desktop',
       async () => {
    const page = await openPage();
    await expectChallengePlays(page, desktopCode('coffee', 'Hot Drinks', '7'));

    await page.goto(site.url);
    await waitForReading(page);
    await page.click('#share-open');
    await page.fill('#share-word', 'kleenex');
    await page.fill('#share-category', 'Tissues');
    await page.selectOption('#share-guesses', '9');
    await page.click('#share-form button[type=submit]');
    const made = await page.inputValue('#share-code');
    assert.equal(made, desktopCode('kleenex', 'Tissues', '9'));
    assert.equal(await page.inputValue('#share-link'), `${site.url}#challenge=${made}`);
    // Typing in the form reached the game not at all: the menu is as it was.
    await page.click('#share-close');
    await expectAsHeadless(page, '');
    await expectChallengePlays(page, made);
    await closePage(page);
  });

  test('the form refuses what the two-player game refuses; a link it cannot play says why',
       async () => {
    const page = await openPage();
    await page.goto(site.url);
    await waitForReading(page);
    await page.click('#share-open');
    await page.fill('#share-word', 'cat');
    await page.click('#share-form button[type=submit]');
    assert.equal(await page.locator('#share-fault').innerText(), 'a word has 5 to 10 characters');
    await page.fill('#share-word', 'coffee');
    await page.fill('#share-category', 'abcdefghijklmnopqrstuvwx');
    await page.click('#share-form button[type=submit]');
    assert.match(await page.locator('#share-fault').innerText(), /at most 23 characters/);
    assert.equal(await page.locator('#share-made').isVisible(), false);

    // Each link opens the menu, as the desktop does with the same code, and says why.
    const code = desktopCode('coffee', 'Drinks', '7');
    for (const [refused, said] of [
      [code.slice(0, 5) + (code[5] === 'A' ? 'B' : 'A') + code.slice(6), 'this code is damaged'],
      [`${code}\n`, 'this code is damaged'],
      [`2${code.slice(1)}`, 'this code was made by a newer Grel Vin'],
    ]) {
      await page.goto('about:blank');
      await page.goto(`${site.url}#challenge=${encodeURIComponent(refused)}`);
      await expectAsHeadless(page, '', {args: ['--challenge', refused]});
      assert.equal(await page.locator('#share-status-text').innerText(), said, refused);
    }

    // The result offered is the day's first, however often today's puzzle is played.
    const offered = await page.evaluate(() => {
      const results = [];
      for (const [line, day] of [['Grel Vin 2026-12-21: lost with 7 misses of 7 guesses', 21],
                                 ['Grel Vin 2026-12-21: won with 0 misses of 7 guesses', 21],
                                 ['Grel Vin 2026-12-22: won with 1 miss of 5 guesses', 22]]) {
        window.Module.grelvinShare.dailyResult(line, `Grel Vin 2026-12-${day}:`);
        results.push(document.getElementById('share-status-text').textContent);
      }
      return results;
    });
    assert.deepEqual(offered, ['Grel Vin 2026-12-21: lost with 7 misses of 7 guesses',
                               'Grel Vin 2026-12-21: lost with 7 misses of 7 guesses',
                               'Grel Vin 2026-12-22: won with 1 miss of 5 guesses']);
    await closePage(page);
  });

  test("today's puzzle is the desktop's for the date, and its result can be copied", async () => {
    const page = await openPage();
    await page.goto(`${site.url}#daily`);
    const date = await page.evaluate(() => {
      const now = new Date();
      const two = (value) => String(value).padStart(2, '0');
      return `${now.getFullYear()}-${two(now.getMonth() + 1)}-${two(now.getDate())}`;
    });
    const comparison = {args: ['--daily', '--date', date]};
    await expectAsHeadless(page, '', comparison);
    const script = await playKeys(page, '', 'x', comparison);
    const guesses = [...'etaoinshrdlucmfwypvbgkjqxz'].map((letter) => `${letter}{Enter}`).join('');
    const played = await guessUntilPrompt(page, script, guesses, comparison);
    const expected = await headless(played, 43200, comparison.args);
    await page.waitForFunction(() => !document.getElementById('share-status').hidden);
    assert.equal(`${await page.locator('#share-status-text').innerText()}\n`, expected.output);
    assert.match(expected.output, new RegExp(`^Grel Vin ${date}: (won|lost) with `));
    await closePage(page);
  });

  // The page's clock is set to noon of the date; the round is the pinned one, and guessing the
  // answer's letters alone wins it with the line a flawless game shares.
  for (const {date, answer, category, guesses} of kDailyPuzzles) {
    test(`today's puzzle on ${date} is the pinned ${answer}`, async () => {
      const page = await openPage();
      const [year, month, day] = date.split('-').map(Number);
      await page.clock.setFixedTime(new Date(year, month - 1, day, 12));
      await page.goto(`${site.url}#daily`);
      const comparison = {args: ['--daily', '--date', date]};
      await expectAsHeadless(page, '', comparison);
      const script = await playKeys(page, '', 'x', comparison);
      const round = await headless(script, 43200, comparison.args);
      assert.match(round.text, new RegExp(`There are ${answer.length} letters in the puzzle\\.`));
      assert.match(round.text, new RegExp(`The Category is: ${category} `));
      assert.match(round.text, new RegExp(`You have ${guesses} guesses left\\.`));
      await guessUntilPrompt(page, script, winningGuesses(answer), comparison);
      await page.waitForFunction(() => !document.getElementById('share-status').hidden);
      assert.equal(await page.locator('#share-status-text').innerText(),
                   `Grel Vin ${date}: won with 0 misses of ${guesses} guesses`);
      await closePage(page);
    });
  }

  test('a list in another language: the board shows exactly its letters beyond a to z, taps ' +
       "guess them, and #daily&puzzles=de is the desktop's German puzzle of the date", async () => {
    const page = await openPage({touch: true, viewport: {width: 390, height: 844}});
    await page.goto(`${site.url}#daily&puzzles=de`);
    const date = await page.evaluate(() => {
      const now = new Date();
      const two = (value) => String(value).padStart(2, '0');
      return `${now.getFullYear()}-${two(now.getMonth() + 1)}-${two(now.getDate())}`;
    });
    const comparison = {args: ['--daily', '--date', date, '--puzzles', 'de']};
    await expectAsHeadless(page, '', comparison);
    assert.equal(await page.inputValue('#puzzle-list'), 'de');
    const german = extraLettersOf('de');
    assert.deepEqual(german, [...'ßäöü']);
    assert.deepEqual(await boardLetters(page), [...kAlphabet, ...german]);

    // Every board letter a guess, the list's own first, until the game ends.
    let script = await playKeys(page, '', 'x', comparison);
    for (const letter of [...german, ...'enirstahdulcgmobwfkzpvjyxq']) {
      const expected = await headless(script, 43200, comparison.args);
      if (expected.text.includes('Would you like to play again?')) {
        break;
      }
      await waitForReading(page);
      await page.tap(`#letter-board [data-letter="${letter}"]`);
      script += `${letter}{Enter}`;
      await expectAsHeadless(page, script, comparison);
    }
    const expected = await headless(script, 43200, comparison.args);
    assert.match(expected.output, new RegExp(`^Grel Vin ${date} in German: (won|lost) with `));
    await page.waitForFunction(() => !document.getElementById('share-status').hidden);
    assert.equal(`${await page.locator('#share-status-text').innerText()}\n`, expected.output);

    // Another list brings its own letters, the built-in puzzles none.
    await page.selectOption('#puzzle-list', 'es');
    await page.waitForFunction(() => /es\.txt: \d+ puzzles/.test(
        document.getElementById('puzzle-status').textContent));
    assert.deepEqual(await boardLetters(page), [...kAlphabet, ...extraLettersOf('es')]);
    await page.selectOption('#puzzle-list', '');
    await page.waitForFunction(() => document.getElementById('puzzle-status').textContent === '');
    await page.waitForFunction((count) => document.querySelectorAll(
        '#letter-board button').length === count, kAlphabet.length);
    assert.deepEqual(await boardLetters(page), kAlphabet);
    await closePage(page);
  });

  test("today's puzzle whose list cannot be fetched says so, and the game starts at the menu",
       async () => {
    const page = await openPage();
    await page.route('**/puzzles/general.txt', (route) => route.fulfill({status: 404, body: ''}));
    await page.goto(`${site.url}#daily`);
    await expectAsHeadless(page, '');
    assert.match(await page.locator('#share-status-text').innerText(),
                 /^Today's puzzle could not be loaded\./);
    await closePage(page);
  });
});
