// The browser tests' command line: --site SITE, --grelvin GRELVIN (the headless program, for the
// tests that compare with it) and --chromium PATH. A missing one ends the test with its usage.
// And the browser they drive.

import {basename} from 'node:path';
import {fileURLToPath} from 'node:url';
import {parseArgs} from 'node:util';
import {chromium} from 'playwright-core';

export function testOptions(scriptUrl, {comparesWithHeadless = true} = {}) {
  const {values: options} = parseArgs({
    options: {
      site: {type: 'string'},
      grelvin: {type: 'string'},
      chromium: {type: 'string', default: '/usr/bin/chromium'},
    },
  });
  if (!options.site || (comparesWithHeadless && !options.grelvin)) {
    const grelvin = comparesWithHeadless ? ' --grelvin GRELVIN' : '';
    console.error(`usage: node ${basename(fileURLToPath(scriptUrl))} --site SITE${grelvin} ` +
                  '[--chromium PATH]');
    process.exit(2);
  }
  return options;
}

// Debian's Chromium, headless, without the background connections that this machine's closed
// network refuses.
export function launchChromium(options) {
  return chromium.launch({
    executablePath: options.chromium,
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
}
