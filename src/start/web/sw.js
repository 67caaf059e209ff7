// Keeps the page working offline: every file of the page is cached at the first visit and
// served from the cache from then on. A new build has a new version, whose cache replaces
// the old one.
const VERSION = '@VERSION@';
const FILES = [@FILES@];
const CACHE = `zorbix-${VERSION}-${self.registration.scope}`;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys
      .filter((key) => key.startsWith('zorbix-') && key.endsWith(self.registration.scope) && key !== CACHE)
      .map((key) => caches.delete(key))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(event.request)));
});
