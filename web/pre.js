// Runs inside the game's program before it starts. It keeps the player's folder (preferences,
// the user collection) in the browser's persistent storage, points the game at the page's fonts,
// and brings files picked in the page's file input or dropped on the page into the program's
// files, for the game to take from its queues.
var rpsWeb = (Module.rpsWeb = Module.rpsWeb || {});
rpsWeb.picked = [];
rpsWeb.dropped = [];

(function () {
  var home = '/home/web_user';
  var syncing = false, again = false, kept = false;

  // Copies the program's folder to the storage. IndexedDB takes each copy in one transaction, and
  // files are only ever replaced whole inside the program, so the storage holds the old save or
  // the new one, never half of one.
  rpsWeb.syncStorage = function () {
    if (!kept) return;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) console.warn('storage: the settings could not be kept: ' + error);
      if (again) {
        again = false;
        rpsWeb.syncStorage();
      }
    });
  };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    ENV.RPS_FONT_DIR = '/fonts';
    var missing = function (why) {
      if (rpsWeb.storageMissing) rpsWeb.storageMissing(why);
      console.warn('storage: ' + why + ': settings and pictures last only while the page is open');
    };
    if (typeof indexedDB === 'undefined' || !indexedDB) {
      missing('this browser gives the page no storage');
      return;
    }
    FS.mount(IDBFS, {}, home);
    addRunDependency('rps-storage');
    FS.syncfs(true, function (error) {
      if (error) missing('the storage cannot be read (' + error + ')');
      else kept = true;
      removeRunDependency('rps-storage');
    });
    // A change reaches the storage within a second, and when the page is hidden or left.
    setInterval(rpsWeb.syncStorage, 1000);
    addEventListener('pagehide', rpsWeb.syncStorage);
    document.addEventListener('visibilitychange', rpsWeb.syncStorage);
  });

  // Files of the page live outside the kept folder, each in a folder of its own, under its name.
  var count = 0;
  var kMaxBytes = 64 * 1024 * 1024;  // the game refuses larger files unread; so does the page
  function intoFiles(file) {
    if (file.size > kMaxBytes) {
      var why = file.name + ' is over 64 MB: not read';
      console.warn('files: ' + why);
      if (rpsWeb.say) rpsWeb.say(why);
      return Promise.reject(new Error(why));
    }
    return file.arrayBuffer().then(function (bytes) {
      var folder = '/tmp/page-files/' + ++count;
      FS.mkdirTree(folder);
      var path = folder + '/' + file.name.replace(/\//g, '_');
      FS.writeFile(path, new Uint8Array(bytes));
      return path;
    });
  }

  rpsWeb.pickFile = function (accept) {
    var input = document.createElement('input');
    input.type = 'file';
    input.accept = accept;
    input.hidden = true;
    document.body.appendChild(input);  // some browsers open the chooser only of a page's input
    var answered = false;
    function answer(path) {
      if (answered) return;
      answered = true;
      input.remove();
      rpsWeb.picked.push(path);
    }
    input.addEventListener('change', function () {
      if (!input.files.length) return answer('');
      intoFiles(input.files[0]).then(answer, function () { answer(''); });
    });
    input.addEventListener('cancel', function () { answer(''); });
    input.click();
  };

  addEventListener('dragover', function (e) { e.preventDefault(); });
  addEventListener('drop', function (e) {
    e.preventDefault();
    var files = e.dataTransfer ? e.dataTransfer.files : [];
    for (var k = 0; k < files.length; ++k)
      intoFiles(files[k]).then(function (path) { rpsWeb.dropped.push(path); }, function () {});
  });
})();
