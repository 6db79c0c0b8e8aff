// The intro's page on a phone: a 390 x 844 touch screen with no keyboard (Chromium's mobile
// emulation), turned, notched, a tablet's or a tiny one where a case says so. Frames come from
// intro-capture (page_harness.mjs runs the cases).
// Usage: node phone_test.mjs PAGE INTRO_CAPTURE [CASE...]
// Each case waits for what the page does at given virtual frames (the ?hold=N hook), never for
// a speed; wherever the strip is touched, Playwright's fake clock stands still but when a case
// runs it on, so that the strip fades only when the case says.
import {
  check, eventually, expectCanvasIs, expectClear, expectEnd, expectReadable, fullscreen, heldAt,
  isBox, layoutOf, open, runCases, runTo, setHidden, stillClock,
} from './page_harness.mjs';

const Portrait = { width: 390, height: 844 };
// The screens the page is held in: the viewport, the safe area's insets (a notch, a home bar),
// a point on the black beside the picture, and the picture's box there while the show plays,
// worked out by hand from the layout (page.css): 1rem is 16 px but on the tiny screens (4 px
// turned: 2.5% of the width; 5 px upright: 5%); below 3:2 a band 4rem high above the picture
// and one below it, from 3:2 on a column 10rem wide at either side; the picture the largest 4:3
// box in the rest of the safe area, centred there.
const Screens = {
  upright: { viewport: Portrait, point: [195, 100], picture: [0, 275.75, 390, 292.5] },
  turned: { viewport: { width: 844, height: 390 }, point: [60, 195],
    picture: [162, 0, 520, 390] },
  'turned, notched': { viewport: { width: 844, height: 390 }, point: [20, 195],
    insets: { left: 47, right: 47, bottom: 21 }, picture: [207, 23.25, 430, 322.5] },
  'tablet, turned': { viewport: { width: 1180, height: 820 }, point: [60, 410],
    picture: [128.6667, 64, 922.6667, 692] },
  'tablet, upright, notched': { viewport: { width: 820, height: 1180 }, point: [410, 100],
    insets: { top: 24, bottom: 20 }, picture: [0, 284.5, 820, 615] },
  'tiny, turned': { viewport: { width: 160, height: 100 }, point: [20, 50],
    picture: [40, 20, 80, 60] },
  'tiny, upright': { viewport: { width: 100, height: 160 }, point: [50, 10],
    picture: [0, 42.5, 100, 75] },
}; // (16384 x 16384, at this phone's 3 device pixels a CSS pixel, takes seconds to paint: the
// desk's layout case holds that size, with its bands at the end)
const Fingertip = 44; // CSS px: how high a control is where 1rem is 16 px
const Beside = Screens.upright.point;

// Holds the phone as screen: its viewport and its safe area (set through cdp, a CDP session of
// the page's, which keeps the insets while it lasts).
async function holdAs(page, cdp, screen) {
  await page.setViewportSize(screen.viewport);
  await cdp.send('Emulation.setSafeAreaInsetsOverride',
    { insets: { top: 0, right: 0, bottom: 0, left: 0, ...screen.insets } });
}

function isTiny(screen) {
  return Math.min(screen.viewport.width, screen.viewport.height) < 320;
}

// Whether the strip is shown (faded, it is still laid out, and a screen reader finds it).
async function stripShown(page) {
  return page.evaluate(() => getComputedStyle(document.getElementById('controls')).opacity === '1');
}

async function stripClassed(page) {
  return page.evaluate(() => document.getElementById('controls').classList.contains('shown'));
}

// The end screen: the exit code and "Run again" whole in the safe area, off the text screen
// and a fingertip high, the text screen readable.
async function expectEndFits(page, name, screen) {
  const layout = await layoutOf(page);
  expectClear(layout, name);
  for (const id of ['exit-code', 'run-again'])
    check(id in layout.controls, `no #${id} at the end in ${name}`);
  const button = layout.controls['run-again'];
  check(isTiny(screen) || button.height >= Fingertip,
    `"Run again" is ${button.height} px high in ${name}`);
  await expectReadable(page, name);
}

const Cases = {
  // Untouched, the strip is not shown; a touch beside the picture shows it there, in the safe
  // area and off the picture, and types nothing: the show goes on. The picture is where the
  // layout puts it.
  async touch_shows_the_strip_beside_the_picture(page) {
    await stillClock(page);
    const cdp = await page.context().newCDPSession(page);
    for (const [name, screen] of Object.entries(Screens)) {
      await holdAs(page, cdp, screen);
      let frame = 200;
      await open(page, frame);
      check(!await stripShown(page), `the strip shows untouched in ${name}`);
      await page.touchscreen.tap(...screen.point);
      check(await stripClassed(page), `a touch beside the picture shows no strip in ${name}`);
      frame += 2;
      check(await runTo(page, frame) === frame, 'a touch beside the picture ended the show');
      const layout = await layoutOf(page);
      check(isBox(layout.canvas, screen.picture), `the picture is at ` +
        `${JSON.stringify(layout.canvas)} in ${name}, want ${screen.picture}`);
      expectClear(layout, name);
      for (const id of ['break', 'fullscreen'])
        check(id in layout.controls && (isTiny(screen) || layout.controls[id].height >= Fingertip),
          `#${id} is ${JSON.stringify(layout.controls[id])} in ${name}`);
    }
  },

  // A tap on the picture is a keystroke: in the starfield it ends the show with code 0, in the
  // title it waits in the keyboard buffer and ends the starfield as it starts. The end screen
  // fits the screen, whichever, and "Run again" brings the title back.
  async tap_ends_the_show(page) {
    const taps = [['upright', 200], ['turned', 200], ['turned, notched', 200],
      ['tablet, turned', 200], ['tiny, turned', 200], ['tiny, upright', 200], ['upright', 50]];
    await open(page, 35);
    const cdp = await page.context().newCDPSession(page);
    for (const [name, at] of taps) {
      await holdAs(page, cdp, Screens[name]);
      check(await runTo(page, at) === at, `did not hold at frame ${at}`);
      await page.tap('#screen');
      await expectEnd(page, 0, '', 0);
      await expectEndFits(page, name, Screens[name]);
      await page.tap('#run-again');
      await heldAt(page, 35);
      check(await page.locator('#end').isHidden(), 'the end bar stays after "Run again"');
      await expectCanvasIs(page, 35);
    }
  },

  // The strip's Ctrl-Break in the title, touched beside the picture, on it (a keystroke the
  // break then empties from the buffer), or pressed by a finger that rests on it for 5 s: the
  // show runs on to the starfield, then "^C" and code 255. At the end the strip offers no
  // Ctrl-Break.
  async ctrl_break_control(page) {
    await stillClock(page);
    const cdp = await page.context().newCDPSession(page);
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type,
      touchPoints: points.map(([x, y]) => ({ x, y })) });
    for (const how of ['beside', 'on the picture', 'resting']) {
      await open(page, 50);
      if (how === 'on the picture')
        await page.tap('#screen');
      else
        await page.touchscreen.tap(...Beside);
      if (how === 'resting') {
        const { x, y, width, height } = (await layoutOf(page)).controls.break;
        await touch('touchStart', [[x + width / 2, y + height / 2]]);
        await page.clock.runFor(5000);
        await touch('touchEnd', []);
      } else {
        await page.tap('#break');
      }
      check(await runTo(page, 144) === 144, `a Ctrl-Break ${how} ended the show before the ` +
        'starfield');
      await expectEnd(page, 255, '^C', 1);
      await expectEndFits(page, 'upright', Screens.upright);
      await page.touchscreen.tap(...Beside);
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
        await page.touchscreen.tap(...Beside);
        await page.touchscreen.tap(...Beside);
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

  // On a fake clock: the strip stays while a finger rests on the screen and 3 s after the last
  // touch ends, a touch on it counting, and then fades away.
  async strip_fades_after_the_last_touch(page) {
    await stillClock(page);
    await open(page);
    const cdp = await page.context().newCDPSession(page);
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type,
      touchPoints: points.map(([x, y]) => ({ x, y })) });
    const steps = [ // a touch (a tap beside the picture, or on the strip; a finger put down
      // beside it, or lifted) or ms on; whether the strip is shown after it
      ['beside', true], [2000, true], ['strip', true], [2900, true], [200, false],
      ['beside', true], [2900, true], [200, false],
      ['down', true], [5000, true], ['up', true], [2900, true], [200, false],
    ];
    for (const [step, shown] of steps) {
      if (step === 'beside')
        await page.touchscreen.tap(...Beside);
      else if (step === 'strip')
        await page.locator('#controls').tap({ position: { x: 5, y: 5 } });
      else if (step === 'down')
        await touch('touchStart', [Beside]);
      else if (step === 'up')
        await touch('touchEnd', []);
      else
        await page.clock.runFor(step);
      const classed = await stripClassed(page);
      check(classed === shown, `after ${step} the strip is ${classed ? '' : 'not '}shown`);
    }
    check(await eventually(page, () => {
      const style = getComputedStyle(document.getElementById('controls'));
      return style.opacity === '0' && style.pointerEvents === 'none';
    }), 'the strip does not fade, or still takes touches faded');
  },

  // The strip's fullscreen control goes through the Fullscreen API, in and out, and names what
  // it will do, clear of the picture either way; the show goes on meanwhile.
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
    await page.touchscreen.tap(...Beside);
    for (const [full, label] of [[true, 'Leave fullscreen'], [false, 'Fullscreen']]) {
      await page.tap('#fullscreen');
      check(await eventually(page, want => (document.fullscreenElement !== null) === want, full),
        `the fullscreen control did not turn fullscreen ${full ? 'on' : 'off'}`);
      await eventually(page, want => document.getElementById('fullscreen').textContent === want,
        label); // the label follows fullscreenchange
      const shown = await page.locator('#fullscreen').textContent();
      check(shown === label, `the control says "${shown}", want "${label}"`);
      expectClear(await layoutOf(page), `fullscreen ${full ? 'on' : 'off'}`);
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

  // What a screen reader names the picture and each control, while the show plays (the strip
  // faded, as untouched) and at the end after a Ctrl-Break.
  async accessible_names(page) {
    const names = [
      ['show', 'img', 'The PC\'s screen: a key or a tap is a keystroke'],
      ['show', 'toolbar', 'The PC\'s controls'],
      ['show', 'button', 'Ctrl-Break: the PC\'s Ctrl and Break keys'],
      ['show', 'button', 'Fullscreen'],
      ['end', 'img', 'The PC\'s text screen: ^C'],
      ['end', 'button', 'Run again from power on'],
      ['end', 'button', 'Fullscreen'],
    ];
    await stillClock(page);
    await open(page, 50);
    for (const [when, role, name] of names) {
      if (when === 'end' && await page.locator('#end').isHidden()) {
        await page.touchscreen.tap(...Beside);
        await page.tap('#break');
        await expectEnd(page, 255, '^C', 1);
        await page.clock.runFor(3000); // the strip fades again
      }
      const found = await page.getByRole(role, { name, exact: true }).count();
      check(found === 1, `${found} elements of role ${role} named "${name}" at the ${when}`);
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
