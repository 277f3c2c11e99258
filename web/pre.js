// Part of the game's script: runs inside the module, where the file system is reachable. The save
// folder /save lives in IndexedDB: read back before the game starts, written after each save.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  // ICU reads its data archive (numbers and currencies only) from here.
  ENV.ICU_DATA = "/icu";
  var HAD_SAVE_KEY = "velmora-had-save";
  Module.velmoraStorageState = "";
  FS.mkdir("/save");
  try {
    FS.mount(IDBFS, {}, "/save");
  } catch (e) {
    Module.velmoraStorageState = "refused";
    return;
  }
  addRunDependency("velmora-save");
  var released = false;
  function release() {
    if (released) return;
    released = true;
    removeRunDependency("velmora-save");
  }
  // A browser that never answers (storage blocked) must not hold the game back for ever.
  var guard = setTimeout(function () {
    Module.velmoraStorageState = "refused";
    release();
  }, 8000);
  FS.syncfs(true, function (error) {
    clearTimeout(guard);
    if (error) {
      Module.velmoraStorageState = "refused";
    } else {
      var hasStore = FS.analyzePath("/save/velmora.db").exists;
      var hadSave = false;
      try { hadSave = localStorage.getItem(HAD_SAVE_KEY) === "1"; } catch (e) { /* none */ }
      if (!hasStore && hadSave) Module.velmoraStorageState = "evicted";
    }
    release();
  });

  // One copy to IndexedDB at a time (overlapping copies pile up); a request made meanwhile runs once
  // after it.
  var syncing = false, again = false, warned = false;
  Module.velmoraSync = function () {
    if (Module.velmoraStorageState === "refused") return;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) {
        if (!warned) console.warn("Saving to the browser's storage failed: " + error);
        warned = true;
      } else {
        try { localStorage.setItem(HAD_SAVE_KEY, "1"); } catch (e) { /* none */ }
      }
      if (again) { again = false; Module.velmoraSync(); }
    });
  };
});
