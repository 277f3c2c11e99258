// The offline copy of the game: every file of this version is kept at install, answered from the
// cache first, and fetched from the network when the cache lacks it (or lost it). Old versions are
// dropped once this one is active.
"use strict";
const VERSION = "@VERSION@";
const CACHE = "velmora-" + VERSION;
const FILES = [
  @FILES@
];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith("velmora-") && n !== CACHE)
        .map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  // The page itself is one entry whatever query it was opened with.
  const key = request.mode === "navigate" ? new URL("index.html", self.registration.scope).href : request;
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(key, { ignoreSearch: request.mode === "navigate" }).then((hit) => {
        if (hit && hit.ok) return hit;
        return fetch(request).then((response) => {
          if (response.ok && FILES.includes(url.pathname.split("/").pop() || "./")) {
            cache.put(key, response.clone());
          }
          return response;
        });
      })));
});
