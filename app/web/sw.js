// The page's service worker: it keeps every file the page loads in a cache named after the
// build, so the game starts and plays with no network. The page itself is asked of the network
// first, so a new build is seen on the next visit; that build's worker then fills its own cache
// and drops the old one.
"use strict";

const BUILD = "@BUILD@";
const CACHE = "ashgrove-" + BUILD;
const FILES = @FILES@;

self.addEventListener("install", (event) => {
  // Past the browser's own cache: what goes in must be this build's files.
  const requests = FILES.map((file) => new Request(file, { cache: "reload" }));
  event.waitUntil(
    caches.open(CACHE).then((cache) => cache.addAll(requests)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names
        .filter((name) => name.startsWith("ashgrove-") && name !== CACHE)
        .map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === "navigate") {
    event.respondWith(
      fetch(request).catch(() => caches.open(CACHE).then((cache) => cache.match("index.html")))
        .then((response) => response || Response.error()));
    return;
  }
  event.respondWith(
    caches.open(CACHE).then((cache) => cache.match(request))
      .then((cached) => cached || fetch(request)));
});
