// The page for players who cannot see it, in Debian's Chromium: axe-core finds no serious or
// critical fault at the menu, in a round and at the end; the live region and the picture's
// description carry the current screen's lines, and nothing of the setter's word after the
// two-player handover; "Read aloud", with a speech synthesis that takes as long as a voice,
// speaks every line to its end; a whole game is played by the keyboard alone, the focus going
// through the page's controls in order, with messages held by the page's switch; dialogs take
// the focus and give it back; the switches are remembered; Install shows where the browser
// offers it.
//
// Usage: node narration_test.mjs --site build/web/site [--chromium /usr/bin/chromium]

import {after, before, describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {resolve} from 'node:path';
import axe from 'axe-core';

import {serveSite} from './static_server.mjs';
import {launchChromium, testOptions} from './test_options.mjs';

const options = testOptions(import.meta.url, {comparesWithHeadless: false});

// The win sequence takes about 12 seconds of real time.
const kReadingTimeoutMs = 30000;

let site;
let browser;

// Every line the live region was given, in order, as a screen reader hears them: each once.
// (The game says its first line well after the document has loaded: it loads its WebAssembly.)
function listenToTheLiveRegion() {
  window.heardLines = [];
  // The same lines as a voice says them.
  window.heardSpoken = [];
  document.addEventListener('DOMContentLoaded', () => {
    new MutationObserver((changes) => {
      for (const change of changes) {
        for (const node of change.addedNodes) {
          window.heardLines.push(node.textContent);
          window.heardSpoken.push(node.dataset.spoken);
        }
      }
    }).observe(document.getElementById('narration'), {childList: true});
  });
}

async function openPage({initScripts = []} = {}) {
  const context = await browser.newContext({viewport: {width: 960, height: 720}});
  for (const script of initScripts) {
    await context.addInitScript(script);
  }
  await context.addInitScript(listenToTheLiveRegion);
  await context.route('**/*', (route) => {
    const url = new URL(route.request().url());
    return url.hostname === '127.0.0.1' ? route.continue() : route.abort();
  });
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.goto(site.url);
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

// Presses the keys once the game reads the keyboard; `text` is typed and ended with Enter.
async function press(page, ...keys) {
  await waitForReading(page);
  for (const key of keys) {
    await page.keyboard.press(key);
  }
}
async function enter(page, text) {
  await press(page, ...[...text].map((character) => (character === ' ' ? 'Space' : character)),
              'Enter');
}

const narrated = (page) => page.evaluate(() => window.heardLines);
// What the live region and the picture's description hold now.
const shownLines = (page) => page.locator('#narration p').allTextContents();
const description = (page) => page.locator('#screen-lines').textContent();

async function expectNoSeriousFault(page, where) {
  await page.addScriptTag({content: axe.source});
  const results = await page.evaluate(() => window.axe.run(document));
  const serious = results.violations.filter(
      (violation) => violation.impact === 'serious' || violation.impact === 'critical');
  assert.deepEqual(serious.map((violation) => `${violation.id}: ${violation.help}`), [],
                   `axe-core at ${where}`);
}

// The two-player game up to the first turn of the round: the setter enters rocky, 5 guesses.
async function enterRocky(page) {
  await press(page, 'ArrowDown');
  await press(page, 'Space');
  await press(page, 'Space');
  await enter(page, '5');
  for (const letter of 'rocky') {
    await enter(page, letter);
  }
  await enter(page, 'yes');
  await enter(page, 'Movie Series');
  await enter(page, '5');
  await press(page, 'Space');
  await waitForReading(page);
}

// A speech synthesis that takes as long as a voice: about 60 ms a character, one utterance after
// another as the browser's queues them. It notes how each one ended: spoken to its end, or cut
// short by cancel(). (Chromium here has no voice to speak with.)
function speakLikeAVoice() {
  const kMillisecondsACharacter = 60;
  const queued = [];
  let speaking = null;
  window.spokenLines = [];
  function speakNext() {
    if (speaking !== null || queued.length === 0) {
      return;
    }
    const utterance = queued.shift();
    const said = {text: utterance.text, end: 'speaking'};
    window.spokenLines.push(said);
    speaking = {said, timer: setTimeout(() => {
      said.end = 'whole';
      speaking = null;
      speakNext();
    }, kMillisecondsACharacter * utterance.text.length)};
  }
  const synthesis = {
    speak(utterance) {
      queued.push(utterance);
      speakNext();
    },
    cancel() {
      if (speaking !== null) {
        clearTimeout(speaking.timer);
        speaking.said.end = 'cut';
        speaking = null;
      }
      for (const utterance of queued.splice(0)) {
        window.spokenLines.push({text: utterance.text, end: 'cut'});
      }
    },
    get speaking() {
      return speaking !== null;
    },
    get pending() {
      return queued.length > 0;
    },
  };
  Object.defineProperty(window, 'speechSynthesis', {value: synthesis, configurable: true});
}

before(async () => {
  site = await serveSite(resolve(options.site));
  browser = await launchChromium(options);
});

after(async () => {
  await browser?.close();
  site?.server.close();
});

describe('the page for players who cannot see it', {concurrency: true}, () => {
  test('axe-core at the menu, in a round and at the end; the round\'s lines after a guess',
       async () => {
         const page = await openPage();
         await expectNoSeriousFault(page, 'the menu');
         assert.ok((await narrated(page)).includes('Selected: 1Plyr Game'));

         assert.equal(await page.getByRole('application', {name: /F2 says the turn again/})
                               .count(), 1);
         assert.equal(await page.getByRole('textbox').count(), 0, 'the typing field is hidden');

         // After each new screen only its own lines; after the handover nothing the setter
         // typed.
         await enterRocky(page);
         await expectNoSeriousFault(page, 'a round');
         assert.ok((await narrated(page)).includes('The puzzle is: rocky'));
         const round = await shownLines(page);
         assert.equal(await description(page), round.join(' '));
         assert.match(await description(page),
                      /^(?!.*(rocky|1Plyr)).*You have 5 guesses left\. Puzzle: blank, blank, blank, blank, blank\. Figure: none yet\. Letter:$/);

         await enter(page, 'r');
         await waitForReading(page);
         const lines = await narrated(page);
         const guess = lines.lastIndexOf('r');
         // The answer, then only what changed since the last turn, then the prompt.
         assert.deepEqual(lines.slice(guess), [
           'r', 'There is 1 r\'s', 'Puzzle: r, blank, blank, blank, blank.', 'Letter:',
         ]);
         assert.match(await description(page),
                      /You have 5 guesses left\. Puzzle: r, blank, blank, blank, blank\. Figure: none yet\. Letter:$/);
         assert.equal(await page.locator('#narration').getAttribute('aria-live'), 'polite');

         for (const letter of 'ocky') {
           await enter(page, letter);
         }
         await enter(page, 'n');
         await page.waitForFunction(() => window.grelvin.ended, null, {timeout: kReadingTimeoutMs});
         assert.ok((await narrated(page)).includes('CONGRATULATIONS!!!!'));
         assert.deepEqual(await shownLines(page),
                          ['The game has ended. Thank you for playing Grel Vin.']);
         await expectNoSeriousFault(page, 'the end');
         await closePage(page);
       });

  test('Read aloud speaks every line to its end, a key pressed only once the voice is quiet',
       async () => {
         const page = await openPage({initScripts: [speakLikeAVoice, () => {
           localStorage.setItem('grelvin.readAloud', 'on');
         }]});
         assert.equal(await page.locator('#read-aloud').isChecked(), true);
         // The menu, the one-player game's title, its first turn, a guess and its answer.
         for (const key of ['Space', 'Space', 'e', 'Enter', 'F2']) {
           await page.waitForFunction(() => window.grelvin.reading && !speechSynthesis.speaking &&
                                            !speechSynthesis.pending,
                                      null, {timeout: 120000, polling: 50});
           await page.keyboard.press(key);
         }
         await page.waitForFunction(() => window.grelvin.reading && !speechSynthesis.speaking &&
                                          !speechSynthesis.pending,
                                    null, {timeout: 120000, polling: 50});
         const spoken = await page.evaluate(() => window.spokenLines);
         assert.deepEqual(spoken.map((said) => said.text),
                          await page.evaluate(() => window.heardSpoken));
         assert.ok(spoken.some((said) => said.text === '1 player Game'), 'said as a person reads it');
         assert.deepEqual(spoken.filter((said) => said.end !== 'whole'), []);
         assert.ok(spoken.length > 20, `only ${spoken.length} lines were spoken`);
         await closePage(page);
       });

  test('a dialog opened by a click takes the focus, Escape closes it, the focus goes back',
       async () => {
         const page = await openPage();
         for (const [button, dialog] of [['help-button', 'help'], ['keep-open', 'keep-dialog'],
                                         ['share-open', 'share-dialog']]) {
           await page.click(`#${button}`);
           assert.equal(await page.evaluate((id) => document.getElementById(id)
               .contains(document.activeElement), dialog), true, `${dialog} has the focus`);
           await page.keyboard.press('Escape');
           assert.equal(await page.locator(`#${dialog}`).isVisible(), false);
           assert.equal(await page.evaluate(() => document.activeElement.id), button);
         }
         await closePage(page);
       });

  test('Read aloud and Hold messages are remembered; Install shows where it is offered',
       async () => {
         const page = await openPage();
         assert.equal(await page.locator('#install').isVisible(), false);
         const hintHidden = () => page.evaluate(() => document.getElementById('help-install').hidden);
         assert.equal(await hintHidden(), false);
         await page.click('#read-aloud');
         await page.click('#hold-messages');
         await page.reload();
         await waitForReading(page);
         assert.deepEqual([await page.locator('#read-aloud').isChecked(),
                           await page.locator('#hold-messages').isChecked()], [true, true]);

         await page.evaluate(() => {
           const offer = new Event('beforeinstallprompt', {cancelable: true});
           offer.prompt = () => {
             window.installAsked = true;
             return Promise.resolve();
           };
           window.dispatchEvent(offer);
         });
         assert.equal(await hintHidden(), true);
         assert.equal(await page.locator('#install').isVisible(), true);
         await page.click('#install');
         assert.equal(await page.evaluate(() => window.installAsked), true);
         assert.equal(await page.locator('#install').isVisible(), false);
         await closePage(page);
       });

  test('a whole game by the keyboard alone, through the controls in order', async () => {
    const page = await openPage();
    const focusOrder = [];
    const controls = ['screen', 'puzzle-list', 'board-switch', 'mute-switch', 'read-aloud',
                      'hold-messages', 'large-text-switch', 'high-contrast-switch', 'help-button',
                      'keep-open', 'keep-record', 'full-screen', 'share-open', 'share-daily'];
    for (let i = 0; i < controls.length; ++i) {
      await page.keyboard.press('Tab');
      focusOrder.push(await page.evaluate(() => document.activeElement.id));
    }
    assert.deepEqual(focusOrder, controls);
    for (const control of ['read-aloud', 'hold-messages', 'full-screen', 'keep-record']) {
      const role = ['full-screen', 'keep-record'].includes(control) ? 'button' : 'switch';
      assert.ok((await page.getByRole(role, {
                  name: {'read-aloud': 'Read aloud', 'hold-messages': 'Hold messages',
                         'full-screen': 'Full screen', 'keep-record': 'Record'}[control],
                }).count()) === 1, `${control} has its name`);
    }
    // Back to the switch that holds messages, on with Space, and back to the picture.
    const shiftTab = async (times) => {
      for (let i = 0; i < times; ++i) {
        await page.keyboard.press('Shift+Tab');
      }
    };
    await shiftTab(controls.length - 1 - controls.indexOf('hold-messages'));
    await page.keyboard.press('Space');
    assert.equal(await page.locator('#hold-messages').isChecked(), true);
    await shiftTab(controls.indexOf('hold-messages'));
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');

    await enterRocky(page);
    await enter(page, 'e');
    // The miss's message waits for a key, however long.
    await page.waitForTimeout(1500);
    assert.equal(await page.evaluate(() => window.grelvin.reading), true);
    assert.equal((await narrated(page)).at(-1), 'Sorry there are no e\'s');
    // The key that ends the wait is the next guess; F2 then says the turn again.
    await enter(page, 'r');
    await press(page, 'F2');
    await page.waitForFunction(() => window.heardLines.at(-1) === 'Letter:');
    const lines = await narrated(page);
    const repeated = lines.slice(-7);
    assert.equal(repeated.at(-2), 'Tried so far: e.');
    assert.deepEqual(repeated, [
      'There are 5 letters in the puzzle.', 'The Category is: Movie Series',
      'You have 4 guesses left.', 'Puzzle: blank, blank, blank, blank, blank.',
      'Figure: head, body.', 'Tried so far: e.', 'Letter:',
    ]);
    assert.equal(lines.at(-4), 'Puzzle: blank, blank, blank, blank, blank.');

    for (const letter of 'rocky') {
      await enter(page, letter);
    }
    await enter(page, 'n');
    await page.waitForFunction(() => window.grelvin.ended, null, {timeout: kReadingTimeoutMs});
    await closePage(page);
  });
});
