// Measures the web page as a player meets it, in Debian's headless Chromium on 127.0.0.1:
// the size of the site (without the puzzle lists, fetched only when chosen), every byte a first
// visit fetches (the offline copy's fetches included), the time from
// navigation to the first frame that shows something, from a cold cache (a new browser
// profile) and a warm one (a reload, the offline cache in place), the whole browser's processor
// time (every one of its processes) while the title screen waits and while the menu pulses,
// beside a bare page that changes one element 30 times a second, and the time from a key press
// to the canvas change that shows it. Prints a table; times nothing in the test suite.
//
// Usage: node bench/measure_web.mjs [--site build/web/site] [--chromium /usr/bin/chromium]
// (`make measure-web` builds the site first.)

import {readdirSync, readFileSync, statSync} from 'node:fs';
import {join, resolve} from 'node:path';
import {parseArgs} from 'node:util';
import {gzipSync} from 'node:zlib';
import {createRequire} from 'node:module';

const here = new URL('.', import.meta.url).pathname;
const require = createRequire(join(here, '../tests/web/package.json'));
const {chromium} = require('playwright-core');
const {serveSite} = await import(join(here, '../tests/web/static_server.mjs'));

const {values: options} = parseArgs({
  options: {
    site: {type: 'string', default: join(here, '../build/web/site')},
    chromium: {type: 'string', default: '/usr/bin/chromium'},
  },
});
const kNavigations = 10;
const kIdleSeconds = 10;
const kKeyPresses = 20;

function kib(bytes) {
  return `${(bytes / 1024).toFixed(1)} KiB`;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

const siteFolder = resolve(options.site);
const sizes = {};
for (const name of readdirSync(siteFolder).filter((name) =>
  statSync(join(siteFolder, name)).isFile())) {
  const bytes = readFileSync(join(siteFolder, name));
  sizes[name] = {raw: statSync(join(siteFolder, name)).size, gzip: gzipSync(bytes, {level: 9}).length};
}
const game = ['grelvin.js', 'grelvin.wasm'];
const gameRaw = game.reduce((sum, name) => sum + sizes[name].raw, 0);
const gameGzip = game.reduce((sum, name) => sum + sizes[name].gzip, 0);
// The GIF recorder, which the page fetches only when the player first presses Record.
const recorder = ['recorder.js', 'recorder.wasm'];
const recorderRaw = recorder.reduce((sum, name) => sum + sizes[name].raw, 0);
const recorderGzip = recorder.reduce((sum, name) => sum + sizes[name].gzip, 0);
const siteRaw = Object.values(sizes).reduce((sum, size) => sum + size.raw, 0);
const siteGzip = Object.values(sizes).reduce((sum, size) => sum + size.gzip, 0);

// Every file the server sends while `countedFiles` is an array: its path and its size, as sent
// and gzipped.
let countedFiles = null;
const site = await serveSite(siteFolder, 0, {
  served(path, body) {
    countedFiles?.push({path, raw: body.length, gzip: gzipSync(body, {level: 9}).length});
  },
});
const browser = await chromium.launch({
  executablePath: options.chromium,
  headless: true,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
});
const rows = [];

// Records, in the page, when each putImageData happens, when the first one that is not all
// black happens, and when each key went down.
function instrument() {
  window.drawTimes = [];
  window.keyTimes = [];
  window.firstVisibleMs = null;
  const putImageData = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    const result = putImageData.apply(this, args);
    const now = performance.now();
    window.drawTimes.push(now);
    if (window.firstVisibleMs === null) {
      const words = new Uint32Array(args[0].data.buffer);
      if (words.some((word) => (word & 0xffffff) !== 0)) {
        window.firstVisibleMs = now;
      }
    }
    return result;
  };
  document.addEventListener('keydown', (event) => window.keyTimes.push(event.timeStamp), true);
}

async function newPage() {
  const context = await browser.newContext({viewport: {width: 960, height: 720}});
  const page = await context.newPage();
  await page.addInitScript(instrument);
  return page;
}

function spread(values) {
  return `min ${Math.min(...values).toFixed(0)} ms, median ${median(values).toFixed(0)} ms, max ${
    Math.max(...values).toFixed(0)} ms`;
}

// A first visit in a new profile: every byte the site sends, the offline copy's among them, until
// the offline copy has taken over.
{
  countedFiles = [];
  const page = await newPage();
  await page.goto(site.url);
  await page.waitForFunction(() => window.grelvin && window.grelvin.reading);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  await page.context().close();
  const raw = countedFiles.reduce((sum, file) => sum + file.raw, 0);
  const gzip = countedFiles.reduce((sum, file) => sum + file.gzip, 0);
  const paths = countedFiles.map((file) => file.path);
  const twice = [...new Set(paths.filter((path, index) => paths.indexOf(path) !== index))];
  rows.push(['first visit: every byte fetched, the offline copy included',
             `${kib(raw)}, ${kib(gzip)} gzipped, ${countedFiles.length} files` +
             (twice.length > 0 ? `; fetched more than once: ${twice.join(', ')}` :
                                 ', each fetched once')]);
  countedFiles = null;
}

// Navigation to the first frame that shows something: each cold load in a new profile, then a
// warm reload in the same one (the offline cache has taken over by then).
const coldMs = [];
const warmMs = [];
for (let i = 0; i < kNavigations; ++i) {
  const page = await newPage();
  await page.goto(site.url);
  await page.waitForFunction(() => window.firstVisibleMs !== null);
  coldMs.push(await page.evaluate(() => window.firstVisibleMs));
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  await page.reload();
  await page.waitForFunction(() => window.firstVisibleMs !== null);
  warmMs.push(await page.evaluate(() => window.firstVisibleMs));
  await page.context().close();
}
rows.push(['navigation to the first frame that shows something, cold cache',
           `${spread(coldMs)} (${kNavigations} loads)`]);
rows.push(['the same, warm cache (a reload)', `${spread(warmMs)} (${kNavigations} loads)`]);

// Processor time: the page's own task time (DevTools' TaskDuration) and the whole browser's
// processor time, every process it has (SystemInfo: browser, renderers, GPU, audio and the rest),
// over a stretch of real time with this page alone open.
const browserSession = await browser.newBrowserCDPSession();
async function browserCpuSeconds() {
  const {processInfo} = await browserSession.send('SystemInfo.getProcessInfo');
  return processInfo.reduce((sum, process) => sum + process.cpuTime, 0);
}
async function measureCpu(page, label) {
  const session = await page.context().newCDPSession(page);
  await session.send('Performance.enable');
  const taskSeconds = async () => (await session.send('Performance.getMetrics')).metrics
      .find((metric) => metric.name === 'TaskDuration').value;
  const taskBefore = await taskSeconds();
  const browserBefore = await browserCpuSeconds();
  const startMs = Date.now();
  await page.waitForTimeout(kIdleSeconds * 1000);
  const elapsedSeconds = (Date.now() - startMs) / 1000;
  const taskShare = (await taskSeconds() - taskBefore) / elapsedSeconds;
  const browserShare = (await browserCpuSeconds() - browserBefore) / elapsedSeconds;
  rows.push([label, `${(100 * taskShare).toFixed(2)} % of a core (page tasks), ${
    (100 * browserShare).toFixed(2)} % (the whole browser), over ${kIdleSeconds} s`]);
}

// The yardstick: a bare page that changes one element 30 times a second.
{
  const bare = await newPage();
  await bare.setContent('<p id="n">0</p><script>let n = 0; setInterval(() => { ' +
                        'document.getElementById("n").textContent = ++n; }, 1000 / 30);</script>');
  await measureCpu(bare, 'CPU of a bare page changing one element 30 times a second');
  await bare.context().close();
}

const page = await newPage();
await page.goto(site.url);
await page.waitForFunction(() => window.grelvin && window.grelvin.reading);
await measureCpu(page, 'CPU while the menu pulses');

// Key press to the canvas change that shows it: Down on the menu moves the box; a typed letter
// at a prompt is echoed.
async function keyToCanvas(key) {
  const delays = [];
  for (let i = 0; i < kKeyPresses; ++i) {
    await page.waitForFunction(() => window.grelvin.reading);
    await page.evaluate(() => {
      window.drawTimes = [];
      window.keyTimes = [];
    });
    await page.keyboard.press(key);
    await page.waitForFunction(() => window.drawTimes.length > 0);
    delays.push(await page.evaluate(() => window.drawTimes[0] - window.keyTimes[0]));
  }
  return delays;
}
const menuDelays = [];
for (const key of ['ArrowDown', 'ArrowUp']) {
  menuDelays.push(...await keyToCanvas(key));
}
rows.push(['key to canvas: Down/Up on the menu',
           `median ${median(menuDelays).toFixed(1)} ms, worst ${
             Math.max(...menuDelays).toFixed(1)} ms (${menuDelays.length} presses)`]);

// Space chooses the one-player game (the selection is back on item 1): its title screen waits
// for a key; then the round's prompt reads the typed letters.
await page.waitForFunction(() => window.grelvin.reading);
await page.keyboard.press(' ');
await page.waitForFunction(() => window.grelvin.reading);
await measureCpu(page, 'CPU while the title screen waits for a key');
await page.keyboard.press('x');
const typingDelays = await keyToCanvas('7');
rows.push(['key to canvas: a letter typed at a prompt',
           `median ${median(typingDelays).toFixed(1)} ms, worst ${
             Math.max(...typingDelays).toFixed(1)} ms (${typingDelays.length} presses)`]);

await browser.close();
site.server.close();

console.log('| figure | measured |');
console.log('|---|---|');
console.log(`| site: grelvin.js + grelvin.wasm | ${kib(gameRaw)}, ${kib(gameGzip)} gzipped |`);
console.log(`| site: recorder.js + recorder.wasm, fetched at the first Record | ${
  kib(recorderRaw)}, ${kib(recorderGzip)} gzipped |`);
console.log(`| site: every file but the puzzle lists | ${kib(siteRaw)}, ${kib(siteGzip)} gzipped |`);
for (const [label, value] of rows) {
  console.log(`| ${label} | ${value} |`);
}
