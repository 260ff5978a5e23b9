// The site's service worker: keeps every file of one build in a cache named after that build's
// contents and answers from it first, so the game starts and plays with the network gone. The
// language packs join that cache only as a page uses them: each player keeps their own language.
// The build writes the three values below (cmake/web_worker.cmake).
"use strict";
const build = "@TERVIK_BUILD@";
const files = @TERVIK_FILES@;
const packs = new Map(@TERVIK_PACKS@);
const cacheName = "tervik-" + build;

// Each file's SHA-256 is checked, so a build on the server replaced half-way through the copy
// fails this install (the next visit tries again) instead of mixing two builds in one cache.
async function fetchChecked(name, sha256) {
  // "no-cache" has the server confirm what the HTTP cache holds, which may be an older build's
  // file, while a file the page has just loaded costs no second download.
  const response = await fetch(new Request(name, { cache: "no-cache" }));
  if (!response.ok) throw new Error(`${name}: ${response.status}`);
  const digest = await crypto.subtle.digest("SHA-256", await response.clone().arrayBuffer());
  const hex = Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, "0")).join("");
  if (hex !== sha256) throw new Error(`${name} is not this build's`);
  return response;
}

self.addEventListener("install", (event) => {
  // All or nothing: a build whose files did not all arrive never takes over.
  event.waitUntil((async () => {
    const responses = await Promise.all(files.map(([name, sha256]) => fetchChecked(name, sha256)));
    const cache = await caches.open(cacheName);
    await Promise.all(files.map(([name], i) => cache.put(name, responses[i])));
  })());
});

// A language pack of this build, fetched and checked and kept in its cache; null for any other
// name. The pack's name carries its contents' hash, so a kept one never goes stale.
async function keepPack(name) {
  if (!packs.has(name)) return null;
  const cache = await caches.open(cacheName);
  const kept = await cache.match(name);
  if (kept) return kept;
  const response = await fetchChecked(name, packs.get(name));
  await cache.put(name, response.clone());
  return response;
}

// The first install takes the open pages at once; a later build waits until the page asks it
// to, which the page does only while nobody plays.
self.addEventListener("message", (event) => {
  if (event.data === "take-over") self.skipWaiting();
  // The page's language, loaded before this worker was there: kept for the next visit offline.
  if (typeof event.data?.keep === "string") event.waitUntil(keepPack(event.data.keep).catch(() => {}));
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith("tervik-") && name !== cacheName) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== location.origin) return;
  event.respondWith((async () => {
    // Only this build's cache: a file of another build must never join this one's files.
    const cache = await caches.open(cacheName);
    const navigate = request.mode === "navigate";
    const hit = await cache.match(request, { ignoreVary: true, ignoreSearch: navigate }) ??
                (navigate ? await cache.match("./", { ignoreVary: true }) : undefined);
    if (hit) return hit;
    const name = new URL(request.url).pathname.split("/").pop();
    if (!navigate && packs.has(name)) {
      try {
        return await keepPack(name);
      } catch {
        // A pack that does not check out is the network's answer, not this cache's.
      }
    }
    return fetch(request);
  })());
});
