'use strict';
// The page around the virtual PC (IntroModule, one instance a run): it paces the PC's frames to
// the browser's animation frames, draws them, hands in the keys and shows how the PC ends.
//
// Test hook: with ?hold=N in the address (N a whole number of frames, 0 to the last frame the
// show can number) the run goes as fast as it can to frame N, giving the browser its turn every
// few milliseconds, draws it and holds there; any other ?hold is ignored.
// window.introTest.runTo(M) goes on to frame M (null: paced from there on).
// introTest.shown() is the frame on the canvas; the mark intro-first-frame, the first one drawn.
//
// With prefers-reduced-motion the show, which flickers fast, waits for its Play button.
(function () {
  // From the module (page.facts, before its first frame): mode 13h's frames a second, the lag
  // (ms) past which a frame is not caught up with and the pacing starts anew, and the bits of
  // the shift state that _PageKeyDown takes.
  let FrameRate = null, MaxLagMs = null, ShiftBits = null;
  const LastFrame = 0xFFFFFFFF; // the frame number is 32 bits wide: the show numbers no later one
  const RunAheadSliceMs = 20; // running ahead to a hold, the browser has its turn this often
  const Width = 320, Height = 200;
  const TextColumns = 80, TextRows = 25, CellWidth = 9, CellHeight = 16;
  const ScreenLabel = 'The PC\'s screen: a key or a tap is a keystroke';

  const root = document.documentElement;
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const endBar = document.getElementById('end');
  const exitCode = document.getElementById('exit-code');
  const runAgain = document.getElementById('run-again');
  const said = document.getElementById('said'); // a live region: what a screen reader announces
  const image = context.createImageData(Width, Height);
  const imageWords = new Uint32Array(image.data.buffer);
  const colours = new Uint32Array(256);
  const shownPicture = new Uint8Array(Width * Height); // the colour indices on the canvas
  let wordsStale = true; // whether image's colours may differ from shownPicture's through colours

  // The frame that ?hold= names, or null when it names none the show reaches.
  function holdFrame(text) {
    if (text === null || !/^[0-9]+$/.test(text))
      return null;
    const frame = Number(text);
    return frame <= LastFrame ? frame : null;
  }
  const firstHold = holdFrame(new URLSearchParams(location.search).get('hold'));

  let machine = null; // the running instance, null between runs
  let runEnded = true;
  let holdAt = null; // the frame to hold at, in a test run
  let release = null; // ends the current hold
  let heldWaiters = []; // runTo's promises, settled at the next hold or the end
  let shownFrame = null; // the frame on the canvas, null for the text screen
  let textLines = null; // the text screen's 25 lines, when it is shown
  let drawnOnce = false; // since the page loaded
  let whenShown = null; // ends the wait of a hidden page
  let reached = null; // the last frame the PC has handed over in this run
  let sliceStart = 0; // when the browser last had its turn, running ahead (ms)
  const turns = new MessageChannel(); // a task for the browser's turn, with no timer's clamp
  let turnTaken = null;
  turns.port1.onmessage = () => turnTaken();

  // When frame n is due: frame baseFrame at baseTime (ms, animation frame time), the rest at
  // FrameRate after it.
  const pace = { started: false, baseFrame: 0, baseTime: 0, due: -1 };

  // The frame due at animation frame time now, for the show standing at frame number.
  function dueFrame(number, now) {
    const lateBy = now - (pace.baseTime + (number - pace.baseFrame) * 1000 / FrameRate);
    if (!pace.started || lateBy > MaxLagMs) {
      pace.started = true;
      pace.baseFrame = number;
      pace.baseTime = now;
      return number;
    }
    return pace.baseFrame + Math.floor((now - pace.baseTime) * FrameRate / 1000);
  }

  function animationFrame() {
    return new Promise(resolve => requestAnimationFrame(resolve));
  }

  // Settles when the page is shown again (the visibilitychange handler settles it).
  function shownAgain() {
    return new Promise(resolve => { whenShown = resolve; });
  }

  // Brings shownPicture, and the image's colours, to picture; whether any pixel changed. Only
  // the changed pixels are looked up: a star step moves a few hundred.
  function update(picture) {
    if (wordsStale) {
      wordsStale = false;
      shownPicture.set(picture);
      for (let i = 0; i < picture.length; i++)
        imageWords[i] = colours[picture[i]];
      return true;
    }
    let changed = false;
    for (let i = 0; i < picture.length; i++) {
      const index = picture[i];
      if (index !== shownPicture[i]) {
        shownPicture[i] = index;
        imageWords[i] = colours[index];
        changed = true;
      }
    }
    return changed;
  }

  function draw(number, picture) {
    if (canvas.width !== Width) {
      canvas.width = Width;
      canvas.height = Height;
      shownFrame = null;
    }
    // an unchanged canvas costs the browser no new frame
    if (update(picture) || shownFrame === null)
      context.putImageData(image, 0, 0);
    if (!drawnOnce) {
      drawnOnce = true;
      performance.mark('intro-first-frame');
    }
    shownFrame = number;
  }

  function settleWaiters(value) {
    const waiters = heldWaiters;
    heldWaiters = [];
    waiters.forEach(resolve => resolve(value));
  }

  // Settles once the browser has had its turn: its input, its timers and its rendering.
  function browserTurn() {
    return new Promise(resolve => {
      turnTaken = resolve;
      turns.port2.postMessage(null);
    });
  }

  // A test run's frame: run on to the hold frame, draw it there and wait for runTo.
  async function heldFrame(number, picture) {
    if (number < holdAt) {
      if (performance.now() - sliceStart >= RunAheadSliceMs) {
        await browserTurn();
        sliceStart = performance.now();
      }
      return 1;
    }
    draw(number, picture);
    const released = new Promise(resolve => { release = resolve; });
    settleWaiters(number);
    await released;
    pace.started = false;
    return 1;
  }

  const page = {
    facts(given) {
      FrameRate = given.frameRate;
      MaxLagMs = given.maxLagMs;
      ShiftBits = given.shiftBits;
    },

    palette(rgb) {
      wordsStale = true;
      for (let i = 0; i < 256; i++)
        colours[i] = (0xFF000000 | rgb[3 * i + 2] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i]) >>> 0;
    },

    // Draws frame number when it is the one due, and returns when the next frame may start.
    async frame(number, picture) {
      reached = number;
      if (holdAt !== null)
        return heldFrame(number, picture);
      while (number > pace.due) {
        const now = await animationFrame();
        if (document.hidden)
          await shownAgain();
        else
          pace.due = dueFrame(number, now);
      }
      if (number === pace.due)
        draw(number, picture);
      return 1;
    },

    ended(code, consoleBytes) {
      machine = null;
      runEnded = true;
      const written = showTextScreen(consoleBytes);
      exitCode.textContent = 'Exit code ' + code;
      said.textContent = [...written, exitCode.textContent].join('. ');
      root.classList.add('ended');
      endBar.hidden = false;
      runAgain.focus();
      touch.running(false);
      ScreenWake.hold(false);
      settleWaiters(null);
    },
  };

  // The 80 x 25 text screen of mode 03h, cleared, with what the PC wrote at its cursor, and
  // where the cursor is left.
  function textScreen(bytes) {
    const rows = Array.from({ length: TextRows }, () => []);
    let row = 0, column = 0;
    for (const byte of bytes) {
      if (byte === 0x0D) {
        column = 0;
      } else if (byte === 0x0A) {
        row = Math.min(row + 1, TextRows - 1);
      } else {
        rows[row][column] = String.fromCharCode(byte);
        if (++column === TextColumns) {
          column = 0;
          row = Math.min(row + 1, TextRows - 1);
        }
      }
    }
    const lines = rows.map(cells =>
      Array.from({ length: TextColumns }, (_, i) => cells[i] || ' ').join(''));
    return { lines, row, column };
  }

  // Draws the text screen; returns its lines that hold anything, trimmed.
  function showTextScreen(consoleBytes) {
    const { lines, row: cursorRow, column: cursorColumn } = textScreen(consoleBytes);
    canvas.width = TextColumns * CellWidth;
    canvas.height = TextRows * CellHeight;
    context.fillStyle = '#000';
    context.fillRect(0, 0, canvas.width, canvas.height);
    context.fillStyle = '#aaa'; // the text mode's light grey on black
    context.font = CellHeight - 2 + 'px monospace';
    context.textBaseline = 'top';
    lines.forEach((line, row) => {
      for (let column = 0; column < line.length; column++)
        if (line[column] !== ' ')
          context.fillText(line[column], column * CellWidth, row * CellHeight + 1, CellWidth);
    });
    // The cursor: scan lines 13 and 14 of its 16-line cell, as the VGA BIOS sets it up.
    context.fillRect(cursorColumn * CellWidth, cursorRow * CellHeight + 13, CellWidth - 1, 2);
    const words = lines.join('\n').trimEnd();
    canvas.setAttribute('aria-label', 'The PC\'s text screen' + (words ? ': ' + words : ', blank'));
    textLines = lines;
    shownFrame = null;
    return lines.map(line => line.trim()).filter(line => line !== '');
  }

  // Power on and run the show: a new instance of the module is a new program load.
  function start() {
    root.classList.remove('ended');
    endBar.hidden = true;
    said.textContent = '';
    textLines = null;
    holdAt = firstHold;
    reached = null;
    sliceStart = performance.now();
    pace.started = false;
    pace.due = -1;
    canvas.setAttribute('aria-label', ScreenLabel);
    canvas.focus();
    runEnded = false;
    touch.running(true);
    ScreenWake.hold(true);
    IntroModule({ page: page }).then(instance => {
      if (!runEnded)
        machine = instance;
    });
  }

  function shiftState(event) {
    const bits = ShiftBits;
    return (event.shiftKey ? bits.shift : 0) | (event.ctrlKey ? bits.ctrl : 0) |
      (event.altKey ? bits.alt : 0) | (event.getModifierState('CapsLock') ? bits.capsLock : 0) |
      (event.getModifierState('NumLock') ? bits.numLock : 0);
  }

  function isFullscreenKey(event) {
    const enter = event.code === 'Enter' || event.code === 'NumpadEnter';
    return event.code === 'F11' || (event.altKey && enter);
  }

  function toggleFullscreen() {
    if (document.fullscreenElement)
      document.exitFullscreen().catch(() => {});
    else if (document.documentElement.requestFullscreen)
      document.documentElement.requestFullscreen().catch(() => {});
  }

  // The Space bar's keystroke: what a tap on the picture types.
  function tapKey() {
    if (machine !== null)
      machine._PageKeyDown(PcScanCodes.Space, 0, 0x20);
  }

  // Ctrl+Pause: the Break key.
  function ctrlBreak() {
    if (machine !== null)
      machine._PageKeyDown(PcScanCodes.Pause, ShiftBits.ctrl, 0);
  }

  const touch = TouchControls(canvas, { tap: tapKey, ctrlBreak, fullscreen: toggleFullscreen });

  function onKeyDown(event) {
    if (isFullscreenKey(event)) {
      event.preventDefault();
      if (!event.repeat)
        toggleFullscreen();
      return;
    }
    if (IsBrowserKey(event))
      return;
    if (machine === null) {
      if (event.repeat && runEnded)
        event.preventDefault(); // a key held as the show ended does not press "Run again"
      return;
    }
    event.preventDefault(); // the PC's key, not the page's (Tab, Space, the arrows...)
    const character = event.key.length === 1 && event.key.charCodeAt(0) < 0x80 ?
      event.key.charCodeAt(0) : 0;
    machine._PageKeyDown(PcScanCodes[event.code] || 0, shiftState(event), character);
  }

  // A hidden page shows nothing: the show stops where it is, and goes on from there when shown,
  // with no catching up.
  function onVisibilityChange() {
    pace.started = false;
    pace.due = -1; // not even the frames already due are drawn
    if (!document.hidden && whenShown !== null) {
      const go = whenShown;
      whenShown = null;
      go();
    }
  }
  // A double-click on the picture toggles fullscreen: both its clicks on the picture, with a
  // mouse (a double tap is no double-click).
  let firstClickOn = null;
  function onClick(event) {
    if (event.detail <= 1)
      firstClickOn = event.target;
  }
  function onDoubleClick() {
    if (firstClickOn === canvas && !touch.touchedLast())
      toggleFullscreen();
  }

  document.addEventListener('visibilitychange', onVisibilityChange);
  addEventListener('keydown', onKeyDown);
  addEventListener('click', onClick, true);
  canvas.addEventListener('dblclick', onDoubleClick);
  runAgain.addEventListener('click', () => {
    if (runEnded)
      start();
  });

  window.introTest = {
    // Goes on from the hold to frame n (null: paced from then on); settles with the frame
    // held at, or null when the show ends first.
    runTo(n) {
      const settled = new Promise(resolve => heldWaiters.push(resolve));
      holdAt = n;
      if (release !== null) {
        const go = release;
        release = null;
        go();
      }
      return settled;
    },
    held() {
      return release !== null ? shownFrame : null;
    },
    shown() {
      return shownFrame;
    },
    // The last frame the PC has reached, drawn or not (running ahead), null before the first.
    reached() {
      return reached;
    },
    textScreen() {
      return textLines;
    },
  };

  // Shows the flicker warning, with a Play button that starts the show.
  function offerPlay() {
    const notice = document.getElementById('notice');
    const play = document.getElementById('play');
    root.classList.add('waiting');
    notice.hidden = false;
    play.addEventListener('click', () => {
      notice.hidden = true;
      root.classList.remove('waiting');
      start();
    }, { once: true });
    play.focus();
  }

  if (typeof WebAssembly !== 'object') {
    root.classList.add('unable');
    document.getElementById('needs').hidden = false;
  } else if (matchMedia('(prefers-reduced-motion: reduce)').matches) {
    offerPlay();
  } else {
    start();
  }
})();
