// The page offline: its files are kept when it is first opened, and afterwards every file is
// fetched from the network when it can be (and kept again), the kept copy serving when it cannot.
var kCache = 'rps-arena';
var kFiles = ['./', 'index.html', 'page.js', 'page.css', 'sizes.json', 'rps-arena.js',
              'rps-arena.wasm', 'rps-arena.data'];
self.addEventListener('install', function (e) {
  e.waitUntil(caches.open(kCache).then(function (cache) { return cache.addAll(kFiles); })
    .then(function () { return self.skipWaiting(); }));
});
self.addEventListener('activate', function (e) { e.waitUntil(self.clients.claim()); });
self.addEventListener('fetch', function (e) {
  if (e.request.method !== 'GET' || new URL(e.request.url).origin !== location.origin) return;
  e.respondWith(fetch(e.request).then(function (response) {
    if (response.ok) {
      var copy = response.clone();
      caches.open(kCache).then(function (cache) { cache.put(e.request, copy); });
    }
    return response;
  }).catch(function () {
    return caches.match(e.request, { ignoreSearch: true }).then(function (kept) {
      return kept || Response.error();
    });
  }));
});
