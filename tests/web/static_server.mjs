// A plain static file server for the site, on 127.0.0.1 only: no special headers, as any static
// web host would serve it. Used by `make serve` and by the browser test.
//
// Usage: node static_server.mjs SITE_FOLDER [PORT]   (PORT 0 or none: any free port)

import {createServer} from 'node:http';
import {readFile, stat} from 'node:fs/promises';
import {extname, join, normalize, resolve, sep} from 'node:path';
import {pathToFileURL} from 'node:url';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.txt': 'text/plain; charset=utf-8',
};
// The site's files are small; anything larger is not served.
const kLargestFileBytes = 16 * 1024 * 1024;
const kLongestPath = 1024;

// Starts serving `siteFolder`; resolves to {server, url} once it listens. `served(path, body)`,
// if given, hears each file sent whole.
export function serveSite(siteFolder, port = 0, {served = null} = {}) {
  const root = resolve(siteFolder);
  const server = createServer(async (request, response) => {
    const send = (status, body, type = 'text/plain; charset=utf-8') => {
      response.writeHead(status, {'Content-Type': type, 'Cache-Control': 'no-cache'});
      response.end(body);
    };
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      send(405, 'Only GET and HEAD\n');
      return;
    }
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    } catch {
      send(400, 'Bad address\n');
      return;
    }
    if (path.length > kLongestPath || path.includes('\0')) {
      send(400, 'Bad address\n');
      return;
    }
    if (path.endsWith('/')) {
      path += 'index.html';
    }
    const file = normalize(join(root, path));
    if (file !== root && !file.startsWith(root + sep)) {
      send(404, 'Not found\n');
      return;
    }
    try {
      const info = await stat(file);
      if (!info.isFile() || info.size > kLargestFileBytes) {
        send(404, 'Not found\n');
        return;
      }
      const body = await readFile(file);
      const type = kTypes[extname(file)] || 'application/octet-stream';
      response.writeHead(200, {'Content-Type': type, 'Content-Length': body.length,
                               'Cache-Control': 'no-cache'});
      response.end(request.method === 'HEAD' ? undefined : body);
      if (served && request.method === 'GET') {
        served(path, body);
      }
    } catch {
      send(404, 'Not found\n');
    }
  });
  return new Promise((resolvePromise, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      const address = server.address();
      resolvePromise({server, url: `http://127.0.0.1:${address.port}/`});
    });
  });
}

if (import.meta.url === pathToFileURL(process.argv[1] || '').href) {
  const [siteFolder, portText = '8000'] = process.argv.slice(2);
  const port = Number(portText);
  if (!siteFolder || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error('usage: node static_server.mjs SITE_FOLDER [PORT]');
    process.exit(2);
  }
  try {
    await stat(join(siteFolder, 'index.html'));
  } catch {
    console.error(`static_server: no index.html in '${siteFolder}': run 'make web' first`);
    process.exit(2);
  }
  serveSite(siteFolder, port).then(({url}) => {
    console.log(`Grel Vin is served at ${url} (Ctrl+C stops the server)`);
  }, (error) => {
    console.error(`static_server: cannot listen on 127.0.0.1:${port}: ${error.message}`);
    process.exit(1);
  });
}
