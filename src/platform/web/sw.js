// Keeps the whole site for offline play. The build writes the cache's name, made from the
// contents of the site's files, and the list of files: a new build installs beside the old one,
// takes over at once, and deletes the old cache.
'use strict';

const kCacheName = '@GRELVIN_CACHE_NAME@';
const kSiteFiles = [
  @GRELVIN_SITE_FILES@
];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCacheName)
                      .then((cache) => cache.addAll(kSiteFiles.map((file) => new Request(
                                file, {cache: 'reload'}))))
                      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
                      .then((names) => Promise.all(names
                          .filter((name) => name.startsWith('grelvin-') && name !== kCacheName)
                          .map((name) => caches.delete(name))))
                      .then(() => self.clients.claim()));
});

// The site's own files from the cache (the address's query, as in ?puzzles=general, does not
// matter); anything else from the network as usual.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) {
    return;
  }
  event.respondWith(caches.open(kCacheName)
                        .then((cache) => cache.match(request, {ignoreSearch: true}))
                        .then((cached) => cached || fetch(request)));
});
