// The page's driver: loads the runner (brixel-run.js and .wasm) and the game
// with a loading bar, keeps the player's files (saved games, INI files,
// highscores, settings) in the browser's IndexedDB so that they survive a
// reload, and starts the game.
//
// The page drives the runner's frames: it calls the frame function
// (brixel_frame) from its animation frames, or from a timer where the game's
// speed asks for more frames than the display shows, and after each frame
// asks the runner how long to wait before the next (brixel_web_frame_delay).
// Only a wait inside game code (a message box, sleep, keyboard_wait, a loop
// of io_handle) cannot return to the page: it suspends the frame's stack and
// hands the page control until the wait is over. The runner's imports marked
// `brixelSuspending` return promises and are wrapped in
// WebAssembly.Suspending, and the runner's entries are called through
// WebAssembly.promising (JavaScript Promise Integration). A browser without
// it is told so plainly.
//
// BRIXEL_PAGE (written into index.html by brixel-pack --web) names the game
// file and its title. BRIXEL_RUN, when a test driver sets it before the page
// loads (tools/web/brixel-web-run), gives functions that take the game's
// output and its exit status, and may give the command line and files to
// put in place first (then the page's own game is not loaded).
(function() {
  'use strict';
  var page = window.BRIXEL_PAGE || {};
  var run = window.BRIXEL_RUN || null;
  var driven = run && run.args;  // the command line and files are the test driver's
  var home = '/home/web_user';
  var cover = document.getElementById('cover');
  var message = document.getElementById('message');
  var fill = document.getElementById('fill');

  function show(text) {
    if (cover) cover.style.display = 'flex';
    if (message) message.textContent = text;
  }
  function progress(fraction) {
    if (fill) fill.style.width = Math.round(Math.max(0, Math.min(1, fraction)) * 100) + '%';
  }
  function finish(status) {
    if (run && run.done) run.done(status);
  }
  function fail(text) {
    // A test driver hears it as the runner's standard error.
    if (run && run.stderr) run.stderr(text);
    else console.error(text);
    show(text);
    if (fill) fill.parentNode.style.display = 'none';
    finish(1);
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.Suspending !== 'function' ||
      typeof WebAssembly.promising !== 'function') {
    fail('This browser cannot play the game: it lacks WebAssembly JavaScript Promise Integration, ' +
         'which Chrome and Edge have from version 137 on.');
    return;
  }

  // The bytes of `url`, telling `onProgress` how far it got.
  function fetchBytes(url, onProgress) {
    return fetch(url).then(function(response) {
      if (!response.ok) throw new Error(url + ': ' + response.status + ' ' + response.statusText);
      var total = +response.headers.get('Content-Length') || 0;
      if (!response.body || !total) return response.arrayBuffer().then(function(b) { return new Uint8Array(b); });
      var reader = response.body.getReader(), chunks = [], got = 0;
      function next() {
        return reader.read().then(function(part) {
          if (part.done) {
            var all = new Uint8Array(got), at = 0;
            chunks.forEach(function(c) { all.set(c, at); at += c.length; });
            return all;
          }
          chunks.push(part.value);
          got += part.value.length;
          onProgress(got / total);
          return next();
        });
      }
      return next();
    });
  }

  function loadScript(src) {
    return new Promise(function(resolve, reject) {
      var script = document.createElement('script');
      script.src = src;
      script.onload = resolve;
      script.onerror = function() { reject(new Error('cannot load ' + src)); };
      document.body.appendChild(script);
    });
  }

  // The command line, each argument ended by a zero byte, in the runner's memory.
  function packArguments(module, args) {
    var size = 1;
    args.forEach(function(a) { size += module.lengthBytesUTF8(a) + 1; });
    var memory = module._malloc(size), at = memory;
    args.forEach(function(a) {
      module.stringToUTF8(a, at, size - (at - memory));
      at += module.lengthBytesUTF8(a) + 1;
    });
    return memory;
  }

  // The page's sound output. Browsers let a page sound only after the player
  // has clicked or pressed a key on it: then the page asks for a click
  // before the game starts (a test driver's browser allows sound at once).
  function soundAllowed() {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return Promise.resolve();
    try {
      window.brixelAudio = new Context({sampleRate: 44100});
    } catch (e) {
      return Promise.resolve();
    }
    var context = window.brixelAudio;
    if (context.state === 'running') return Promise.resolve();
    var button = document.getElementById('start');
    if (!button || driven) return Promise.resolve();
    if (fill) fill.parentNode.style.display = 'none';
    if (message) message.textContent = document.title;
    button.style.display = 'inline-block';
    button.focus();
    return new Promise(function(resolve) {
      button.addEventListener('click', function() {
        button.style.display = 'none';
        context.resume().then(resolve, resolve);
      }, {once: true});
    });
  }

  var runner = null;  // the runner's entries, those that may wait through WebAssembly.promising
  var gameBytes = null, runnerFraction = 0, gameFraction = 0;
  function showProgress() { progress(0.3 * runnerFraction + 0.7 * gameFraction); }

  var config = {
    canvas: document.getElementById('canvas'),
    brixelCanSuspend: true,
    print: run && run.stdout ? run.stdout : function(text) { console.log(text); },
    printErr: run && run.stderr ? run.stderr : function(text) { console.error(text); },
    // The runner's environment is read when it loads, so it is set here.
    preRun: [function(module) {
      // The page is the game's display: the runner opens its window on the
      // canvas unless the command line says --headless.
      module.ENV.DISPLAY = 'browser';
      if (run) Object.keys(run.env || {}).forEach(function(name) { module.ENV[name] = run.env[name]; });
    }],
    instantiateWasm: function(imports, done) {
      // The runner's imports that wait: by name, and by their mark where names are shortened.
      var waiting = ['brixel_web_sleep', 'brixel_web_next_frame', 'brixel_web_fetch_file', 'brixel_web_decode_audio'];
      var env = imports.env;
      Object.keys(env).forEach(function(name) {
        if (typeof env[name] === 'function' && (env[name].brixelSuspending || waiting.indexOf(name) >= 0))
          env[name] = new WebAssembly.Suspending(env[name]);
      });
      fetchBytes('brixel-run.wasm', function(f) { runnerFraction = f; showProgress(); })
        .then(function(bytes) { return WebAssembly.instantiate(bytes, imports); })
        .then(function(result) {
          var exports = result.instance.exports;
          runner = {
            start: WebAssembly.promising(exports.brixel_web_start),
            frame: WebAssembly.promising(exports.brixel_frame),
            delay: exports.brixel_web_frame_delay,
            finish: WebAssembly.promising(exports.brixel_web_finish),
          };
          done(result.instance, result.module);
        }, function(error) { fail('The game cannot start: ' + error.message); });
      return {};
    },
  };

  // Calls the runner's frames until it ends; its exit status. Each frame
  // comes when the runner asked for it: at the next animation frame when
  // that is near (a game at the display's rate or slower waits for the
  // animation frame that comes after its time less a quarter of a frame),
  // else after a timer (a game faster than the display) or at once (a run
  // that never waits, as with --fast).
  function playFrames() {
    var soon = new MessageChannel();
    return new Promise(function(resolve, reject) {
      function next() {
        runner.frame().then(function(goesOn) {
          if (!goesOn) { runner.finish().then(resolve, reject); return; }
          wait(runner.delay());
        }).catch(reject);
      }
      function wait(milliseconds) {
        if (milliseconds < 0 || milliseconds >= 8) {
          var due = performance.now() + milliseconds - 4;
          var tick = function() {
            if (milliseconds >= 0 && performance.now() < due) requestAnimationFrame(tick);
            else next();
          };
          requestAnimationFrame(tick);
        } else if (milliseconds >= 1) {
          setTimeout(next, milliseconds);
        } else {
          soon.port2.postMessage(0);
        }
      }
      soon.port1.onmessage = next;
      next();
    });
  }

  // A test driver puts the game in place itself, with the files beside it.
  var gameLoaded = driven ? Promise.resolve(null)
      : fetchBytes(page.game, function(f) { gameFraction = f; showProgress(); });
  Promise.all([gameLoaded, loadScript('brixel-run.js')]).then(function(loaded) {
    gameBytes = loaded[0];
    return BrixelRunner(config);
  }).then(function(module) {
    var FS = module.FS;
    // The player's files live under the home folder, kept in IndexedDB.
    FS.mount(module.IDBFS, {}, home);
    return new Promise(function(resolve) {
      FS.syncfs(true, function(error) {
        if (error) console.error('The saved files of this game cannot be read back: ' + error);
        resolve(module);
      });
    });
  }).then(function(module) {
    var FS = module.FS;
    var args = [];
    if (gameBytes) {
      // The game's folder is read-only, so the game writes into its own
      // folder under the home folder (see docs/sharing.md).
      var name = page.game.split('/').pop();
      FS.mkdir('/game');
      FS.writeFile('/game/' + name, gameBytes);
      FS.chmod('/game', 0x16d);  // r-xr-xr-x
      FS.chdir('/game');
      args.push('/game/' + name);
      gameBytes = null;
    }
    if (driven) {
      (run.files || []).forEach(function(file) {
        var parts = file.path.split('/'), folder = '';
        for (var i = 1; i < parts.length - 1; ++i) {
          folder += '/' + parts[i];
          try { FS.mkdir(folder); } catch (e) {}
        }
        if (file.folder) { try { FS.mkdir(file.path); } catch (e) {} }
        else FS.writeFile(file.path, file.bytes);
      });
      if (run.cwd) FS.chdir(run.cwd);
      args = run.args;
    }
    args = args.concat(page.args || []);
    if (run && !driven) args = args.concat(run.extra || []);
    // What the game wrote goes to IndexedDB every few seconds and when the
    // page is left.
    var syncing = false, persist = function() {
      if (syncing) return;
      syncing = true;
      FS.syncfs(false, function(error) {
        syncing = false;
        if (error) console.error('The game\'s files cannot be kept: ' + error);
      });
    };
    var timer = setInterval(persist, 2000);
    document.addEventListener('visibilitychange', function() { if (document.hidden) persist(); });
    window.addEventListener('pagehide', persist);
    window.brixelModule = module;
    return soundAllowed().then(function() {
      if (cover) cover.style.display = 'none';
      var canvas = document.getElementById('canvas');
      if (canvas) canvas.focus();
      return runner.start(packArguments(module, args), args.length);
    }).then(function(framesFollow) {
      return framesFollow ? playFrames() : runner.finish();
    }).then(function(status) {
      clearInterval(timer);
      return new Promise(function(resolve) {
        FS.syncfs(false, function() { resolve(status); });
      });
    });
  }).then(function(status) {
    if (!driven) show('The game has ended.');
    finish(status);
  }, function(error) {
    // exit() inside the runner ends the call with its status.
    if (error && error.name === 'ExitStatus') { finish(error.status); return; }
    fail('The game stopped: ' + (error && error.message ? error.message : error));
  });
})();
