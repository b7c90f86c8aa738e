// Runs inside pelmarix.js before the game starts (emscripten's --pre-js): the player's files in
// IndexedDB, the recording to watch, the language. page.js sets the Module fields read here.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var home = '/home/web_user';
  ENV.HOME = home;
  if (Module.pelmarixLanguage) ENV.LANG = Module.pelmarixLanguage;
  // The home folder lives in IndexedDB: read it back before the game looks for its settings.
  FS.mkdirTree(home);
  FS.mount(IDBFS, {}, home);
  addRunDependency('pelmarix-files');
  FS.syncfs(true, function (error) {
    if (error) Module.printErr('pelmarix: the saved files cannot be read: ' + error);
    removeRunDependency('pelmarix-files');
  });
  // A recording to watch, fetched or dropped by the page, is a file of this run only.
  if (Module.pelmarixWatch) {
    FS.mkdirTree('/watch');
    FS.writeFile('/watch/' + Module.pelmarixWatch.name, Module.pelmarixWatch.bytes);
  }
});

// The game calls this after each save and removal (base/system.h, SyncFolder and RemoveFile).
// IDBFS writes everything that changed in one IndexedDB transaction, so a tab closed during a
// write-back keeps the previous state of every file; saves made meanwhile go in the next one.
(function () {
  var running = false;
  var again = false;
  function writeBack() {
    running = true;
    again = false;
    FS.syncfs(false, function (error) {
      if (error) Module.printErr('pelmarix: the saved files cannot be kept: ' + error);
      running = false;
      if (again) writeBack();
      else if (Module.pelmarixPersisted) Module.pelmarixPersisted();
    });
  }
  Module.pelmarixPersist = function () {
    if (running) again = true;
    else writeBack();
  };
  Module.pelmarixPersistPending = function () { return running || again; };
})();
