// Runs inside brisklane.js before the game starts (the page's side of the
// platform layer): the saved files in the browser's storage, the data pack
// and fonts the page fetched, the page's hooks the game calls.
if (typeof window !== "undefined") {
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    // Settings and profiles live under /persist, copied to IndexedDB.
    FS.mkdir("/persist");
    FS.mount(IDBFS, {}, "/persist");
    ENV.XDG_DATA_HOME = "/persist";
    ENV.HOME = "/persist";
    if (new URLSearchParams(location.search).has("state")) ENV.BRISKLANE_STATE_PAGE = "1";
    const files = Module.brisklaneFiles || {};
    for (const path of Object.keys(files)) {
      const slash = path.lastIndexOf("/");
      if (slash > 0) FS.mkdirTree(path.slice(0, slash));
      FS.writeFile(path, files[path]);
    }
    Module.brisklaneFiles = null;
    addRunDependency("persist");
    FS.syncfs(true, function (err) {
      if (err) console.error("Brisklane: saved games could not be read: " + err);
      removeRunDependency("persist");
    });
  });

  // Copies /persist to IndexedDB; a request during a copy makes one more.
  const storage = (globalThis.brisklaneStorage = { copies: 0, busy: false, again: false, error: null });
  Module.brisklanePersist = function () {
    if (storage.busy) {
      storage.again = true;
      return;
    }
    storage.busy = true;
    FS.syncfs(false, function (err) {
      storage.busy = false;
      storage.copies++;
      storage.error = err ? String(err) : null;
      if (err) console.error("Brisklane: saving failed: " + err);
      if (storage.again) {
        storage.again = false;
        Module.brisklanePersist();
      }
    });
  };
  // Whatever was written goes out when the page is hidden or closed.
  document.addEventListener("visibilitychange", function () {
    if (document.visibilityState === "hidden") Module.brisklanePersist();
  });
  window.addEventListener("pagehide", function () {
    Module.brisklanePersist();
  });
}
