// The page around the game: the loading bar while the program and its fonts arrive, the messages
// where the browser lacks what the game needs, the command line from the address's query
// (?--seed=7&--count=300), and the offline copy.
(function () {
  var cover = document.getElementById('cover');
  var fill = document.getElementById('fill');
  var status = document.getElementById('status');
  var message = document.getElementById('message');
  var canvas = document.getElementById('canvas');

  function say(text, fatal) {
    message.textContent = text;
    message.className = fatal ? 'fatal' : '';
    message.hidden = false;
    if (!fatal) setTimeout(function () { message.hidden = true; }, 8000);
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    cover.hidden = true;
    say('This browser cannot run WebAssembly, which the game is made of. ' +
        'Please open the page in a current browser.', true);
    return;
  }

  // "?--seed=7&--headless" as the arguments --seed 7 --headless.
  var args = [];
  new URLSearchParams(location.search).forEach(function (value, key) {
    args.push(key);
    if (value !== '') args.push(value);
  });

  // The program and its data are fetched here, so that the bar can show their progress.
  var files = ['rps-arena.wasm', 'rps-arena.data'];
  var total = 0, received = {};
  function progress() {
    var got = 0;
    for (var k in received) got += received[k];
    fill.style.width = (total ? Math.min(100, (100 * got) / total) : 0) + '%';
  }
  function fetchWithProgress(name) {
    return fetch(name).then(function (response) {
      if (!response.ok) throw new Error(name + ': ' + response.status);
      var reader = response.body.getReader(), chunks = [], length = 0;
      function pump() {
        return reader.read().then(function (step) {
          if (step.done) {
            var bytes = new Uint8Array(length), at = 0;
            chunks.forEach(function (c) { bytes.set(c, at); at += c.length; });
            return bytes.buffer;
          }
          chunks.push(step.value);
          length += step.value.length;
          received[name] = length;
          progress();
          return pump();
        });
      }
      return pump();
    });
  }

  var sizes = fetch('sizes.json').then(function (r) { return r.ok ? r.json() : {}; }, function () { return {}; });
  sizes.then(function (s) {
    files.forEach(function (f) { total += s[f] || 0; });
    return Promise.all(files.map(fetchWithProgress));
  }).then(function (buffers) {
    status.textContent = 'Starting…';
    window.Module = {
      canvas: canvas,
      arguments: args,
      wasmBinary: buffers[0],
      getPreloadedPackage: function () { return buffers[1]; },
      rpsWeb: {
        say: say,
        ended: function () {
          say('The game has ended. Reloading the page starts it again.', true);
        },
        storageMissing: function (why) {
          say('Your settings and pictures cannot be kept: ' + why + '. The game plays, and forgets them when the page closes.');
        },
      },
      print: function (text) { console.log(text); },
      printErr: function (text) { console.warn(text); },
      postRun: [function () {
        cover.className = 'gone';
        canvas.focus();
        // The program ended without playing on (a headless run, --version, a mistake in the
        // options of the address): what it printed is in the console.
        if (!document.body.dataset.playing) {
          cover.hidden = true;
          say('The game ended without playing: what it printed (the run, or what was wrong with ' +
              'the options in the address) is in the browser\'s console.', true);
        }
      }],
      onAbort: function (what) {
        cover.hidden = true;
        say('The game stopped: ' + what + '. Reloading the page starts it again.', true);
      },
    };
    var script = document.createElement('script');
    script.src = 'rps-arena.js';
    document.body.appendChild(script);
  }).catch(function (error) {
    cover.hidden = true;
    say('The game could not be loaded (' + error.message + '). Reloading the page tries again.', true);
  });

  // Once loaded, the page plays offline too.
  if ('serviceWorker' in navigator && location.protocol !== 'file:')
    navigator.serviceWorker.register('sw.js').catch(function () {});
})();
