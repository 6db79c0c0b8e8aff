'use strict';
// The page on a screen without a keyboard. A touch anywhere shows a strip of controls
// (Ctrl-Break, fullscreen), which stays while a finger rests on the screen and fades a few
// seconds after the last one is lifted; a tap on the picture is a keystroke, as any key is. A
// touch beside the picture only shows the strip. Mouse clicks make no keystroke.
// TouchControls(canvas, actions) wires it up; actions: tap(), ctrlBreak(), fullscreen().
function TouchControls(canvas, actions) {
  const ShownMs = 3000; // the strip stays this long after the last touch ends
  const TapSlop = 12; // CSS pixels a tap may move between its touch and its release

  const strip = document.getElementById('controls');
  const breakButton = document.getElementById('break');
  const fullscreenButton = document.getElementById('fullscreen');
  let hideTimer = null;
  const down = new Set(); // the touches on the screen, by pointerId
  let tap = null; // the touch on the picture that may end as a tap: { id, x, y }
  let touchedLast = false; // whether the last pointer down was a touch or a pen

  function onPointerDown(event) {
    touchedLast = event.pointerType !== 'mouse';
    if (!touchedLast)
      return;
    document.documentElement.classList.add('touched'); // the strip has its band from now on
    down.add(event.pointerId);
    strip.classList.add('shown');
    clearTimeout(hideTimer);
    tap = event.target === canvas ? { id: event.pointerId, x: event.clientX, y: event.clientY } :
      null;
  }

  // A touch has ended, lifted or taken by the browser (a scroll, a pinch).
  function lifted(event) {
    if (!down.delete(event.pointerId) || down.size > 0)
      return;
    clearTimeout(hideTimer);
    hideTimer = setTimeout(() => strip.classList.remove('shown'), ShownMs);
  }

  function onPointerUp(event) {
    lifted(event);
    const start = tap;
    tap = null;
    if (start === null || event.pointerId !== start.id)
      return;
    if (Math.hypot(event.clientX - start.x, event.clientY - start.y) <= TapSlop)
      actions.tap();
  }

  function onPointerCancel(event) {
    lifted(event);
    tap = null;
  }

  function labelFullscreen() {
    fullscreenButton.textContent = document.fullscreenElement ? 'Leave fullscreen' : 'Fullscreen';
  }

  fullscreenButton.hidden = !document.fullscreenEnabled;
  labelFullscreen();
  document.addEventListener('fullscreenchange', labelFullscreen);
  document.addEventListener('pointerdown', onPointerDown);
  document.addEventListener('pointerup', onPointerUp);
  document.addEventListener('pointercancel', onPointerCancel);
  breakButton.addEventListener('click', () => actions.ctrlBreak());
  fullscreenButton.addEventListener('click', () => actions.fullscreen());

  return {
    // Whether the show runs: Ctrl-Break is offered only then.
    running(on) {
      breakButton.hidden = !on;
    },
    // Whether the last press was a touch: a double tap is no double-click for fullscreen.
    touchedLast() {
      return touchedLast;
    },
  };
}
