// What the game's C++ calls in its page (index.html sets the handlers on Module).
mergeInto(LibraryManager.library, {
  // The store's file system to IndexedDB: after a frame that wrote, and at the end of a run.
  skyhaul_persist: function () {
    if (Module.skyhaulPersist) Module.skyhaulPersist();
  },
  // The run is over (a test run's last frame, or the player quit): its exit code, and the time
  // its frames took (without the browser's time between them).
  skyhaul_exited: function (code, framesMs, frames) {
    if (Module.skyhaulExited) Module.skyhaulExited(code, framesMs, frames);
  },
});
