// Keeps the build in the browser's cache so the game starts without a network. The cache is
// named after the build (web.sh writes its fingerprint below), so a new build replaces the
// old one whole, never a mix of the two.
'use strict';
const BUILD = '@BUILD@';
const CACHE = 'railstrike-' + BUILD;
const FILES = ['./', 'index.html', 'page.js', 'railstrike.js', 'railstrike.wasm',
               'railstrike.data', 'manifest.webmanifest', 'icons/icon-192.png',
               'icons/icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The page's own files from the cache (the address's parameters do not make another page);
// anything else from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE)
    .then((c) => c.match(request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(request)));
});
