// The page offline: every file is fetched from the network when it can be and kept, and the kept
// copy serves when the network cannot.
var kCache = 'rps-arena';
self.addEventListener('install', function () { self.skipWaiting(); });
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
