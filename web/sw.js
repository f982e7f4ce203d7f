// SPDX-License-Identifier: Zlib
// The service worker of the browser version: it lets the game start without a network
// once it has been loaded whole, and spares a later visit the files it already has.
//
// Two kinds of file. The game's own (the .wasm, the .js and the asset packages) are asked
// for under a hash of their content ("rest.data?v=..."), from the list files.json; the
// page's loader checks each one's size and hash and keeps it in the cache "pellwig-files",
// and here any request for such a name is answered from there when it can be. The page
// itself, that list, the web app manifest, the icons, the loading view's picture and the
// keep-awake video have plain
// names: each is fetched from the network first, so that a new version shows at once, and
// the copy kept in "pellwig-page" serves when the network fails or is too slow.
'use strict';

const FILES = 'pellwig-files';
const PAGE = 'pellwig-page';
// What the page needs besides the game's files, kept when the worker is installed (the
// page registers it once everything is in, so the first visit's copies are fresh).
const SHELL = ['index.html', 'files.json', 'manifest.webmanifest',
               'app/icon-192.png', 'app/icon-512.png', 'app/icon-maskable-512.png',
               'app/apple-touch-icon.png', 'app/awake.mp4', 'app/awake.webm'];
// The loading view's picture at each density: the page keeps the one it shows.
const CARDS = ['app/card.png', 'app/card@2x.png', 'app/card@3x.png'];
// How long the network may take over a plain file before a kept copy answers instead.
const PATIENCE_MS = 5000;

const here = new URL('./', self.location.href);
const shellKey = url => {
  const path = url.pathname.slice(here.pathname.length);
  return path === '' ? 'index.html' : path;
};

self.addEventListener('install', event => {
  event.waitUntil(caches.open(PAGE)
    .then(cache => cache.addAll(SHELL.map(name => new Request(name, {cache: 'no-cache'}))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
    .then(names => Promise.all(names.filter(n => n !== FILES && n !== PAGE).map(n => caches.delete(n)))));
});

// From the network (revalidating what the browser holds), keeping a good reply; the kept
// copy when the network fails, or when it has not answered within PATIENCE_MS.
async function networkFirst(request, key) {
  const cache = await caches.open(PAGE);
  const network = fetch(request.url, {cache: 'no-cache', credentials: 'same-origin'}).then(reply => {
    if (reply.ok) cache.put(key, reply.clone()).catch(() => {});
    return reply;
  });
  const kept = await cache.match(key);
  if (!kept) return network;
  let timer = 0;
  const late = new Promise(resolve => { timer = setTimeout(() => resolve(kept), PATIENCE_MS); });
  try {
    return await Promise.race([network.then(r => (r.ok ? r : kept), () => kept), late]);
  } finally {
    clearTimeout(timer);
  }
}

self.addEventListener('fetch', event => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== here.origin || !url.pathname.startsWith(here.pathname)) return;
  if (url.searchParams.has('v')) {
    event.respondWith(caches.open(FILES).then(c => c.match(request)).then(kept => kept || fetch(request)));
    return;
  }
  const key = request.mode === 'navigate' ? 'index.html' : shellKey(url);
  if (request.mode === 'navigate' || SHELL.includes(key) || CARDS.includes(key)) event.respondWith(networkFirst(request, key));
});
