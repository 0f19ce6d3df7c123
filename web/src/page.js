// What the game's C++ calls in its page (index.html sets the handlers on Module).
mergeInto(LibraryManager.library, {
  // The store's file system to IndexedDB: after a frame that wrote, and at the end of a run.
  skyhaul_persist: function () {
    if (Module.skyhaulPersist) Module.skyhaulPersist();
  },
  // The run is over (a test run's last frame, or the player quit): its exit code, how long its
  // frames took (their own work, without the browser's time between them), whether the player
  // quit and the language they played in.
  skyhaul_exited: function (code, frames, meanMs, medianMs, slowestMs, playerQuit, language) {
    if (Module.skyhaulExited)
      Module.skyhaulExited(code, { frames: frames, meanMs: meanMs, medianMs: medianMs, slowestMs: slowestMs }, !!playerQuit, UTF8ToString(language));
  },
});
