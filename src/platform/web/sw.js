// Keeps the site for offline play, one build at a time. The build writes the cache's name, made
// from the contents of the site's files, and the list of its files with the SHA-256 of each: a
// file goes into the cache only when its contents are this build's, so that a site caught half
// uploaded never mixes two builds. An install that meets another build's file fails and the old
// cache stays in use; the browser tries the new build again at a later visit.
//
// The files the page loads are taken from the browser's HTTP cache when they are there (the
// first visit has just fetched them); the files fetched only when asked for (the recorder, the
// puzzle lists) are kept the first time they are fetched.
'use strict';

const kCacheName = '@GRELVIN_CACHE_NAME@';
const kSiteFiles = {
  @GRELVIN_SITE_FILES@
};

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, (byte) => byte.toString(16).padStart(2, '0')).join('');
}

// Whether `response` holds this build's `file`.
async function isThisBuilds(file, response) {
  return response.ok && await sha256(await response.clone().arrayBuffer()) ===
                            kSiteFiles[file].sha256;
}

// This build's `file`: from the HTTP cache if it holds this build's, else from the network.
async function fetchThisBuilds(file) {
  for (const mode of ['force-cache', 'reload']) {
    const response = await fetch(new Request(file, {cache: mode}));
    if (await isThisBuilds(file, response)) {
      return response;
    }
  }
  throw new Error(`the site's ${file} is not the one of this build`);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(kCacheName);
    try {
      const files = Object.keys(kSiteFiles).filter((file) => kSiteFiles[file].atInstall);
      const responses = await Promise.all(files.map(fetchThisBuilds));
      await Promise.all(files.map((file, index) => cache.put(file, responses[index])));
    } catch (error) {
      await caches.delete(kCacheName);
      throw error;
    }
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
                      .then((names) => Promise.all(names
                          .filter((name) => name.startsWith('grelvin-') && name !== kCacheName)
                          .map((name) => caches.delete(name))))
                      .then(() => self.clients.claim()));
});

// The site's file a request asks for ('./' for the page itself), or null.
function siteFileOf(url) {
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) {
    return null;
  }
  const path = url.pathname.slice(scope.pathname.length);
  const file = path === '' || path === 'index.html' ? './' : path;
  return Object.hasOwn(kSiteFiles, file) ? file : null;
}

// The site's own files from the cache (the address's query, as in ?puzzles=general, does not
// matter); one not kept yet from the network, kept when it is this build's; anything else from
// the network as usual.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  const file = request.method === 'GET' ? siteFileOf(new URL(request.url)) : null;
  if (file === null) {
    return;
  }
  event.respondWith((async () => {
    const cache = await caches.open(kCacheName);
    const cached = await cache.match(file);
    if (cached) {
      return cached;
    }
    const response = await fetch(request);
    if (await isThisBuilds(file, response)) {
      await cache.put(file, response.clone());
    }
    return response;
  })());
});
