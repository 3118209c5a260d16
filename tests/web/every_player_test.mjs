// The page for players who see poorly and for fingers, in Debian's Chromium: the Large text view
// is axe-core clean and follows the screen through a round; the High contrast switch shows the
// headless program's --high-contrast pictures and is remembered; on phones held both ways a whole
// two-player game is played by taps alone (a double tap costing one guess), and every dialog
// fits the screen with controls a finger can hit.
//
// Usage: node every_player_test.mjs --site build/web/site --grelvin build/debug/grelvin
//                                   [--chromium /usr/bin/chromium]

import {after, before, describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {execFile} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';
import {promisify} from 'node:util';
import axe from 'axe-core';

import {readIndexedPng} from './indexed_png.mjs';
import {serveSite} from './static_server.mjs';
import {launchChromium, testOptions} from './test_options.mjs';

const options = testOptions(import.meta.url);

const kWidth = 320;
const kHeight = 200;
// The win sequence takes about 12 seconds of real time; two loaded cores are slow.
const kReadingTimeoutMs = 30000;
// The menu's selection box pulses with real time: x 46 to 128, y 83 to 146 holds its places.
const kSelectionBoxArea = {left: 46, top: 83, right: 128, bottom: 146};
const kPhones = [['portrait', {width: 390, height: 844}], ['landscape', {width: 844, height: 390}]];

const runFile = promisify(execFile);
const workDirectory = mkdtempSync(join(tmpdir(), 'grelvin-every-player-test-'));
let browser;
let site;
let runs = 0;

// The headless program's last picture and text rows for a key script and further options.
async function headless(script, args = []) {
  const picture = join(workDirectory, `run-${++runs}.png`);
  const dump = join(workDirectory, `run-${runs}.txt`);
  try {
    const run = runFile(options.grelvin, ['--headless', '--keys', script, '--screenshot', picture,
                                          '--text-dump', dump, ...args],
                        {timeout: 20000, encoding: 'utf8'});
    run.child.stdin.end();
    const {stdout} = await run;
    const png = readIndexedPng(picture);
    return {indices: png.indices, palette: png.palette, text: readFileSync(dump, 'utf8'), stdout};
  } finally {
    rmSync(picture, {force: true});
    rmSync(dump, {force: true});
  }
}

// A text row as the Large text view shows it: the block and shade characters of the pictures
// made blanks, no blanks at its end.
function shownRow(row) {
  return row.replace(/[\u2580-\u259f]/g, ' ').trimEnd();
}

async function openPage({viewport = {width: 960, height: 720}, touch = false, address = '',
                         statistics = null} = {}) {
  const context = await browser.newContext({viewport, hasTouch: touch, isMobile: touch,
                                            deviceScaleFactor: 1, serviceWorkers: 'block'});
  if (statistics !== null) {
    await context.addInitScript((text) => {
      if (localStorage.getItem('grelvin-statistics') === null) {
        localStorage.setItem('grelvin-statistics', text);
      }
    }, statistics);
  }
  await context.route('**/*', (route) => {
    const url = new URL(route.request().url());
    return url.hostname === '127.0.0.1' ? route.continue() : route.abort();
  });
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.goto(site.url + address);
  await waitForReading(page);
  return page;
}

async function closePage(page) {
  assert.deepEqual(page.errors, [], 'the page threw errors');
  await page.context().close();
}

async function waitForReading(page) {
  await page.waitForFunction(() => window.grelvin && window.grelvin.reading, null,
                             {timeout: kReadingTimeoutMs});
}

// The picture shown once the page has drawn what the game handed over.
async function shownFrame(page) {
  const {frameText, palette} = await page.evaluate(async () => {
    await new Promise((drawn) => requestAnimationFrame(() => drawn()));
    const frame = window.grelvin.frame();
    let text = '';
    for (let at = 0; at < frame.length; at += 4096) {
      text += String.fromCharCode(...frame.slice(at, at + 4096));
    }
    return {frameText: text, palette: window.grelvin.palette()};
  });
  return {indices: Uint8Array.from(frameText, (character) => character.charCodeAt(0)), palette};
}

// The page, now reading the keyboard, shows the headless program's picture of `script`.
async function expectAsHeadless(page, script, args = []) {
  await waitForReading(page);
  const shown = await shownFrame(page);
  const expected = await headless(script, args);
  const onMenu = expected.text.includes('Use Space Bar to select..');
  let differences = 0;
  for (let y = 0; y < kHeight; ++y) {
    for (let x = 0; x < kWidth; ++x) {
      const box = kSelectionBoxArea;
      const inBox = onMenu && x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
      differences += !inBox && shown.indices[y * kWidth + x] !== expected.indices[y * kWidth + x];
    }
  }
  assert.equal(differences, 0, `after '${script}' ${args}: pixels differ\n${expected.text}`);
  assert.deepEqual(shown.palette, expected.palette, `after '${script}' ${args}: palettes differ`);
  return expected;
}

async function largeTextRows(page) {
  return page.locator('#large-text p').allTextContents();
}

async function expectAxeClean(page, where) {
  await page.addScriptTag({content: axe.source});
  const results = await page.evaluate(() => window.axe.run(document));
  assert.deepEqual(results.violations.map((violation) => `${violation.id}: ${violation.help}`), [],
                   `axe-core at ${where}`);
}

// Taps the picture at one of its own pixels.
async function tapPicture(page, x, y) {
  const box = await page.locator('#screen').boundingBox();
  await page.touchscreen.tap(box.x + (x + 0.5) * box.width / kWidth,
                             box.y + (y + 0.5) * box.height / kHeight);
}

// Every visible control of the page or of an open dialog: on the screen and a finger's height.
async function expectFingerSizedControls(page, where) {
  const controls = await page.evaluate(() => {
    const open = document.querySelector('dialog[open]');
    const within = open || document.getElementById('controls');
    return [...within.querySelectorAll('button, select, input:not([type="checkbox"]), .switch')]
        .filter((element) => element.getClientRects().length > 0)
        .map((element) => {
          const box = element.getBoundingClientRect();
          return {name: element.id || element.dataset.letter || element.dataset.digit ||
                        element.dataset.answer || element.dataset.key || element.textContent.trim(),
                  top: box.top, bottom: box.bottom, left: box.left, right: box.right,
                  height: box.height};
        });
  });
  const viewport = page.viewportSize();
  assert.ok(controls.length > 0, where);
  for (const control of controls) {
    const about = `${where}: ${JSON.stringify(control)}`;
    assert.ok(control.height >= 44, `too small: ${about}`);
    assert.ok(control.top >= 0 && control.left >= 0 && control.bottom <= viewport.height &&
              control.right <= viewport.width, `off the screen: ${about}`);
  }
}

// The open dialog shows all it holds: nothing below its fold, nothing off the screen.
async function expectDialogFits(page, where) {
  const fit = await page.evaluate(() => {
    const dialog = document.querySelector('dialog[open]');
    const box = dialog.getBoundingClientRect();
    return {scrollHeight: dialog.scrollHeight, clientHeight: dialog.clientHeight,
            scrollWidth: dialog.scrollWidth, clientWidth: dialog.clientWidth,
            top: box.top, bottom: box.bottom, left: box.left, right: box.right};
  });
  const viewport = page.viewportSize();
  const about = `${where}: ${JSON.stringify(fit)}`;
  assert.ok(fit.scrollHeight <= fit.clientHeight + 1 && fit.scrollWidth <= fit.clientWidth + 1,
            `scrolls: ${about}`);
  assert.ok(fit.top >= 0 && fit.left >= 0 && fit.bottom <= viewport.height &&
            fit.right <= viewport.width, `off the screen: ${about}`);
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

describe('the page for players who see poorly', {concurrency: true}, () => {
  test('the Large text view is axe-core clean and follows the screen through a round',
       async () => {
    const {stdout} = await runFile(options.grelvin,
                                   ['--make-challenge', 'rocky', 'Movie Series', '5']);
    const code = stdout.split('\n')[0];
    const args = ['--challenge', code];
    const page = await openPage({address: `#challenge=${code}`});
    await page.locator('#large-text-switch').check();
    assert.equal(await page.locator('#large-text').isVisible(), true);
    // The view's text follows the browser's font size.
    const fontSize = () => page.evaluate(
        () => parseFloat(getComputedStyle(document.getElementById('large-text')).fontSize));
    const usual = await fontSize();
    await page.evaluate(() => {
      document.documentElement.style.fontSize = '32px';
    });
    assert.equal(await fontSize(), usual * 2);
    await page.evaluate(() => {
      document.documentElement.style.fontSize = '';
    });
    await page.locator('#screen').focus();
    let script = '';
    for (const key of ['', 'x', 'q', 'r', 'o', 'c', 'k', 'y']) {
      if (key !== '') {
        await waitForReading(page);
        await page.keyboard.press(key);
        script += key === 'x' ? key : `${key}{Enter}`;
        if (key !== 'x') {
          await waitForReading(page);
          await page.keyboard.press('Enter');
        }
      }
      const expected = await expectAsHeadless(page, script, args);
      const rows = expected.text.split('\n').slice(0, 25).map(shownRow).filter((row) => row !== '');
      assert.deepEqual(await largeTextRows(page), rows, `the view after '${script}'`);
      if (key === '' || key === 'q') {
        await expectAxeClean(page, `the view after '${script}'`);
      }
    }
    assert.ok((await largeTextRows(page)).includes('Would you like to play again? (yes/no):'));
    // Remembered: the view is on after a reload.
    await page.reload();
    await waitForReading(page);
    assert.equal(await page.locator('#large-text').isVisible(), true);
    await closePage(page);
  });

  test('High contrast shows the headless --high-contrast pictures, and is remembered',
       async () => {
    const page = await openPage();
    await expectAsHeadless(page, '');
    // The menu shows the new colours from its next pass on.
    const lightRedShown = (shown) => page.waitForFunction(
        (wanted) => (window.grelvin.palette()[4][0] === 255) === wanted, shown);
    await page.locator('#high-contrast-switch').check();
    await lightRedShown(true);
    await expectAsHeadless(page, '', ['--high-contrast']);
    await page.reload();
    await waitForReading(page);
    assert.equal(await page.locator('#high-contrast-switch').isChecked(), true);
    await expectAsHeadless(page, '', ['--high-contrast']);
    await page.locator('#screen').focus();
    for (const key of ['ArrowDown', 'ArrowDown', ' ']) {
      await waitForReading(page);
      await page.keyboard.press(key);
    }
    await expectAsHeadless(page, '{Down}{Down}{Space}', ['--high-contrast']);
    await page.locator('#high-contrast-switch').uncheck();
    await lightRedShown(false);
    await expectAsHeadless(page, '{Down}{Down}{Space}');
    await closePage(page);
  });
});

describe('the page on phones, by taps alone', {concurrency: true}, () => {
  for (const [shape, viewport] of kPhones) {
    test(`a whole two-player game on a ${shape} phone; a double tap costs one guess`,
         async () => {
      const page = await openPage({viewport, touch: true});
      let script = '';
      const tap = async (selector, keys) => {
        await waitForReading(page);
        await page.tap(selector);
        script += keys;
      };
      const tapAll = async (selectors, keys) => {
        for (const selector of selectors) {
          await page.tap(selector);
        }
        script += keys;
      };
      // "2Plyr Game" in the picture.
      await tapPicture(page, 80, 106);
      script = '{Down}{Space}';
      await expectAsHeadless(page, script);
      // The directions wait for any key: a tap on the picture goes on, with no keyboard.
      await tapPicture(page, 160, 100);
      script += '{Space}';
      await expectAsHeadless(page, script);
      assert.notEqual(await page.evaluate(() => document.activeElement.id), 'typing');
      // The count: digits, no letters.
      assert.equal(await page.locator('#digit-board').isVisible(), true);
      assert.equal(await page.locator('#letter-board').isVisible(), false);
      await expectFingerSizedControls(page, `${shape} number prompt`);
      await tap('#digit-board [data-digit="6"]', '6');
      await tap('#touch-keys [data-key="Enter"]', '{Enter}');
      for (const letter of 'coffee') {
        await tap(`#letter-board [data-letter="${letter}"]`, letter);
        await tap('#touch-keys [data-key="Enter"]', '{Enter}');
      }
      await expectAsHeadless(page, script);
      // The question: a "yes" and a "no".
      assert.equal(await page.locator('#answer-board').isVisible(), true);
      assert.equal(await page.locator('#letter-board').isVisible(), false);
      await expectFingerSizedControls(page, `${shape} yes/no question`);
      await tap('#answer-board [data-answer="yes"]', '{Esc}yes{Enter}');
      await expectAsHeadless(page, script);
      // The category, with a space and capitals.
      await waitForReading(page);
      await expectFingerSizedControls(page, `${shape} category`);
      const letter = (character) => `#letter-board [data-letter="${character.toLowerCase()}"]`;
      const shift = '#touch-keys [data-key="Shift"]';
      await tapAll([shift, letter('H'), letter('o'), letter('t'), '#touch-keys [data-key=" "]',
                    shift, letter('D'), ...[...'rinks'].map(letter)], 'Hot Drinks');
      assert.equal(await page.locator(shift).getAttribute('aria-pressed'), 'false');
      await tap('#touch-keys [data-key="Enter"]', '{Enter}');
      await tap('#digit-board [data-digit="7"]', '7');
      await tap('#touch-keys [data-key="Enter"]', '{Enter}');
      await expectAsHeadless(page, script);
      // The title screen hands over to the solver at a tap on the picture.
      await tapPicture(page, 160, 100);
      script += '{Space}';
      await expectAsHeadless(page, script);
      // A double tap on z is one guess, and so are two letters tapped at once; a tap on a tried
      // letter is none (forced: the board marks it as not to be pressed).
      await waitForReading(page);
      await page.tap(letter('z'));
      await page.tap(letter('z'), {force: true});
      script += 'z{Enter}';
      await expectAsHeadless(page, script);
      assert.equal(await page.evaluate(() => window.grelvin.triedLetters), 'z');
      await page.tap(letter('z'), {force: true});
      await page.tap(letter('f'));
      await page.tap(letter('c'));
      script += 'f{Enter}';
      await expectAsHeadless(page, script);
      assert.equal(await page.evaluate(() => window.grelvin.triedLetters), 'zf');
      for (const guess of 'coe') {
        // A tap on the picture in the round, where "Creds&Info" stands on the menu, brings up the
        // keyboard and is not kept for the menu.
        if (guess === 'e') {
          await tapPicture(page, 80, 120);
          assert.equal(await page.evaluate(() => document.activeElement.id), 'typing');
        }
        await tap(letter(guess), `${guess}{Enter}`);
        await expectAsHeadless(page, script);
      }
      assert.match((await headless(script)).text, /Would you like to play again\?/);
      await tap('#answer-board [data-answer="yes"]', '{Esc}yes{Enter}');
      const menu = await expectAsHeadless(page, script);
      assert.match(menu.text, /Use Space Bar to select/);
      await closePage(page);
    });

    test(`every dialog fits a ${shape} phone, with controls a finger can hit`, async () => {
      // Statistics of a game lost, counted by the headless program.
      const {stdout} = await runFile(options.grelvin,
                                     ['--make-challenge', 'rocky', 'Movie Series', '5']);
      const statisticsFile = join(workDirectory, `statistics-${shape}`);
      await runFile(options.grelvin, ['--headless', '--challenge', stdout.split('\n')[0], '--keys',
                                      'xq{Enter}j{Enter}z{Enter}w{Enter}x{Enter}{Enter}',
                                      '--stats-file', statisticsFile]);
      const statistics = readFileSync(statisticsFile, 'utf8');
      rmSync(statisticsFile);
      const page = await openPage({viewport, touch: true, statistics});
      await page.tap('#share-open');
      await page.fill('#share-word', 'coffee');
      await page.fill('#share-category', 'Hot Drinks');
      await page.tap('#share-form button[type="submit"]');
      await page.waitForFunction(() => document.getElementById('share-code').value !== '');
      for (const made of ['#share-code', '#share-link', '#share-copy']) {
        assert.equal(await page.locator(made).isVisible(), true, made);
      }
      await expectDialogFits(page, `${shape} sharing`);
      await expectFingerSizedControls(page, `${shape} sharing`);
      await page.tap('#share-close');
      await page.tap('#keep-open');
      await expectDialogFits(page, `${shape} statistics`);
      await expectFingerSizedControls(page, `${shape} statistics`);
      // The sign follows the table's width once the dialog is laid out.
      const wider = await page.evaluate(() => {
        const element = document.getElementById('keep-statistics-table');
        return element.scrollWidth > element.clientWidth;
      });
      await page.waitForFunction(
          (shown) => !document.getElementById('keep-statistics-scrolls').hidden === shown, wider);
      if (shape === 'portrait') {
        assert.equal(wider, true, 'the table fits a phone held upright: nothing to show');
        await expectDialogFits(page, `${shape} statistics with the sign`);
      }
      await page.tap('#keep-close');
      await page.tap('#help-button');
      await expectDialogFits(page, `${shape} help`);
      await expectFingerSizedControls(page, `${shape} help`);
      await closePage(page);
    });
  }
});
