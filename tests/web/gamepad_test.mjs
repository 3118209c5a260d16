// Game controllers on the page, in Debian's Chromium driven by playwright-core, with a stand-in
// for navigator.getGamepads (a browser here has no pad to connect): a two-player game entered
// and a round played with the pad alone, the letter board walked with it, and whenever the game
// reads the keyboard the page's saved session, replayed headless, shows the page's picture. The
// pads are looked at only while one is connected and the page is visible: the stand-in counts
// the looks.
//
// Usage: node gamepad_test.mjs --site build/web/site --grelvin build/web/host-tools/grelvin
//                              [--chromium /usr/bin/chromium]

import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {execFile} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';
import {promisify} from 'node:util';

import {readIndexedPng} from './indexed_png.mjs';
import {serveSite} from './static_server.mjs';
import {launchChromium, testOptions} from './test_options.mjs';

const options = testOptions(import.meta.url);
const runFile = promisify(execFile);
const kReadingTimeoutMs = 30000;

// The buttons by their place in the browser's standard layout.
const kA = 0;
const kX = 2;
const kY = 3;
const kRightShoulder = 5;
const kStart = 9;
const kDown = 13;
const kRight = 15;
const kStickDown = 'stick';
const kLetters = 'abcdefghijklmnopqrstuvwxyz';
const kDigits = '0123456789';
const kText = kLetters + kLetters.toUpperCase() + ' ';

const workDirectory = mkdtempSync(join(tmpdir(), 'grelvin-gamepad-test-'));
let browser;
let site;
let runs = 0;

// The presses that type `text` a character at a time from a new one, as the pad offers
// `offered`: the right shoulder five at a time, then Down; then `end`.
function typed(text, offered, end = kX) {
  const presses = [];
  [...text].forEach((character, at) => {
    const place = offered.indexOf(character) + 1;
    presses.push(...Array(Math.floor(place / 5)).fill(kRightShoulder));
    presses.push(...Array(place % 5).fill(kDown));
    presses.push(at + 1 < text.length ? kA : end);
  });
  return presses;
}

// A pad the page finds through navigator.getGamepads, which counts how often it is asked.
function standInPad() {
  const pad = {
    index: 0, id: 'stand-in pad', mapping: 'standard', connected: true, timestamp: 0,
    buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0})),
    axes: [0, 0, 0, 0],
  };
  let connected = false;
  window.padLooks = 0;
  Object.defineProperty(Navigator.prototype, 'getGamepads', {
    configurable: true,
    value: () => {
      ++window.padLooks;
      return connected ? [pad, null, null, null] : [null, null, null, null];
    },
  });
  const tell = (type) => {
    const event = new Event(type);
    event.gamepad = pad;
    window.dispatchEvent(event);
  };
  window.pad = {
    state: pad,
    plugIn() {
      connected = true;
      tell('gamepadconnected');
    },
    pullOut() {
      connected = false;
      tell('gamepaddisconnected');
    },
  };
  let hidden = false;
  Object.defineProperty(Document.prototype, 'visibilityState', {
    configurable: true,
    get: () => (hidden ? 'hidden' : 'visible'),
  });
  window.setHidden = (shown) => {
    hidden = shown;
    document.dispatchEvent(new Event('visibilitychange'));
  };
}

async function waitForReading(page) {
  await page.waitForFunction(() => window.grelvin && window.grelvin.reading, null,
                             {timeout: kReadingTimeoutMs});
}

// Holds a button (or pushes the stick down) for two frames and lets go for two.
async function press(page, button) {
  await waitForReading(page);
  await page.evaluate(async (held) => {
    const frames = (count) => new Promise((done) => {
      const next = () => (--count <= 0 ? done() : requestAnimationFrame(next));
      requestAnimationFrame(next);
    });
    const set = (down) => {
      if (held === 'stick') {
        window.pad.state.axes[1] = down ? 0.9 : 0;
      } else {
        window.pad.state.buttons[held].pressed = down;
      }
    };
    set(true);
    await frames(2);
    set(false);
    await frames(2);
  }, button);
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

// Once the game reads the keyboard: the page's frame is the headless replay of its saved
// session, whose text is returned.
async function expectReplayed(page, what) {
  await waitForReading(page);
  const frame = await page.evaluate(async () => {
    await new Promise((done) => requestAnimationFrame(() => done()));
    return String.fromCharCode(...window.grelvin.frame());
  });
  const session = join(workDirectory, `session-${++runs}.keys`);
  const picture = join(workDirectory, `session-${runs}.png`);
  const dump = join(workDirectory, `session-${runs}.txt`);
  try {
    writeFileSync(session, await savedSession(page));
    await runFile(options.grelvin, ['--headless', '--keys-file', session, '--screenshot', picture,
                                    '--text-dump', dump], {timeout: 20000});
    const replayed = readIndexedPng(picture);
    const text = readFileSync(dump, 'utf8');
    // On the menu the selection box pulses with real time: its places are left out.
    const onMenu = text.includes('Use Space Bar to select..');
    const inBox = (at) => {
      const x = at % 320;
      const y = Math.floor(at / 320);
      return x >= 46 && x <= 128 && y >= 83 && y <= 146;
    };
    const differing = replayed.indices.filter(
        (index, at) => index !== frame.charCodeAt(at) && !(onMenu && inBox(at)));
    assert.equal(differing.length, 0, `${what}: the replay shows another picture\n${
      readFileSync(session, 'utf8')}`);
    return text;
  } finally {
    for (const file of [session, picture, dump]) {
      rmSync(file, {force: true});
    }
  }
}

async function pressAll(page, presses, what) {
  for (const button of presses) {
    await press(page, button);
    await expectReplayed(page, `${what}, after button ${button}`);
  }
}

async function looks(page) {
  return page.evaluate(() => window.padLooks);
}

async function frames(page, count) {
  await page.evaluate((wanted) => new Promise((done) => {
    let left = wanted;
    const next = () => (--left <= 0 ? done() : requestAnimationFrame(next));
    requestAnimationFrame(next);
  }), count);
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

test('a pad alone enters a two-player game and plays its round, also on the board', async () => {
  const context = await browser.newContext({deviceScaleFactor: 1, serviceWorkers: 'block'});
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.addInitScript(standInPad);
  await page.goto(site.url);
  await waitForReading(page);

  // No pad: the page never asks for one, however many frames go by.
  await frames(page, 30);
  assert.equal(await looks(page), 0, 'the pads were looked at with none connected');

  await page.evaluate(() => window.pad.plugIn());
  // The second item by the stick, A chooses it, any button leaves the directions.
  await pressAll(page, [kStickDown, kA, kY], 'the menu');
  await pressAll(page, typed('6', kDigits, kStart), 'the count');
  for (const letter of 'coffee') {
    await pressAll(page, typed(letter, kLetters), 'the letters');
  }
  await pressAll(page, typed('yes', kLetters), 'the confirmation');
  // The pad pulled out and plugged in again half way through the category loses nothing.
  await pressAll(page, typed('Dr', kText, kA), 'the category');
  await page.evaluate(() => window.pad.pullOut());
  await page.evaluate(() => window.pad.plugIn());
  await pressAll(page, typed('inks', kText), 'the category');
  await pressAll(page, typed('7', kDigits), 'the allowance');
  await pressAll(page, [kA], 'the title screen');
  // f with the D-pad at the Letter prompt: a guess with A.
  await pressAll(page, typed('f', kLetters, kA), 'the round');
  const afterF = await expectReplayed(page, 'the guess of f');
  assert.match(afterF, /The Category is: Drinks/u);
  assert.match(afterF.split('\n')[3], /ff/u);

  // The board, walked with Right from its first key (a), and the walked key pressed with A.
  await page.click('#board-switch');
  await pressAll(page, [kRight, kRight, kRight, kA], 'the board');
  const afterC = await expectReplayed(page, 'the guess of c by the board');
  assert.match(afterC.split('\n')[3], /c ff/u);

  // Hidden, the page stops looking; shown again, it looks once a frame; with the pad pulled
  // out, never.
  await page.evaluate(() => window.setHidden(true));
  const whileHidden = await looks(page);
  await frames(page, 30);
  assert.equal(await looks(page), whileHidden, 'the pads were looked at while the page was hidden');
  await page.evaluate(() => window.setHidden(false));
  await frames(page, 10);
  assert.ok(await looks(page) >= whileHidden + 8, 'the pads were not looked at once a frame');
  await page.evaluate(() => window.pad.pullOut());
  const pulledOut = await looks(page);
  await frames(page, 30);
  assert.equal(await looks(page), pulledOut, 'the pads were looked at after the pad was pulled out');

  // The Help shows the buttons.
  const help = await page.locator('#help-controller').textContent();
  for (const button of ['D-pad or stick up, down', 'Shoulders', 'A', 'X, Start / B', 'Select']) {
    assert.ok(help.includes(button), `the Help leaves out ${button}`);
  }

  assert.deepEqual(errors, [], 'the page threw errors');
  await context.close();
});
