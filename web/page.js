// The page around the game: checks the browser can run it, makes this tab the one owner of the save
// store, keeps the save folder in IndexedDB, loads the game, and turns the page's life (hidden,
// shown, back) into the game's focus and back key.
(function () {
  "use strict";
  var files = window.VELMORA_FILES;
  var statusLine = document.getElementById("status");
  var message = document.getElementById("message");
  var progress = document.getElementById("progress");
  var loading = document.getElementById("loading");
  var canvas = document.getElementById("canvas");
  var params = new URLSearchParams(location.search);
  var HAD_SAVE_KEY = "velmora-had-save";

  // The page's own messages, from the game's text tables (texts.js): the address's ?language= first,
  // then the browser's language, English where there is no table.
  var TEXTS = window.VELMORA_TEXTS || {};
  function languageOf(tag) { return String(tag || "").split(/[-_.@]/)[0].toLowerCase(); }
  var pageLanguage = [params.get("language"), navigator.language].map(languageOf).filter(function (l) {
    return TEXTS[l];
  })[0] || "en";
  document.documentElement.lang = pageLanguage;
  statusLine.textContent = pageText("web.loading");
  function pageText(key, args) {
    var table = TEXTS[pageLanguage] || {};
    var message = table[key] || (TEXTS.en || {})[key] || key;
    return message.replace(/\{(\w+)\}/g, function (all, name) {
      return args && name in args ? String(args[name]) : all;
    });
  }

  function fail(text, retry) {
    statusLine.textContent = pageText("web.cannot_start");
    message.textContent = text;
    loading.classList.add("failed");
    loading.style.display = "flex";
    if (retry) {
      var button = document.createElement("button");
      button.textContent = pageText("web.try_again");
      button.onclick = function () {
        // A damaged copy in the offline cache is dropped so that the network serves a fresh one.
        var clear = window.caches ? caches.keys().then(function (names) {
          return Promise.all(names.map(function (n) { return caches.delete(n); }));
        }) : Promise.resolve();
        clear.then(function () { location.reload(); });
      };
      message.appendChild(document.createElement("br"));
      message.appendChild(button);
    }
  }

  // The game catches C++ exceptions with WebAssembly's own (a browser of 2022 or later has them): a
  // module of one empty `try` block tells whether this one does.
  var wasmExceptions = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 4, 1, 96, 0, 0, 3, 2, 1, 0, 10, 7, 1, 5, 0, 6, 64,
    11, 11]);
  if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function" ||
      !WebAssembly.validate(wasmExceptions)) {
    fail(pageText("web.no_webassembly"));
    return;
  }

  // The offline copy: every file of the game, kept by the service worker (secure pages only:
  // https or this machine).
  if ("serviceWorker" in navigator && window.isSecureContext) {
    navigator.serviceWorker.register("sw.js").catch(function (e) {
      console.warn("No offline copy: " + e);
    });
  }

  // The drawing's pixel ratio. The canvas starts at the device's own ratio; where the device cannot
  // fill that many pixels at the screen's rate (a browser without a usable GPU draws in software),
  // the ratio steps down while frames stay slow, never below one pixel per CSS pixel, and stays
  // there for the page's life. ?scale=N caps it at N and ?scale=device keeps the device's ratio,
  // both without stepping.
  var realRatio = (function () {
    var own = Object.getOwnPropertyDescriptor(window, "devicePixelRatio");
    var d = own && own.get ? own : Object.getOwnPropertyDescriptor(Object.getPrototypeOf(window), "devicePixelRatio");
    return d && d.get ? function () { return d.get.call(window) || 1; } : function () { return 1; };
  })();
  var scaleSetting = params.get("scale") || "";
  var ratioCap = Number(scaleSetting) >= 0.5 ? Number(scaleSetting) : Infinity;
  Object.defineProperty(window, "devicePixelRatio", {
    get: function () { return Math.min(realRatio(), ratioCap); }, configurable: true
  });
  window.velmoraDrawRatio = function () { return window.devicePixelRatio; };
  function stepRatioWhileSlow() {
    var last = 0, frames = 0, spent = 0, calmUntil = 0;
    function step(now) {
      requestAnimationFrame(step);
      if (!started || document.visibilityState !== "visible") { last = 0; frames = spent = 0; return; }
      if (!calmUntil) calmUntil = now + 2000; // the start's own slow frames (fonts, first textures)
      // A gap of more than a quarter second is a stall (a page being hidden, a tab switch), not drawing.
      if (last && now - last < 250) { frames++; spent += now - last; }
      last = now;
      if (now < calmUntil) { frames = spent = 0; return; }
      if (frames < 30 || spent < 1000) return;
      var fps = frames * 1000 / spent, ratio = window.devicePixelRatio;
      frames = spent = 0;
      if (fps >= 50 || ratio <= 1) return;
      // A drawn frame's cost grows with its pixels, the ratio squared: aim at 60 frames a second,
      // a step at least 15 % down.
      ratioCap = Math.max(1, Math.round(100 * Math.min(0.85 * ratio, ratio * Math.sqrt(fps / 60))) / 100);
      calmUntil = now + 1500; // the frames after a resize draw every text anew
      window.dispatchEvent(new Event("resize"));
    }
    requestAnimationFrame(step);
  }
  if (scaleSetting === "") stepRatioWhileSlow();

  // The page never scrolls, zooms or selects under the game.
  ["gesturestart", "gesturechange", "dblclick", "selectstart", "contextmenu"].forEach(function (type) {
    document.addEventListener(type, function (e) { e.preventDefault(); }, { passive: false });
  });
  document.addEventListener("touchmove", function (e) { e.preventDefault(); }, { passive: false });

  var started = false;

  var Module = window.Module = {
    canvas: canvas,
    locateFile: function (path) {
      if (path.endsWith(".wasm")) return files.wasm;
      if (path.endsWith(".data")) return files.data;
      return path;
    },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
      if (m) progress.style.width = (100 * Number(m[1]) / Number(m[2])).toFixed(1) + "%";
    },
    onAbort: function (what) {
      fail(pageText("web.stopped", { what: what }), true);
    },
    // Page settings the game reads: the address's query first, then the page's own.
    velmoraSetting: function (name) {
      if (name === "storage") return Module.velmoraStorageState || "";
      if (name === "deviceLanguage") return navigator.language || "";
      var value = params.get(name);
      if (name === "backend") {
        if (value === null) {
          var meta = document.querySelector('meta[name="velmora-backend"]');
          value = meta ? meta.content : "";
        }
        // "origin": the server that serves this page (velmora-server --web-root).
        if (value === "origin") value = location.origin;
      }
      return value === null ? "" : value;
    },
    velmoraInset: function (side) {
      var box = document.getElementById("inset").getBoundingClientRect();
      var css = { top: box.top, left: box.left, bottom: innerHeight - box.bottom, right: innerWidth - box.right };
      return Math.max(0, css[side] || 0);
    },
    velmoraStarted: function () {
      started = true;
      window.velmoraStarted = true;
      requestAnimationFrame(function () { loading.style.display = "none"; });
    },
    velmoraStopped: function () {
      if (Module.velmoraSync) Module.velmoraSync();
      fail(pageText("web.ended"));
    },
    velmoraFatal: function (text) { fail(text, true); }
  };

  // A text field of the game has the keyboard: a hidden input field of the page takes the focus, so a
  // phone shows its keyboard, and what it receives goes to the game. Its keys stay away from the
  // canvas, which would read them a second time.
  var typing = document.createElement("input");
  typing.type = "text";
  typing.setAttribute("autocomplete", "off");
  typing.setAttribute("autocapitalize", "off");
  typing.setAttribute("autocorrect", "off");
  typing.setAttribute("spellcheck", "false");
  typing.setAttribute("aria-hidden", "true");
  typing.style.cssText = "position:fixed;left:0;bottom:0;width:1px;height:1px;opacity:0;border:0;padding:0";
  document.body.appendChild(typing);
  var EDIT_KEYS = { Backspace: 0, Enter: 1, ArrowLeft: 2, ArrowRight: 3, Delete: 4 };
  typing.addEventListener("input", function () {
    if (started && typing.value) Module.ccall("VelmoraWebText", null, ["string"], [typing.value]);
    typing.value = "";
  });
  ["keydown", "keyup", "keypress"].forEach(function (kind) {
    typing.addEventListener(kind, function (e) {
      // Escape is the device's back key, which the game reads as ever.
      if (e.key === "Escape") return;
      e.stopPropagation();
      if (kind === "keydown" && started && e.key in EDIT_KEYS) {
        e.preventDefault();
        Module._VelmoraWebEditKey(EDIT_KEYS[e.key]);
      }
    });
  });
  Module.velmoraTextEntry = function (on) {
    if (on) { typing.value = ""; typing.focus(); } else { typing.blur(); }
  };

  // An exported profile is a download; an import is picked with the browser's file picker and handed
  // to the game through its own file system.
  Module.velmoraDownload = function (name, text) {
    try {
      var link = document.createElement("a");
      link.href = URL.createObjectURL(new Blob([text], { type: "text/plain" }));
      link.download = name;
      document.body.appendChild(link);
      link.click();
      setTimeout(function () { URL.revokeObjectURL(link.href); link.remove(); }, 1000);
      return 1;
    } catch (e) {
      return 0;
    }
  };
  var picker = document.createElement("input");
  picker.type = "file";
  picker.accept = ".txt,text/plain";
  picker.style.display = "none";
  document.body.appendChild(picker);
  picker.addEventListener("change", function () {
    var file = picker.files && picker.files[0];
    picker.value = "";
    if (!file || !started) return;
    // Larger than any profile file: the game refuses it by its size without reading it all.
    var reader = new FileReader();
    reader.onload = function () {
      var path = "/tmp/picked-profile.txt";
      Module.FS.writeFile(path, new Uint8Array(reader.result));
      Module.ccall("VelmoraWebFilePicked", null, ["string"], [path]);
    };
    reader.readAsArrayBuffer(file.size > 2 * 1024 * 1024 ? file.slice(0, 2 * 1024 * 1024 + 1) : file);
  });
  Module.velmoraPickFile = function () { picker.click(); };

  // Hidden is the phone's focus loss: the game pauses and saves, then the folder is copied.
  function hidden() { if (started) Module._VelmoraWebPageHidden(); }
  document.addEventListener("visibilitychange", function () {
    if (!started) return;
    if (document.visibilityState === "hidden") hidden();
    else Module._VelmoraWebPageShown();
  });
  window.addEventListener("pagehide", hidden);

  // The browser's back gesture stays on the page and acts as the device's back key.
  history.pushState({ velmora: true }, "");
  window.addEventListener("popstate", function () {
    history.pushState({ velmora: true }, "");
    if (started) Module._VelmoraWebBack();
  });

  function load() {
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
    var script = document.createElement("script");
    script.src = files.js;
    script.onerror = function () {
      fail(pageText("web.files_failed"), true);
    };
    document.body.appendChild(script);
  }

  // One tab owns the save store: a second one waits for the first to close.
  if (navigator.locks && navigator.locks.request) {
    navigator.locks.request("velmora-save-store", { ifAvailable: true }, function (lock) {
      if (!lock) {
        statusLine.textContent = pageText("web.other_tab");
        message.textContent = pageText("web.other_tab.line");
        return navigator.locks.request("velmora-save-store", function () {
          message.textContent = "";
          statusLine.textContent = pageText("web.loading");
          load();
          return new Promise(function () {});
        });
      }
      load();
      return new Promise(function () {}); // held for the life of the page
    });
  } else {
    load();
  }
})();
