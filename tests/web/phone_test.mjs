// The intro's page on a phone: a 390 x 844 touch screen with no keyboard (Chromium's mobile
// emulation), turned to 844 x 390 where a case says so. Frames come from intro-capture
// (page_harness.mjs runs the cases).
// Usage: node phone_test.mjs PAGE INTRO_CAPTURE [CASE...]
// Each case waits for what the page does at given virtual frames (the ?hold=N hook), never for
// a speed; wherever the strip is touched, Playwright's fake clock stands still but when a case
// runs it on, so that the strip fades only when the case says.
import {
  boxOf, check, eventually, expectCanvasIs, expectEnd, fullscreen, heldAt, open, runCases, runTo,
  setHidden, stillClock,
} from './page_harness.mjs';

const Portrait = { width: 390, height: 844 };
const Landscape = { width: 844, height: 390 };
// A point of each screen on the black beside the picture (worked out from its 4:3 box).
const Beside = [[Portrait, { x: 195, y: 100 }], [Landscape, { x: 60, y: 195 }]];

function overlaps(a, b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

function inside(box, viewport) {
  return box.x >= 0 && box.y >= 0 && box.x + box.width <= viewport.width &&
    box.y + box.height <= viewport.height;
}

async function stripShown(page) {
  return page.locator('#controls').isVisible();
}

// The end screen's exit code and "Run again" lie whole on the screen, a fingertip high.
async function expectEndFits(page, viewport) {
  const name = `${viewport.width}x${viewport.height}`;
  for (const selector of ['#exit-code', '#run-again']) {
    const box = await boxOf(page, selector);
    check(inside(box, viewport), `${selector} is at ${JSON.stringify(box)} in ${name}`);
  }
  const button = await boxOf(page, '#run-again');
  check(button.height >= 44, `"Run again" is ${button.height} px high in ${name}`);
}

const Cases = {
  // Untouched, no control covers the picture; a touch beside it shows the strip there, on the
  // screen and off the picture, and types nothing: the show goes on.
  async touch_shows_the_strip_beside_the_picture(page) {
    await stillClock(page);
    for (const [viewport, point] of Beside) {
      await page.setViewportSize(viewport);
      let frame = 200;
      await open(page, frame);
      const name = `${viewport.width}x${viewport.height}`;
      check(!await stripShown(page), `the strip shows untouched in ${name}`);
      await page.touchscreen.tap(point.x, point.y);
      check(await stripShown(page), `a touch beside the picture shows no strip in ${name}`);
      frame += 2;
      check(await runTo(page, frame) === frame, 'a touch beside the picture ended the show');
      const picture = await boxOf(page, '#screen');
      for (const selector of ['#break', '#fullscreen']) {
        const box = await boxOf(page, selector);
        check(inside(box, viewport) && !overlaps(box, picture) && box.height >= 44,
          `${selector} is at ${JSON.stringify(box)} in ${name}, the picture at ` +
          JSON.stringify(picture));
      }
    }
  },

  // A tap on the picture is a keystroke: in the starfield it ends the show with code 0, in the
  // title it waits in the keyboard buffer and ends the starfield as it starts. The end screen
  // fits the phone held either way, and "Run again" brings the title back.
  async tap_ends_the_show(page) {
    const taps = [[Portrait, 200], [Landscape, 200], [Portrait, 50]];
    await open(page, 35);
    for (const [viewport, at] of taps) {
      await page.setViewportSize(viewport);
      check(await runTo(page, at) === at, `did not hold at frame ${at}`);
      await page.tap('#screen');
      await expectEnd(page, 0, '', 0);
      await expectEndFits(page, viewport);
      await page.tap('#run-again');
      await heldAt(page, 35);
      check(await page.locator('#end').isHidden(), 'the end bar stays after "Run again"');
      await expectCanvasIs(page, 35);
    }
  },

  // The strip's Ctrl-Break in the title, touched beside the picture or on it (a keystroke the
  // break then empties from the buffer): the show runs on to the starfield, then "^C" and code
  // 255. At the end the strip offers no Ctrl-Break.
  async ctrl_break_control(page) {
    await stillClock(page);
    for (const onPicture of [false, true]) {
      await open(page, 50);
      if (onPicture)
        await page.tap('#screen');
      else
        await page.touchscreen.tap(Beside[0][1].x, Beside[0][1].y);
      await page.tap('#break');
      check(await runTo(page, 144) === 144, 'a Ctrl-Break ended the show before the starfield');
      await expectEnd(page, 255, '^C', 1);
      await expectEndFits(page, Portrait);
      await page.touchscreen.tap(Beside[0][1].x, Beside[0][1].y);
      check(await page.locator('#break').isHidden(), 'the strip offers Ctrl-Break at the end');
    }
  },

  // A double tap beside the picture, a drag on it (past a tap's wobble, short of a swipe) or a
  // swipe across it types nothing and leaves fullscreen as it is (a double tap is no
  // double-click); the show goes on. A tap that wobbles a few pixels, as a finger does, types.
  async touches_that_type_nothing(page) {
    const cdp = await page.context().newCDPSession(page);
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type,
      touchPoints: points.map(([x, y]) => ({ x, y })) });
    // One finger down at the first point, moved through the others, lifted at the last.
    const stroke = async ([first, ...rest]) => {
      await touch('touchStart', [first]);
      for (const point of rest)
        await touch('touchMove', [point]);
      await touch('touchEnd', []);
    };
    const gestures = {
      'double tap': async () => {
        await page.touchscreen.tap(Beside[0][1].x, Beside[0][1].y);
        await page.touchscreen.tap(Beside[0][1].x, Beside[0][1].y);
      },
      'drag of 30 px': () => stroke([[180, 420], [190, 420], [200, 421], [210, 420]]),
      swipe: () => stroke([[100, 420], [130, 425], [170, 425], [220, 425], [280, 425]]),
    };
    let frame = 200;
    await open(page, frame);
    for (const [name, gesture] of Object.entries(gestures)) {
      await gesture();
      frame += 2;
      check(await runTo(page, frame) === frame, `a ${name} ended the show`);
      check(!await fullscreen(page), `a ${name} turned fullscreen on`);
    }
    await stroke([[195, 420], [199, 423], [201, 426]]); // a tap that moves 7 px ends the show
    await expectEnd(page, 0, '', 0);
  },

  // On a fake clock: the strip stays 3 s after the last touch, a touch on it counting, and
  // then fades away.
  async strip_fades_after_the_last_touch(page) {
    await stillClock(page);
    await open(page);
    const { x, y } = Beside[0][1];
    const steps = [ // a touch (beside the picture, or on the strip) or ms on; shown after it
      ['beside', true], [2000, true], ['strip', true], [2900, true], [200, false],
      ['beside', true], [2900, true], [200, false],
    ];
    for (const [step, shown] of steps) {
      if (step === 'beside')
        await page.touchscreen.tap(x, y);
      else if (step === 'strip')
        await page.locator('#controls').tap({ position: { x: 5, y: 5 } });
      else
        await page.clock.runFor(step);
      const classed = await page.evaluate(() =>
        document.getElementById('controls').classList.contains('shown'));
      check(classed === shown, `after ${step} the strip is ${classed ? '' : 'not '}shown`);
    }
    check(await eventually(page, () =>
      getComputedStyle(document.getElementById('controls')).visibility === 'hidden'),
      'the strip is not hidden once faded');
  },

  // The strip's fullscreen control goes through the Fullscreen API, in and out, and names what
  // it will do; the show goes on meanwhile.
  async fullscreen_control(page) {
    await page.addInitScript(() => {
      window.fullscreenCalls = [];
      const request = Element.prototype.requestFullscreen;
      Element.prototype.requestFullscreen = function (...args) {
        window.fullscreenCalls.push('request');
        return request.apply(this, args);
      };
      const exit = Document.prototype.exitFullscreen;
      Document.prototype.exitFullscreen = function (...args) {
        window.fullscreenCalls.push('exit');
        return exit.apply(this, args);
      };
    });
    await stillClock(page);
    let frame = 200;
    await open(page, frame);
    await page.touchscreen.tap(Beside[0][1].x, Beside[0][1].y);
    for (const [full, label] of [[true, 'Leave fullscreen'], [false, 'Fullscreen']]) {
      await page.tap('#fullscreen');
      check(await eventually(page, want => (document.fullscreenElement !== null) === want, full),
        `the fullscreen control did not turn fullscreen ${full ? 'on' : 'off'}`);
      await eventually(page, want => document.getElementById('fullscreen').textContent === want,
        label); // the label follows fullscreenchange
      const shown = await page.locator('#fullscreen').textContent();
      check(shown === label, `the control says "${shown}", want "${label}"`);
      frame += 2;
      check(await runTo(page, frame) === frame, 'the fullscreen control ended the show');
    }
    const calls = await page.evaluate(() => window.fullscreenCalls);
    check(calls.join() === 'request,exit', `the Fullscreen API was called: ${calls}`);
    check(!await fullscreen(page), 'still fullscreen');
  },

  // A Screen Wake Lock while the show plays: asked for at the start, let go when the page is
  // hidden and asked for again when it is shown, let go at the end, asked for again by "Run
  // again". A lock granted only after the show has ended, or the page been hidden, is let go as
  // it comes. The page asks for no other permission (each asking function is watched).
  async wake_lock_while_playing(page) {
    await page.addInitScript(watchPermissions);
    await open(page, 200);
    const steps = [ // a step, and what the page then asks of the lock (it answers at grant)
      ['start', 'wake screen'], ['grant', 'granted'], ['hide', 'release'], ['show', 'wake screen'],
      ['grant', 'granted'], ['tap', 'release'], ['run again', 'wake screen'],
      ['tap', ''], ['grant', 'granted,release'], // granted after the show ended
      ['run again', 'wake screen'], ['hide', ''], ['grant', 'granted,release'], // while hidden
      ['show', 'wake screen'], ['grant', 'granted'],
    ];
    let want = [];
    for (const [step, asks] of steps) {
      if (step === 'hide' || step === 'show')
        await setHidden(page, step === 'hide');
      else if (step === 'grant')
        check(await page.evaluate(() => window.grantWakeLock()), 'no wake lock asked for to grant');
      else if (step === 'tap')
        await page.tap('#screen').then(() => runTo(page, 1e9));
      else if (step === 'run again')
        await page.tap('#run-again');
      want = want.concat(asks === '' ? [] : asks.split(','));
      await eventually(page, w => window.asked.join() === w, want.join());
      const got = await page.evaluate(() => window.asked.join());
      check(got === want.join(), `after ${step} the page asked "${got}", want "${want}"`);
    }
  },
};

// In the page, before its scripts: a wake lock that logs its requests, grants and releases to
// window.asked, granting what is asked for only at window.grantWakeLock() (whether there was
// anything to grant), and every other function through which a page asks for a permission
// logging "asked NAME" there.
function watchPermissions() {
  const asked = window.asked = [];
  const sentinel = type => {
    const lock = new EventTarget();
    lock.type = type;
    lock.released = false;
    lock.release = () => {
      asked.push('release');
      lock.released = true;
      lock.dispatchEvent(new Event('release'));
      return Promise.resolve();
    };
    return lock;
  };
  let asking = [];
  window.grantWakeLock = () => {
    const grants = asking;
    asking = [];
    grants.forEach(grant => {
      asked.push('granted');
      grant();
    });
    return grants.length > 0;
  };
  const wakeLock = {
    request(type) {
      asked.push('wake ' + type);
      return new Promise(resolve => asking.push(() => resolve(sentinel(type))));
    },
  };
  Object.defineProperty(Navigator.prototype, 'wakeLock',
    { configurable: true, get: () => wakeLock });
  const askers = [
    [Notification, 'requestPermission'], [Geolocation.prototype, 'getCurrentPosition'],
    [Geolocation.prototype, 'watchPosition'], [MediaDevices.prototype, 'getUserMedia'],
    [MediaDevices.prototype, 'getDisplayMedia'], [Permissions.prototype, 'query'],
    [StorageManager.prototype, 'persist'], [Navigator.prototype, 'requestMIDIAccess'],
    [Clipboard.prototype, 'readText'], [Clipboard.prototype, 'read'],
    [Navigator.prototype, 'requestMediaKeySystemAccess'], [Element.prototype, 'requestPointerLock'],
  ];
  for (const [owner, name] of askers) {
    const real = owner[name];
    owner[name] = function (...args) {
      asked.push('asked ' + name);
      return real.apply(this, args);
    };
  }
}

await runCases(Cases, { viewport: Portrait, hasTouch: true, isMobile: true, deviceScaleFactor: 3 });
