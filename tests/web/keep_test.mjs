// What a player keeps from the page, in Debian's Chromium driven by playwright-core: a game's
// session (also of a challenge or today's puzzle), downloaded and replayed by the headless
// program, ends on the page's last picture; the downloaded picture is that picture enlarged by
// whole pixels to 4:3; a recording made with Record and Stop holds the frames and delays of the
// headless recording of the session over the same stretch; the statistics count a won and a
// lost game across page loads, set damaged ones aside, and survive export, clear, import; an
// import no games could have written, or over 1 MiB, is refused and the kept ones stay.
//
// Usage: node keep_test.mjs --site build/web/site --grelvin build/web/host-tools/grelvin
//                           [--chromium /usr/bin/chromium]

import {after, before, describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {basename, join, resolve} from 'node:path';

import {readIndexedPng} from './indexed_png.mjs';
import {serveSite} from './static_server.mjs';
import {launchChromium, testOptions} from './test_options.mjs';

const options = testOptions(import.meta.url);

// The win sequence waits about 12 seconds of real time.
const kReadingTimeoutMs = 30000;
const kKeyNames = {Enter: 'Enter', Space: ' ', Down: 'ArrowDown'};
// A two-player game won with one miss, up to its play-again question.
const kWonGame = '{Down}{Space}x6{Enter}c{Enter}o{Enter}f{Enter}f{Enter}e{Enter}e{Enter}' +
                 'yes{Enter}Drinks{Enter}7{Enter}xf{Enter}z{Enter}c{Enter}o{Enter}e{Enter}';
// A two-player game lost with five misses, up to its play-again question.
const kLostGame = '{Down}{Space}{Space}5{Enter}v{Enter}i{Enter}n{Enter}y{Enter}l{Enter}' +
                  'yes{Enter}Music{Enter}5{Enter}{Space}q{Enter}w{Enter}z{Enter}j{Enter}k{Enter}';

const workDirectory = mkdtempSync(join(tmpdir(), 'grelvin-keep-test-'));
let browser;
let site;

function keysOf(script) {
  return script.match(/\{[A-Za-z]+\}|./gu);
}

async function waitForReading(page) {
  await page.waitForFunction(() => window.grelvin && window.grelvin.reading, null,
                             {timeout: kReadingTimeoutMs});
}

// Presses the keys one at a time, each once the game reads the keyboard.
async function play(page, script) {
  for (const key of keysOf(script)) {
    await waitForReading(page);
    await page.keyboard.press(key.startsWith('{') ? kKeyNames[key.slice(1, -1)] : key);
  }
  await waitForReading(page);
}

async function openPage(hash = '', contextOptions = {}) {
  const context = await browser.newContext({acceptDownloads: true, deviceScaleFactor: 1,
                                            ...contextOptions});
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  page.on('dialog', (dialog) => dialog.accept());
  await page.goto(site.url + hash);
  await waitForReading(page);
  return page;
}

async function closePage(page) {
  assert.deepEqual(page.errors, [], 'the page threw errors');
  await page.context().close();
}

// Clicks `selector` and returns the file it downloads, saved in the work folder (its name after
// `prefix`, so that tests running at once keep theirs apart).
async function downloadOf(page, selector, prefix = '') {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click(selector)]);
  const path = join(workDirectory, prefix + download.suggestedFilename());
  await download.saveAs(path);
  return path;
}

async function shownFrame(page) {
  return page.evaluate(() => ({
    frame: Array.from(window.grelvin.frame()).join(','),
    palette: window.grelvin.palette(),
  }));
}

// Replays the saved session headless (in `folder`) and checks that it ends on the page's
// picture `shown`; returns the session's text.
function checkReplay(sessionPath, shown, folder = workDirectory) {
  const session = readFileSync(sessionPath, 'utf8');
  const screenshot = join(folder, `${basename(sessionPath)}.png`);
  execFileSync(options.grelvin,
               ['--headless', '--keys-file', sessionPath, '--screenshot', screenshot],
               {cwd: folder, timeout: 60000, stdio: ['ignore', 'pipe', 'pipe']});
  assert.equal(Array.from(readIndexedPng(screenshot).indices).join(','), shown.frame,
               `the replay ends elsewhere:\n${session}`);
  return session;
}

// The page's kept statistics line of `source`: [played, won, streak, best].
async function keptCounts(page, source) {
  const text = await page.evaluate(() => localStorage.getItem('grelvin-statistics'));
  const line = (text || '').split('\n').find((row) => row.startsWith(`${source}\t`));
  return line ? line.split('\t').slice(1, 5).map(Number) : null;
}

// The frames of a GIF as the browser decodes them: a hash of each whole picture and its delay
// in hundredths of a second.
async function gifFrames(page, path) {
  return page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (character) => character.charCodeAt(0));
    const decoder = new ImageDecoder({data: bytes, type: 'image/gif'});
    await decoder.tracks.ready;
    await decoder.completed;
    const frames = [];
    const count = decoder.tracks.selectedTrack.frameCount;
    for (let index = 0; index < count; ++index) {
      const {image} = await decoder.decode({frameIndex: index});
      const canvas = new OffscreenCanvas(image.displayWidth, image.displayHeight);
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
      let hash = 2166136261;
      for (let at = 0; at < pixels.length; ++at) {
        hash = Math.imul(hash ^ pixels[at], 16777619) >>> 0;
      }
      frames.push({picture: `${canvas.width}x${canvas.height}:${hash}`,
                   hundredths: Math.round(image.duration / 10000)});
      image.close();
    }
    decoder.close();
    return frames;
  }, readFileSync(path).toString('base64'));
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

describe('keeping in Chromium', {concurrency: true}, () => {
  test('a won game: its picture and its session, replayed headless, are the page\'s', async () => {
    const page = await openPage();
    await play(page, kWonGame);
    const shown = await shownFrame(page);
    await page.click('#keep-open');

    const sessionPath = await downloadOf(page, '#keep-session');
    checkReplay(sessionPath, shown);
    const replayed = readIndexedPng(join(workDirectory, `${basename(sessionPath)}.png`));
    assert.deepEqual(replayed.palette.slice(0, shown.palette.length), shown.palette);

    // The picture: each pixel a whole 5 by 6 block in its colour.
    const picturePath = await downloadOf(page, '#keep-picture');
    assert.match(picturePath, /\.png$/);
    const wrong = await page.evaluate(async (base64) => {
      const image = new Image();
      image.src = `data:image/png;base64,${base64}`;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.width;
      canvas.height = image.height;
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
      if (image.width !== 1600 || image.height !== 1200) {
        return `size ${image.width}x${image.height}`;
      }
      const frame = window.grelvin.frame();
      const palette = window.grelvin.palette();
      for (let y = 0; y < 1200; ++y) {
        for (let x = 0; x < 1600; ++x) {
          const colour = palette[frame[Math.floor(y / 6) * 320 + Math.floor(x / 5)]];
          const at = 4 * (y * 1600 + x);
          if (pixels[at] !== colour[0] || pixels[at + 1] !== colour[1] ||
              pixels[at + 2] !== colour[2] || pixels[at + 3] !== 255) {
            return `at ${x},${y}`;
          }
        }
      }
      return null;
    }, readFileSync(picturePath).toString('base64'));
    assert.equal(wrong, null, 'the saved picture differs from the frame');
    await closePage(page);
  });

  // The session names the game the address opened with, and the shipped list it chose, so that
  // the replay opens with them too.
  for (const [name, address, says] of [
    ['challenge', '#challenge=19B5554AHSA42Z6SQ3NV6QDPC9GG86CRWYTVG',
     /^\{challenge 19B5554AHSA42Z6SQ3NV6QDPC9GG86CRWYTVG\}$/m],
    ['daily', '#daily', /^\{daily \d{4}-\d\d-\d\d\}$/m],
    ['shipped list', '?puzzles=children', /^\{puzzles children\}$/m],
  ]) {
    test(`a ${name} game's session replays headless to the page's picture`, async () => {
      const page = await openPage(address);
      await play(page, '{Space}e{Enter}o{Enter}z{Enter}');
      const shown = await shownFrame(page);
      await page.click('#keep-open');
      const sessionPath = await downloadOf(page, '#keep-session', `${name.replace(' ', '-')}-`);
      assert.match(checkReplay(sessionPath, shown), says);
      await closePage(page);
    });
  }

  test('the player\'s own list: counted as that list, and replayed beside its file',
       async () => {
    const page = await openPage();
    const folder = mkdtempSync(join(workDirectory, 'own-list-'));
    const listPath = join(folder, 'words.txt');
    writeFileSync(listPath, 'vinyl Music\n');
    await page.setInputFiles('#puzzle-file', listPath);
    await page.waitForFunction(() => /words\.txt: 1 puzzles/.test(
        document.getElementById('puzzle-status').textContent));
    await play(page, '{Space}xv{Enter}i{Enter}q{Enter}n{Enter}y{Enter}l{Enter}');
    assert.deepEqual(await keptCounts(page, 'list ./words.txt'), [1, 1, 1, 1]);
    const shown = await shownFrame(page);
    await page.click('#keep-open');
    const sessionPath = await downloadOf(page, '#keep-session', 'own-');
    assert.match(checkReplay(sessionPath, shown, folder), /^\{puzzles \.\/words\.txt\}$/m);

    // Another list chosen after a game picked from this one: a replay could not follow.
    await page.click('#keep-close');
    await page.selectOption('#puzzle-list', 'children');
    await page.waitForFunction(() => /children\.txt: \d+ puzzles/.test(
        document.getElementById('puzzle-status').textContent));
    await page.click('#keep-open');
    await page.click('#keep-session');
    assert.match(await page.textContent('#keep-status'), /list changed during the game/);
    await closePage(page);
  });

  test('a recording from Record to Stop is the headless recording of that stretch', async () => {
    const page = await openPage();
    await page.waitForTimeout(700);  // some of the menu's pulsing before
    await page.click('#keep-record');
    assert.equal(await page.textContent('#keep-record'), 'Stop');
    await page.waitForTimeout(700);  // and during
    await play(page, '{Space}e{Enter}o{Enter}');
    const recordingPath = await downloadOf(page, '#keep-record', 'recorded-');
    assert.match(recordingPath, /\.gif$/);
    assert.equal(await page.textContent('#keep-record'), 'Record');
    assert.match(await page.textContent('#keep-record-status'), /saved/);
    await play(page, 'z{Enter}');
    await page.click('#keep-open');
    const sessionPath = await downloadOf(page, '#keep-session', 'recorded-');
    const replayPath = join(workDirectory, 'recorded-replay.gif');
    execFileSync(options.grelvin,
                 ['--headless', '--keys-file', sessionPath, '--record', replayPath,
                  '--record-scale', '2'],
                 {timeout: 60000, stdio: ['ignore', 'pipe', 'pipe']});

    const recorded = await gifFrames(page, recordingPath);
    const replayed = await gifFrames(page, replayPath);
    assert.ok(recorded.length >= 4, `only ${recorded.length} frames recorded`);
    assert.ok(recorded.every((frame) => frame.picture.startsWith('640x400:')));
    // Between its first picture (from Record on) and its last (held a second), the recording
    // is a run of the replay's frames, delays included.
    const inner = recorded.slice(1, -1);
    const start = replayed.findIndex((frame, at) => at > 0 &&
        inner.every((want, offset) => replayed[at + offset] &&
                    replayed[at + offset].picture === want.picture &&
                    replayed[at + offset].hundredths === want.hundredths));
    assert.ok(start > 0, `the recording is no stretch of the replay:\n${JSON.stringify(recorded)}` +
              `\n${JSON.stringify(replayed)}`);
    const before = replayed[start - 1];
    assert.equal(recorded[0].picture, before.picture, 'the picture shown at Record');
    assert.ok(recorded[0].hundredths <= before.hundredths);
    assert.equal(recorded.at(-1).picture, replayed[start + inner.length].picture);
    assert.equal(recorded.at(-1).hundredths, 100);
    await closePage(page);
  });

  test('a recorder that cannot load is said, and the game plays on', async () => {
    // Without the service worker, which would serve its own copy.
    const page = await openPage('', {serviceWorkers: 'block'});
    await page.route('**/recorder.wasm', (route) => route.abort());
    await page.click('#keep-record');
    await page.waitForFunction(() => /recorder could not be loaded/.test(
        document.getElementById('keep-record-status').textContent));
    assert.equal(await page.textContent('#keep-record'), 'Record');
    await play(page, '{Space}x');
    assert.equal(await page.evaluate(() => window.grelvin.failure), null);
    assert.equal(await page.evaluate(() => window.grelvin.awaited), 2, 'the round\'s prompt');
    await closePage(page);
  });

  test('Stop while the recorder still loads saves the recording once it has', async () => {
    const page = await openPage('', {serviceWorkers: 'block'});
    await page.route('**/recorder.wasm', async (route) => {
      await new Promise((resolve) => setTimeout(resolve, 1500));
      await route.continue();
    });
    await page.click('#keep-record');
    await page.waitForTimeout(500);  // the menu pulses meanwhile
    const [download] = await Promise.all([page.waitForEvent('download'),
                                          page.click('#keep-record')]);
    const path = join(workDirectory, `loading-${download.suggestedFilename()}`);
    await download.saveAs(path);
    const frames = await gifFrames(page, path);
    assert.ok(frames.length >= 3, `${frames.length} frames`);
    assert.equal(frames.at(-1).hundredths, 100);
    assert.equal(await page.textContent('#keep-record'), 'Record');
    assert.equal(await page.isEnabled('#keep-record'), true);
    await closePage(page);
  });

  test('statistics: a won and a lost game, damaged ones set aside, export, clear, import, ' +
       'impossible imports refused',
       async () => {
    const page = await openPage();
    await page.evaluate(() => localStorage.setItem('grelvin-statistics', 'not statistics'));
    await page.reload();
    await waitForReading(page);
    assert.match(await page.textContent('#keep-status'), /damaged/);
    const aside = await page.evaluate(() => Object.keys(localStorage)
        .filter((key) => key.startsWith('grelvin-statistics.damaged-'))
        .map((key) => localStorage.getItem(key)));
    assert.deepEqual(aside, ['not statistics']);
    assert.equal(await page.textContent('#keep-statistics-table'), 'No games played yet.\n');

    await play(page, kWonGame);
    assert.deepEqual(await keptCounts(page, 'two-player'), [1, 1, 1, 1]);
    await page.reload();
    await waitForReading(page);
    await play(page, kLostGame);
    assert.deepEqual(await keptCounts(page, 'two-player'), [2, 1, 0, 1]);
    await page.click('#keep-open');
    const table = await page.textContent('#keep-statistics-table');
    assert.match(table, /^two-player +2 +1 +0 +1 +0 1 0/m);

    const exported = await downloadOf(page, '#keep-export');
    await page.click('#keep-clear');
    assert.equal(await keptCounts(page, 'two-player'), null);
    assert.equal(await page.textContent('#keep-statistics-table'), 'No games played yet.\n');

    const importFrom = async (path) => {
      const [chooser] =
          await Promise.all([page.waitForEvent('filechooser'), page.click('#keep-import')]);
      await chooser.setFiles(path);
    };
    const importGood = async () => {
      await importFrom(exported);
      await page.waitForFunction((shown) => document.getElementById('keep-statistics-table')
          .textContent === shown, table);
      assert.equal(await page.textContent('#keep-status'), 'The statistics are imported.');
      assert.deepEqual(await keptCounts(page, 'two-player'), [2, 1, 0, 1]);
    };
    await importGood();

    // Texts no games could have written, or longer than 1 MiB, are refused as the desktop
    // refuses them, the kept statistics stay, and a good import after one says so anew. The
    // long one is sources of no games, one a line, up to the first text over 1 MiB.
    const kMostBytes = 1 << 20;
    let large = 'grelvin statistics 1\n';
    while (large.length <= kMostBytes) {
      large += `list ${large.length}${'\t0'.repeat(14)}\n`;
    }
    const refusedCases = [
      ['not-statistics', 'grelvin statistics 1\ntwo-player\tmany\n'],
      // played, won, current streak, best streak, then the wins by misses 0 to 9
      ['streak-above-best',
       `grelvin statistics 1\ntwo-player\t3\t2\t2\t1\t1\t1${'\t0'.repeat(8)}\n`],
      ['best-above-won', `grelvin statistics 1\ntwo-player\t3\t1\t0\t2\t1${'\t0'.repeat(9)}\n`],
      ['over-a-mebibyte', large],
    ];
    for (const [name, text] of refusedCases) {
      const path = join(workDirectory, `${name}.txt`);
      writeFileSync(path, text);
      await importFrom(path);
      await page.waitForFunction(() => /no Grel Vin statistics/.test(
          document.getElementById('keep-status').textContent));
      assert.equal(await page.textContent('#keep-statistics-table'), table, name);
      assert.deepEqual(await keptCounts(page, 'two-player'), [2, 1, 0, 1], name);
      await importGood();
    }
    // The same lines cut to 1 MiB are taken.
    const fitting = join(workDirectory, 'a-mebibyte.txt');
    writeFileSync(fitting, large.slice(0, large.lastIndexOf('\n', kMostBytes - 1) + 1));
    await importFrom(fitting);
    await page.waitForFunction(() => /^list 21 /m.test(
        document.getElementById('keep-statistics-table').textContent));
    assert.equal(await page.textContent('#keep-status'), 'The statistics are imported.');
    assert.equal(await keptCounts(page, 'two-player'), null);
    await closePage(page);
  });

  test('statistics with the storage full: damaged ones are left untouched, and that is said',
       async () => {
    const page = await openPage();
    await page.evaluate(() => {
      localStorage.setItem('grelvin-statistics', 'not statistics');
      // Filled to the last character the browser allows.
      for (let size = 1 << 20, count = 0; size >= 1;) {
        try {
          localStorage.setItem(`filler-${count++}`, 'x'.repeat(size));
        } catch (error) {
          size = Math.floor(size / 2);
        }
      }
    });
    await page.reload();
    await waitForReading(page);
    assert.match(await page.textContent('#keep-status'), /damaged, and this browser's storage is too full/);
    const damagedKept = async () => page.evaluate(() => ({
      kept: localStorage.getItem('grelvin-statistics'),
      aside: Object.keys(localStorage).filter((key) => key.includes('damaged')),
    }));
    assert.deepEqual(await damagedKept(), {kept: 'not statistics', aside: []});

    // The page counts its games all the same, and writes over nothing.
    await play(page, kWonGame);
    assert.deepEqual(await damagedKept(), {kept: 'not statistics', aside: []});
    assert.match(await page.textContent('#keep-statistics-table'), /^two-player +1 +1 /m);
    await page.click('#keep-open');
    const exported = await downloadOf(page, '#keep-export', 'full-');
    const notStatistics = join(workDirectory, 'full-not-statistics.txt');
    writeFileSync(notStatistics, 'not statistics either\n');
    for (const [file, said] of [[notStatistics, /no Grel Vin statistics/],
                                [exported, /^The statistics are imported, but the browser's storage is full/]]) {
      const [chooser] =
          await Promise.all([page.waitForEvent('filechooser'), page.click('#keep-import')]);
      await chooser.setFiles(file);
      await page.waitForFunction((pattern) => new RegExp(pattern).test(
          document.getElementById('keep-status').textContent), said.source);
    }
    assert.deepEqual(await damagedKept(), {kept: 'not statistics', aside: []});
    await closePage(page);
  });
});
