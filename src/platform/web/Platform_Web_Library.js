// The page's side of the browser backend: functions the runner imports.
// Those marked `brixelSuspending` return a promise: the page's driver
// (brixel-web.js) wraps them in WebAssembly.Suspending, so that the runner's
// stack waits for the promise instead of the page (JavaScript Promise
// Integration); the runner's entry is called through WebAssembly.promising.
mergeInto(LibraryManager.library, {
  brixel_web_can_suspend: function() { return Module.brixelCanSuspend ? 1 : 0; },

  // Waits `ms` milliseconds of the browser's time; 0 waits for the next task.
  brixel_web_sleep: function(ms) {
    return new Promise(function(resolve) {
      if (ms > 0) { setTimeout(resolve, ms); return; }
      var channel = new MessageChannel();
      channel.port1.onmessage = function() { resolve(); };
      channel.port2.postMessage(0);
    });
  },
  brixel_web_sleep__postset: '_brixel_web_sleep.brixelSuspending = true;',

  // Waits for the page's next animation frame.
  brixel_web_next_frame: function() {
    return new Promise(function(resolve) { requestAnimationFrame(function() { resolve(); }); });
  },
  brixel_web_next_frame__postset: '_brixel_web_next_frame.brixelSuspending = true;',
});

// --- The canvas ------------------------------------------------------------------
// The game draws into the page's canvas (id "canvas"), or, offscreen, into
// one of its own that is never shown. The page's style keeps the canvas's
// picture filling the page at the game's aspect (object-fit: contain).
mergeInto(LibraryManager.library, {
  brixel_web_canvas_open__deps: ['$brixelWeb'],
  // Every window gets a canvas of its own (a WebGL context belongs to its
  // canvas for good): it takes the place, id and style of the one before.
  brixel_web_canvas_open: function(offscreen, width, height) {
    var id = offscreen ? 'brixel-offscreen' : 'canvas';
    var old = document.getElementById(id);
    var canvas = document.createElement('canvas');
    canvas.id = id;
    if (old) {
      canvas.className = old.className;
      canvas.setAttribute('style', old.getAttribute('style') || '');
      old.parentNode.replaceChild(canvas, old);
    } else {
      if (offscreen) canvas.style.display = 'none';
      document.body.insertBefore(canvas, document.body.firstChild);
    }
    canvas.width = width;
    canvas.height = height;
    if (!offscreen) brixelWeb.watch(canvas);
  },
  brixel_web_canvas_size: function(offscreen, width, height) {
    var canvas = document.getElementById(offscreen ? 'brixel-offscreen' : 'canvas');
    if (canvas) { canvas.width = width; canvas.height = height; }
  },
  brixel_web_set_title: function(text) { document.title = UTF8ToString(text); },
  // Flat shading takes a triangle's colour from its first vertex, as the
  // native renderer does, where the browser offers the choice; 0 where not.
  brixel_web_first_provoking_vertex: function() {
    var ext = GLctx && GLctx.getExtension('WEBGL_provoking_vertex');
    if (!ext) return 0;
    ext.provokingVertexWEBGL(ext.FIRST_VERTEX_CONVENTION_WEBGL);
    return 1;
  },
  brixel_web_set_cursor: function(name) {
    var canvas = document.getElementById('canvas');
    if (canvas) canvas.style.cursor = UTF8ToString(name);
  },
  brixel_web_set_full_screen: function(on) {
    var canvas = document.getElementById('canvas');
    try {
      if (on && canvas && !document.fullscreenElement) canvas.requestFullscreen().catch(function() {});
      if (!on && document.fullscreenElement) document.exitFullscreen().catch(function() {});
    } catch (e) {}
  },
  brixel_web_full_screen: function() { return document.fullscreenElement ? 1 : 0; },
  brixel_web_screen_width: function() { return (window.screen && screen.width) || 1024; },
  brixel_web_screen_height: function() { return (window.screen && screen.height) || 768; },

  // --- Input -------------------------------------------------------------------------
  // Events arrive as four numbers each: kind, code, x, y (the kinds of
  // platform::InputEventKind; keys as the virtual-key codes games use).
  brixel_web_take_events__deps: ['$brixelWeb'],
  brixel_web_take_events: function(out, room) {
    var queue = brixelWeb.events;
    var count = Math.min(room, queue.length >> 2);
    for (var i = 0; i < count * 4; ++i) HEAP32[(out >> 2) + i] = queue[i];
    brixelWeb.events = queue.slice(count * 4);
    return count;
  },
  brixel_web_key_held__deps: ['$brixelWeb'],
  brixel_web_key_held: function(key) { return brixelWeb.held[key] ? 1 : 0; },
  brixel_web_num_lock__deps: ['$brixelWeb'],
  brixel_web_num_lock: function() { return brixelWeb.numLock ? 1 : 0; },
  // Joystick `index` (from 0) into out[]: axes count, buttons count, has pov,
  // six axes (0-65535), the buttons' bits, pov; 0 when there is none.
  brixel_web_gamepad: function(index, out) {
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    var pad = null, seen = 0;
    for (var i = 0; i < pads.length; ++i) {
      if (!pads[i] || !pads[i].connected) continue;
      if (seen++ === index) { pad = pads[i]; break; }
    }
    if (!pad) return 0;
    var o = out >> 2;
    var axes = Math.min(pad.axes.length, 6);
    HEAP32[o] = axes;
    HEAP32[o + 1] = Math.min(pad.buttons.length, 32);
    var dpad = pad.mapping === 'standard' && pad.buttons.length > 15;
    HEAP32[o + 2] = dpad ? 1 : 0;
    for (var a = 0; a < 6; ++a)
      HEAP32[o + 3 + a] = a < axes ? Math.max(0, Math.min(65535, Math.round((pad.axes[a] + 1) * 32767.5))) : 32767;
    var bits = 0;
    for (var b = 0; b < Math.min(pad.buttons.length, 32); ++b) if (pad.buttons[b].pressed) bits |= (1 << b);
    HEAP32[o + 9] = bits;
    var pov = 65535;
    if (dpad) {
      var up = pad.buttons[12].pressed, down = pad.buttons[13].pressed;
      var left = pad.buttons[14].pressed, right = pad.buttons[15].pressed;
      var x = (right ? 1 : 0) - (left ? 1 : 0), y = (up ? 1 : 0) - (down ? 1 : 0);
      if (x || y) pov = Math.round(((Math.atan2(x, y) * 180 / Math.PI) + 360) % 360) * 100;
    }
    HEAP32[o + 10] = pov;
    var name = pad.id;
    stringToUTF8(name, out + 44, 128);
    return 1;
  },

  $brixelWeb__postset: 'brixelWeb.init();',
  $brixelWeb: {
    events: [],
    held: {},
    numLock: false,
    watched: null,
    // DOM key codes (KeyboardEvent.code) that are not letters, digits or
    // function keys, and their virtual-key codes.
    keys: {
      Backspace: 8, Tab: 9, Enter: 13, NumpadEnter: 13, Pause: 19, CapsLock: 20, Escape: 27, Space: 32,
      PageUp: 33, PageDown: 34, End: 35, Home: 36, ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39, ArrowDown: 40,
      PrintScreen: 44, Insert: 45, Delete: 46, MetaLeft: 91, MetaRight: 92, ContextMenu: 93,
      NumpadMultiply: 106, NumpadAdd: 107, NumpadSubtract: 109, NumpadDecimal: 110, NumpadDivide: 111,
      NumLock: 144, ScrollLock: 145, ShiftLeft: 160, ShiftRight: 161, ControlLeft: 162, ControlRight: 163,
      AltLeft: 164, AltRight: 165, Semicolon: 186, Equal: 187, Comma: 188, Minus: 189, Period: 190, Slash: 191,
      Backquote: 192, BracketLeft: 219, Backslash: 220, BracketRight: 221, Quote: 222
    },
    virtualKey: function(code) {
      var m;
      if ((m = /^Key([A-Z])$/.exec(code))) return m[1].charCodeAt(0);
      if ((m = /^Digit([0-9])$/.exec(code))) return 48 + +m[1];
      if ((m = /^Numpad([0-9])$/.exec(code))) return 96 + +m[1];
      if ((m = /^F([0-9]+)$/.exec(code)) && +m[1] >= 1 && +m[1] <= 24) return 111 + +m[1];
      return brixelWeb.keys[code] || 0;
    },
    push: function(kind, code, x, y) { brixelWeb.events.push(kind, code, x | 0, y | 0); },
    key: function(e, down) {
      var vk = brixelWeb.virtualKey(e.code);
      brixelWeb.numLock = e.getModifierState && e.getModifierState('NumLock');
      if (vk) {
        if (down) brixelWeb.held[vk] = true; else delete brixelWeb.held[vk];
        brixelWeb.push(down ? 0 : 1, vk);
        if (vk >= 160 && vk <= 165) {
          var neutral = 16 + ((vk - 160) >> 1);
          var other = vk ^ 1;  // the key of the other side
          if (down) brixelWeb.held[neutral] = true;
          if (down || !brixelWeb.held[other]) {
            if (!down) delete brixelWeb.held[neutral];
            brixelWeb.push(down ? 0 : 1, neutral);
          }
        }
      }
      if (down) {
        // Characters: what the key types, and the control characters of
        // Backspace, Tab, Enter and Escape.
        var control = {8: 8, 9: 9, 13: 13, 27: 27}[vk];
        if (control) brixelWeb.push(2, control);
        else if (e.key && e.key.length >= 1 && [...e.key].length === 1 && !e.ctrlKey && !e.metaKey)
          brixelWeb.push(2, e.key.codePointAt(0));
      }
      // The page's own use of keys (scrolling, going back) would take them from the game.
      if (vk) e.preventDefault();
    },
    // A point of the page in the canvas's pixels: the picture is scaled to
    // fit the element and centred in it.
    pixel: function(canvas, clientX, clientY) {
      var r = canvas.getBoundingClientRect();
      var scale = Math.min(r.width / canvas.width, r.height / canvas.height) || 1;
      var left = r.left + (r.width - canvas.width * scale) / 2, top = r.top + (r.height - canvas.height * scale) / 2;
      return [Math.floor((clientX - left) / scale), Math.floor((clientY - top) / scale)];
    },
    // The page's keys and focus once; the mouse and touch on each canvas.
    watch: function(canvas) {
      var button = function(b) { return b === 0 ? 1 : b === 2 ? 2 : b === 1 ? 3 : 0; };
      if (!brixelWeb.watched) {
        window.addEventListener('keydown', function(e) { brixelWeb.key(e, true); });
        window.addEventListener('keyup', function(e) { brixelWeb.key(e, false); });
        window.addEventListener('mouseup', function(e) { var b = button(e.button); if (b) brixelWeb.push(4, b); });
        window.addEventListener('blur', function() {
          // Keys let go while the page was away would stay held.
          for (var k in brixelWeb.held) brixelWeb.push(1, +k);
          brixelWeb.held = {};
          brixelWeb.push(9, 0);
        });
        window.addEventListener('focus', function() { brixelWeb.push(10, 0); });
      }
      brixelWeb.watched = canvas;
      canvas.tabIndex = 0;
      var move = function(x, y) { var p = brixelWeb.pixel(canvas, x, y); brixelWeb.push(7, 0, p[0], p[1]); };
      canvas.addEventListener('mousemove', function(e) { move(e.clientX, e.clientY); });
      canvas.addEventListener('mousedown', function(e) {
        canvas.focus(); move(e.clientX, e.clientY);
        var b = button(e.button); if (b) brixelWeb.push(3, b); e.preventDefault();
      });
      canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
      canvas.addEventListener('wheel', function(e) {
        if (e.deltaY) brixelWeb.push(e.deltaY < 0 ? 5 : 6, 0); e.preventDefault();
      }, {passive: false});
      // Touch: the first finger is the left mouse button.
      var finger = null;
      var touch = function(e, kind) {
        for (var i = 0; i < e.changedTouches.length; ++i) {
          var t = e.changedTouches[i];
          if (kind === 'start' && finger === null) finger = t.identifier;
          if (t.identifier !== finger) continue;
          move(t.clientX, t.clientY);
          if (kind === 'start') brixelWeb.push(3, 1);
          if (kind === 'end') { brixelWeb.push(4, 1); finger = null; }
        }
        e.preventDefault();
      };
      canvas.addEventListener('touchstart', function(e) { touch(e, 'start'); }, {passive: false});
      canvas.addEventListener('touchmove', function(e) { touch(e, 'move'); }, {passive: false});
      canvas.addEventListener('touchend', function(e) { touch(e, 'end'); }, {passive: false});
      canvas.addEventListener('touchcancel', function(e) { touch(e, 'end'); }, {passive: false});
      canvas.focus();
    },
    init: function() {}
  },
});

// --- Files the page serves -------------------------------------------------------
mergeInto(LibraryManager.library, {
  // Fetches `url` (relative to the page) into the file `path`; 1 when it came.
  brixel_web_fetch_file: function(url, path) {
    url = UTF8ToString(url);
    path = UTF8ToString(path);
    return fetch(url).then(function(response) {
      if (!response.ok) return 0;
      return response.arrayBuffer().then(function(bytes) {
        var folder = path.substring(0, path.lastIndexOf('/'));
        if (folder) { try { FS.mkdirTree(folder); } catch (e) {} }
        FS.writeFile(path, new Uint8Array(bytes));
        return 1;
      });
    }).catch(function() { return 0; });
  },
  brixel_web_fetch_file__postset: '_brixel_web_fetch_file.brixelSuspending = true;',
});

// --- Sound -----------------------------------------------------------------------
// The browser decodes the game's sounds (Web Audio), and its sound output
// pulls the runner's mix (brixel_web_audio_mix) as it plays. The page's
// driver makes the audio context (window.brixelAudio) before the game
// starts, after the click browsers want before a page may sound.
mergeInto(LibraryManager.library, {
  // Decodes the sound file at `bytes` at 44,100 frames a second; the address
  // of its 16-bit samples (malloc), with [channels, frames] at `info`, or 0.
  brixel_web_decode_audio: function(bytes, length, info) {
    var Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
    if (!Offline || length <= 0) return Promise.resolve(0);
    var copy = HEAPU8.slice(bytes, bytes + length);
    var decoding;
    try {
      decoding = new Offline(2, 1, 44100).decodeAudioData(copy.buffer);
    } catch (e) {
      return Promise.resolve(0);
    }
    return decoding.then(function(sound) {
      var channels = Math.min(sound.numberOfChannels, 2), frames = sound.length;
      var out = _malloc(Math.max(2, frames * channels * 2));
      if (!out) return 0;
      var data = [];
      for (var c = 0; c < channels; ++c) data.push(sound.getChannelData(c));
      var at = out >> 1;
      for (var i = 0; i < frames; ++i) {
        for (var c = 0; c < channels; ++c) {
          var v = Math.round(data[c][i] * 32768);
          HEAP16[at++] = v > 32767 ? 32767 : v < -32768 ? -32768 : v;
        }
      }
      HEAP32[info >> 2] = channels;
      HEAP32[(info >> 2) + 1] = frames;
      return out;
    }, function() { return 0; });
  },
  brixel_web_decode_audio__postset: '_brixel_web_decode_audio.brixelSuspending = true;',

  // Connects the page's sound output to the mix; its rate, or 0 without one.
  brixel_web_audio_open__deps: ['malloc'],
  brixel_web_audio_open: function() {
    var context = window.brixelAudio;
    if (!context || typeof context.createScriptProcessor !== 'function') return 0;
    var frames = 2048, buffer = _malloc(frames * 8);
    var node = context.createScriptProcessor(frames, 0, 2);
    node.onaudioprocess = function(event) {
      var left = event.outputBuffer.getChannelData(0), right = event.outputBuffer.getChannelData(1);
      Module['_brixel_web_audio_mix'](buffer, frames);
      var mix = HEAPF32.subarray(buffer >> 2, (buffer >> 2) + frames * 2);
      for (var i = 0; i < frames; ++i) {
        left[i] = mix[i * 2];
        right[i] = mix[i * 2 + 1];
      }
    };
    node.connect(context.destination);
    Module.brixelAudioNode = node;
    return context.sampleRate;
  },
});
