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

// A file named by its content's hash ("velmora.0123456789ab.wasm") is checked against that hash before
// it is answered from the cache: a damaged copy is dropped and fetched again from the network.
async function intact(response, name) {
  const m = /\.([0-9a-f]{12})\.[a-z]+$/.exec(name);
  if (!m) return true;
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", await response.clone().arrayBuffer()));
  const hex = Array.from(digest.slice(0, 6), (b) => b.toString(16).padStart(2, "0")).join("");
  return hex === m[1];
}

async function answer(request) {
  const url = new URL(request.url);
  const name = url.pathname.split("/").pop() || "./";
  const navigate = request.mode === "navigate";
  // The page itself is one entry whatever query it was opened with.
  const key = navigate ? new URL("index.html", self.registration.scope).href : request;
  const cache = await caches.open(CACHE);
  const hit = await cache.match(key, { ignoreSearch: navigate });
  if (hit && hit.ok && (await intact(hit, name))) return hit;
  if (hit) await cache.delete(key, { ignoreSearch: navigate });
  const response = await fetch(request);
  if (response.ok && (navigate || FILES.includes(name)) && (await intact(response, name))) {
    await cache.put(key, response.clone());
  }
  return response;
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  if (new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(answer(request));
});
