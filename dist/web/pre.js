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

// The frame loop sleeps (ASYNCIFY), so main returns long after emscripten's own call of it, and
// emscripten would end the program with status 0 whatever main returned: the status a refused or
// differing recording gives would be lost. Its return value becomes the exit status here.
Module.preRun.push(function () {
  // Asyncify knows the exports by their (minified) names: main's is the one _main calls.
  var called = /\["asm"\]\["([^"]+)"\]/.exec(String(Module['_main']));
  var mainNames = ['main', '__main_argc_argv'].concat(called ? [called[1]] : []);
  var rewind = Asyncify.doRewind;
  Asyncify.doRewind = function (ptr) {
    var name = Asyncify.callStackIdToName[HEAP32[(ptr + 8) >> 2]];
    var result = rewind(ptr);
    if (!Asyncify.currData && mainNames.indexOf(name) >= 0) EXITSTATUS = result;
    return result;
  };
});

// The game calls this after each save and removal (base/system.h, SyncFolder and RemoveFile).
// IDBFS writes everything that changed in one IndexedDB transaction, so a tab closed during a
// write-back keeps the previous state of every file; saves made meanwhile go in the next one.
// A write-back fails when the game renames a file while it runs (IndexedDB answers later than
// the game goes on): it is tried again, and said once only when it keeps failing.
(function () {
  var running = false;
  var again = false;
  var failures = 0;
  function writeBack() {
    running = true;
    again = false;
    FS.syncfs(false, function (error) {
      running = false;
      if (error) {
        failures += 1;
        if (failures <= 5) {
          again = false;
          running = true;
          setTimeout(writeBack, 20 * failures);
          return;
        }
        Module.printErr('pelmarix: the saved files cannot be kept: ' + error);
      }
      failures = 0;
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

// The frame wait sleeps in steps of 1 ms (SDL_Delay, emscripten_sleep); a browser's timers wake
// nested sleeps 4 ms late at best, which made frames late and uneven. A short sleep wakes at the
// display's next frame instead, so each game frame is drawn in step with the screen. Woken by
// one and still short of its interval (the clock counts whole milliseconds), the game waits on
// a timer, not a whole display frame more. A hidden page has no display frames: it sleeps on
// its timers (which the browser slows) as before.
var pelmarixDisplayWake = -1000;
_emscripten_sleep = function (ms) {
  Asyncify.handleSleep(function (wakeUp) {
    if (ms <= 4 && typeof requestAnimationFrame === 'function' && !document.hidden &&
        performance.now() - pelmarixDisplayWake > 8) {
      runtimeKeepalivePush();
      requestAnimationFrame(function () {
        runtimeKeepalivePop();
        pelmarixDisplayWake = performance.now();
        callUserCallback(wakeUp);
      });
    } else {
      safeSetTimeout(wakeUp, ms);
    }
  });
};

// The pointer lock the game holds (SDL's relative mouse): SDL asks for it once, and the browser
// grants it only inside a click or a key press, and ends it at Esc. The page asks again at the
// player's next click or key for as long as the game wants it (page.js).
Module.pelmarixWantsPointerLock = false;
var pelmarixRequestPointerLock = _emscripten_request_pointerlock;
_emscripten_request_pointerlock = function (target, deferUntilInEventHandler) {
  Module.pelmarixWantsPointerLock = true;
  return pelmarixRequestPointerLock(target, deferUntilInEventHandler);
};
var pelmarixExitPointerLock = _emscripten_exit_pointerlock;
_emscripten_exit_pointerlock = function () {
  Module.pelmarixWantsPointerLock = false;
  return pelmarixExitPointerLock();
};
