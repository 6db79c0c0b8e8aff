'use strict';
// Keeps the screen from going dark while the show plays: a Screen Wake Lock, where the browser
// has one, held while it is wanted and the page is shown, and let go otherwise (the browser
// lets go of it too when the page is hidden). A refusal leaves the screen to the system.
const ScreenWake = (function () {
  let wanted = false;
  let lock = null; // the WakeLockSentinel held
  let asking = false; // a request under way

  function take() {
    asking = true;
    navigator.wakeLock.request('screen').then(sentinel => {
      asking = false;
      lock = sentinel;
      sentinel.addEventListener('release', () => {
        if (lock === sentinel)
          lock = null;
      });
      settle(); // the show may have ended, or the page been hidden, meanwhile
    }, () => { asking = false; });
  }

  // Takes or lets go of the lock as the show and the page's visibility now want.
  function settle() {
    const want = wanted && !document.hidden;
    if (want && lock === null && !asking && navigator.wakeLock) {
      take();
    } else if (!want && lock !== null) {
      const held = lock;
      lock = null;
      held.release().catch(() => {});
    }
  }

  document.addEventListener('visibilitychange', settle);
  return {
    // on: the show plays from now on; off: it has ended.
    hold(on) {
      wanted = on;
      settle();
    },
  };
})();
