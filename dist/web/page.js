// The page around the game: starts it with the arguments the address asks for, keeps the canvas
// at the largest 4:3 size the window allows, takes recordings dropped onto it (or chosen) to
// watch, offers the kept games for download, and says in words how the game ended.
//
// Address: #watch=URL watches a recording of this site; ?play=THEME[:STAGE] starts a game at
// once and ?autoplay lets the computer play it; ?seed=N, ?frames=N, ?lang=ja|en, ?dump=PATH (the
// state at exit) and ?check (a watched recording checked without a window, at full speed) serve
// the tests.
'use strict';

(function () {
  var canvas = document.getElementById('canvas');
  var statusLine = document.getElementById('status');
  var home = '/home/web_user';
  var replayFolder = home + '/.local/share/pelmarix/replay/';
  // A dropped or chosen recording crosses the reload in this tab's session storage, once.
  var droppedKey = 'pelmarix-watch';
  // The desktop refuses larger files too (a recording of hours is far smaller).
  var maxRecordingBytes = 64 * 1024 * 1024;

  var report = { stderr: [], exitCode: null, started: false, titleShownAt: null };
  window.pelmarixPage = report;

  function say(text, isError) {
    statusLine.textContent = text;
    statusLine.classList.toggle('error', !!isError);
  }

  function fit() {
    var stage = document.getElementById('stage');
    var scale = Math.min(stage.clientWidth / 640, stage.clientHeight / 480);
    // Whole steps while they fill most of the window: every game pixel the same size.
    if (scale >= 1 && Math.floor(scale) / scale > 0.85) scale = Math.floor(scale);
    canvas.style.width = Math.floor(640 * scale) + 'px';
    canvas.style.height = Math.floor(480 * scale) + 'px';
  }
  window.addEventListener('resize', fit);
  fit();

  var query = new URLSearchParams(location.search);
  var args = ['--window'];
  // A recording checked as fast as the machine goes, with no window: the hashes only.
  if (query.has('check')) args.push('--headless');
  if (query.has('autoplay')) args.push('--autoplay');
  if (query.get('play')) args.push('--play', query.get('play'));
  if (query.get('seed')) args.push('--seed', query.get('seed'));
  if (query.get('frames')) args.push('--frames', query.get('frames'));
  if (query.get('dump')) args.push('--dump-state', query.get('dump'));

  function base64ToBytes(text) {
    var raw = atob(text);
    var bytes = new Uint8Array(raw.length);
    for (var i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }

  function bytesToBase64(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  }

  // Only a plain file name reaches the game's folder: no path from outside.
  function safeName(name) {
    var base = String(name).split(/[\\/]/).pop().replace(/[^A-Za-z0-9._-]/g, '_');
    if (!/\.rec$/i.test(base)) base += '.rec';
    return base.length > 100 ? base.slice(-100) : base;
  }

  // The recording to watch: from the address (#watch=URL, this site only) or from a drop.
  function recordingToWatch() {
    var dropped = sessionStorage.getItem(droppedKey);
    if (dropped !== null) {
      sessionStorage.removeItem(droppedKey);
      try {
        var entry = JSON.parse(dropped);
        return Promise.resolve({ name: safeName(entry.name), bytes: base64ToBytes(entry.data) });
      } catch (e) {
        return Promise.reject(new Error('the dropped file could not be kept for the page'));
      }
    }
    var match = /^#watch=(.+)$/.exec(location.hash);
    if (!match) return Promise.resolve(null);
    var url;
    try {
      url = new URL(decodeURIComponent(match[1]), location.href);
    } catch (e) {
      return Promise.reject(new Error('#watch= names no address'));
    }
    if (url.origin !== location.origin) {
      return Promise.reject(new Error('a recording is watched from this site only, not ' + url.origin));
    }
    return fetch(url.href, { credentials: 'same-origin' }).then(function (response) {
      if (!response.ok) throw new Error(url.pathname + ': ' + response.status + ' ' + response.statusText);
      return response.arrayBuffer();
    }).then(function (buffer) {
      if (buffer.byteLength > maxRecordingBytes) throw new Error(url.pathname + ' is too large for a recording');
      return { name: safeName(url.pathname), bytes: new Uint8Array(buffer) };
    });
  }

  function watchFile(file) {
    if (!file) return;
    if (file.size > maxRecordingBytes) {
      say(file.name + ' is too large for a recording', true);
      return;
    }
    file.arrayBuffer().then(function (buffer) {
      try {
        sessionStorage.setItem(droppedKey, JSON.stringify({
          name: file.name, data: bytesToBase64(new Uint8Array(buffer)) }));
      } catch (e) {
        say(file.name + ' is too large to hand to the game here', true);
        return;
      }
      // The game reads its command line once: a new start watches the file.
      location.hash = '';
      location.reload();
    });
  }

  document.getElementById('pick').addEventListener('change', function (e) {
    watchFile(e.target.files[0]);
  });
  document.addEventListener('dragover', function (e) {
    e.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', function () { document.body.classList.remove('dragging'); });
  document.addEventListener('drop', function (e) {
    e.preventDefault();
    document.body.classList.remove('dragging');
    if (e.dataTransfer && e.dataTransfer.files.length > 0) watchFile(e.dataTransfer.files[0]);
  });

  // The kept games of the replay folder, offered for download.
  document.getElementById('kept').addEventListener('click', function () {
    var list = document.getElementById('keptItems');
    list.textContent = '';
    var names = [];
    try {
      names = FS.readdir(replayFolder).filter(function (n) { return /\.rec$/.test(n); }).sort();
    } catch (e) {}
    if (names.length === 0) {
      var none = document.createElement('li');
      none.textContent = 'No game is kept yet.';
      list.appendChild(none);
    }
    names.forEach(function (name) {
      var item = document.createElement('li');
      var link = document.createElement('a');
      link.textContent = name;
      link.download = name;
      link.href = URL.createObjectURL(new Blob([FS.readFile(replayFolder + name)],
                                               { type: 'application/octet-stream' }));
      item.appendChild(link);
      list.appendChild(item);
    });
    document.getElementById('keptList').showModal();
  });

  document.getElementById('full').addEventListener('click', function () {
    document.getElementById('stage').requestFullscreen().then(fit, function () {});
  });
  document.addEventListener('fullscreenchange', fit);

  // The pointer is locked while the game holds it; Esc (the browser's) frees it, and the game
  // pauses as on losing the focus. A click gives it back.
  document.addEventListener('pointerlockchange', function () {
    if (!report.started || report.exitCode !== null) return;
    if (document.pointerLockElement !== canvas) {
      window.dispatchEvent(new FocusEvent('blur'));
      say('Paused: click the game to go on.');
    } else {
      say('Playing. Esc frees the mouse.');
    }
  });
  function takeBack() {
    if (!report.started || report.exitCode !== null || document.pointerLockElement === canvas) return;
    window.dispatchEvent(new FocusEvent('focus'));
    if (Module.pelmarixWantsPointerLock) {
      var asked = canvas.requestPointerLock();
      if (asked && asked.catch) asked.catch(function () {});
    }
  }
  canvas.addEventListener('mousedown', function () {
    canvas.focus();
    takeBack();
  });
  window.addEventListener('keydown', takeBack);

  // The desktop writes block.ini when the game ends; a page is left instead.
  function leaving() {
    if (report.started && report.exitCode === null && !watching && Module._pelmarix_page_hidden) {
      Module._pelmarix_page_hidden();
    }
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') leaving();
  });
  window.addEventListener('pagehide', leaving);
  report.leave = leaving;

  function ended(code) {
    report.exitCode = code;
    var messages = report.stderr.filter(function (l) { return /^pelmarix: /.test(l); })
      .map(function (l) { return l.slice('pelmarix: '.length); });
    var text;
    if (watching && code === 0) text = 'The recording played to its end; every frame matched.';
    else if (messages.length > 0) text = messages.join('\n');
    else text = code === 0 ? 'The game has ended.' : 'The game stopped (status ' + code + ').';
    say(text + '  Reload the page to play.', code !== 0);
    if (document.pointerLockElement) document.exitPointerLock();
  }

  // Where the browser refuses the pointer lock (a page in the background, a headless browser)
  // the game goes on with the pointer free.
  window.addEventListener('unhandledrejection', function (e) {
    if (e.reason && /pointer lock/i.test(String(e.reason.message))) e.preventDefault();
  });

  var watching = false;
  window.Module = {
    canvas: canvas,
    arguments: args,
    print: function (line) { console.log(line); },
    printErr: function (line) {
      report.stderr.push(line);
      console.warn(line);
    },
    onRuntimeInitialized: function () {
      report.started = true;
      say(watching ? 'Watching: Space pauses, Right held plays faster, Esc ends.'
                   : 'Click the game to play. Esc frees the mouse.');
      canvas.focus();
    },
    onExit: ended,
    onAbort: function (what) { say('The game stopped: ' + what, true); },
    setStatus: function (text) { if (text) say(text); }
  };
  if (query.get('lang')) Module.pelmarixLanguage = query.get('lang') === 'ja' ? 'ja_JP.UTF-8' : 'en_US.UTF-8';

  function start() {
    recordingToWatch().then(function (recording) {
      if (recording) {
        watching = true;
        report.watching = true;
        Module.pelmarixWatch = recording;
        args.push('--replay', '/watch/' + recording.name);
      }
      var script = document.createElement('script');
      script.src = 'pelmarix.js';
      document.body.appendChild(script);
    }, function (error) {
      say(error.message, true);
    });
  }

  // One game at a time, as on the desktop: two tabs writing their copies of the player's files
  // back to IndexedDB would each remove what the other saved. The lock lasts as long as the page.
  if (navigator.locks && navigator.locks.request) {
    navigator.locks.request('pelmarix', { ifAvailable: true }, function (lock) {
      if (!lock) {
        say('Pelmarix is already running in another tab or window of this browser.', true);
        report.refused = true;
        return undefined;
      }
      start();
      return new Promise(function () {});
    });
  } else {
    start();  // outside a secure context (plain http from another host) the browser has no locks
  }
})();
