// The intro's page (build/web/intro.html) at a desk: a 1024 x 768 window, a keyboard and a
// mouse. Frames come from intro-capture (page_harness.mjs runs the cases).
// Usage: node page_test.mjs PAGE INTRO_CAPTURE [CASE...]
// Each case waits for what the page does at given virtual frames (the ?hold=N hook), never for
// a speed; the pacing cases run on Playwright's fake clock.
import {
  CaptureFrames, answer, check, eventually, expectCanvasIs, expectClear, expectEnd,
  expectReadable, fullscreen, heldAt, inside, isBox, layoutOf, open, pageUrl, readCanvas,
  runCases, runTo, setHidden, started, stillClock,
} from './page_harness.mjs';

const FrameRate = 125875 / 1796 / 1000; // frames a millisecond
const RafSlack = 34; // ms: two animation frames of 60 Hz

// What the page shows t ms after its start when paced: the range of frames it may be at.
function pacedRange(t) {
  return [Math.floor((t - RafSlack) * FrameRate), Math.floor(t * FrameRate)];
}

// Loads the page and finds it saying line, the one thing it shows, whole on the screen.
async function expectSays(page, line) {
  await page.goto(pageUrl);
  const words = (await page.evaluate(() => document.body.innerText)).trim();
  check(words === line, `the page says "${words}", want "${line}"`);
  const box = await page.evaluate(() => {
    const range = document.createRange();
    const shown = [...document.querySelectorAll('.saying')].find(e => e.innerText.trim() !== '');
    range.selectNodeContents(shown);
    const { x, y, width, height } = range.getBoundingClientRect();
    return { x, y, width, height };
  });
  check(inside(box, { x: 0, y: 0, width: 1024, height: 768 }),
    `the line is at ${JSON.stringify(box)}`);
}

// ?hold values that name no frame the show numbers (0 to 2^32 - 1), each ignored.
const BadHolds = ['1e99', 'Infinity', '9'.repeat(100000), 'abc', '-1', '', '1.5', '0x10', '+7',
  ' 7', '7 ', '4294967296'];

const Cases = {
  // Loaded: the title, the focus, and frames equal to intro-capture's, pixel for pixel.
  async frames(page) {
    await open(page, CaptureFrames[0]);
    check(/^Zambrelloquintex Intro \d+\.\d+\.\d+$/.test(await page.title()), `title "${await page.title()}"`);
    check(await page.evaluate(() => document.activeElement.id === 'screen' && document.hasFocus()),
      'the page does not have the focus on load');
    for (const frame of CaptureFrames) {
      if (frame !== CaptureFrames[0])
        check(await runTo(page, frame) === frame, `did not hold at frame ${frame}`);
      await expectCanvasIs(page, frame);
    }
  },

  // A Space in the starfield ends the show with code 0 and the focus goes to "Run again", its
  // ring plain to see; the Space held on repeats there without pressing it. Enter, Space or a
  // double-click on "Run again" starts from power on (a double-click there is no fullscreen),
  // the show's state fresh: the starfield's generator starts again, so its frame is the same.
  async space_in_starfield(page) {
    await open(page, 35);
    for (const again of ['Enter', 'Space', 'dblclick']) {
      check(await runTo(page, 200) === 200, 'did not hold at frame 200');
      await expectCanvasIs(page, 200);
      await page.keyboard.down('Space');
      await expectEnd(page, 0, '', 0);
      await page.keyboard.down('Space'); // a repeat
      await page.keyboard.up('Space');
      check(await page.locator('#end').isVisible(), 'a Space held on pressed "Run again"');
      const ring = await page.evaluate(() => {
        const focused = document.activeElement, style = getComputedStyle(focused);
        return { id: focused.id, shown: focused.matches(':focus-visible'),
          style: style.outlineStyle, width: parseFloat(style.outlineWidth),
          colour: style.outlineColor };
      });
      check(ring.id === 'run-again' && ring.shown && ring.style === 'solid' && ring.width >= 2 &&
        ring.colour === 'rgb(255, 255, 255)', `the focus ring at the end: ${JSON.stringify(ring)}`);
      if (again === 'dblclick')
        await page.dblclick('#run-again');
      else
        await page.keyboard.press(again);
      await heldAt(page, 35);
      check(await page.locator('#end').isHidden(), `the end bar stays after ${again}`);
      check(!await fullscreen(page), `${again} on "Run again" turned fullscreen on`);
      await expectCanvasIs(page, 35);
    }
  },

  // Ctrl+Pause in the title: the show runs on to the starfield, then "^C" and code 255.
  async ctrl_pause_before_starfield(page) {
    await open(page, 50);
    await page.keyboard.press('Control+Pause');
    check(await runTo(page, 144) === 144, 'a Ctrl-Break ended the show before the starfield');
    await expectEnd(page, 255, '^C', 1);
  },

  // Modifiers, locks, a plain Pause and the fullscreen keys make no keystroke; a double-click
  // toggles fullscreen on the picture, not beside it (on the black of a 16:9 window).
  async keys_that_end_nothing(page) {
    await page.setViewportSize({ width: 1280, height: 720 });
    await open(page, 200);
    let frame = 200;
    const keys = ['Shift', 'Control', 'Alt', 'Meta', 'CapsLock', 'NumLock', 'ScrollLock',
      'Pause', 'ShiftRight', 'ControlRight', 'AltRight'];
    for (const key of keys) {
      await page.keyboard.press(key);
      frame += 2;
      check(await runTo(page, frame) === frame, `${key} ended the show`);
    }
    const toggles = [['click', false], ['Alt+Enter', true], ['F11', false], ['dblclick', true],
      ['dblclick beside', true], ['click', true], ['Alt+Enter', false], ['dblclick beside', false]];
    for (const [key, full] of toggles) {
      if (key === 'dblclick')
        await page.dblclick('#screen');
      else if (key === 'dblclick beside')
        await page.mouse.dblclick(80, 360);
      else if (key === 'click')
        await page.click('#screen');
      else
        await page.keyboard.press(key);
      frame += 2;
      check(await runTo(page, frame) === frame, `${key} ended the show`);
      check(await fullscreen(page) === full,
        `after ${key} fullscreen is not ${full ? 'on' : 'off'}`);
      check(await page.locator('#controls').isHidden(), `${key} showed the touch controls`);
    }
    await page.keyboard.press('KeyX');
    await expectEnd(page, 0, '', 0);
  },

  // The browser's own shortcuts stay the browser's while the show plays: the page leaves each
  // alone (its default is not prevented: the browser reloads, zooms...) and the PC never sees it
  // (in the starfield any key of the PC's ends the show). Each is a KeyboardEvent put to the
  // page, so that none is carried out here. A Ctrl+C after them is the PC's, and ends the show.
  async browser_keys_stay_the_browsers(page) {
    const shortcuts = ['F5', 'Control+KeyR', 'Control+Shift+KeyR', 'Shift+F5', 'Control+F5',
      'Control+Equal', 'Control+Shift+Equal', 'Control+Minus', 'Control+Digit0',
      'Control+NumpadAdd', 'Control+NumpadSubtract', 'Control+Numpad0', 'Meta+Equal', 'Meta+KeyR',
      'Meta+Minus', 'F12', 'Control+Shift+KeyI', 'Control+Shift+KeyJ', 'Alt+ArrowLeft',
      'Alt+ArrowRight', 'Control+KeyF', 'F3', 'Control+KeyP', 'Control+KeyL', 'F6', 'Alt+KeyD',
      'Control+KeyT', 'Control+KeyN', 'Control+KeyW', 'Control+Tab', 'Control+PageDown',
      'Control+Digit1'];
    const press = (shortcut, key) => page.evaluate(([shortcut, key]) => {
      const held = shortcut.split('+'), code = held.pop();
      const event = new KeyboardEvent('keydown', { code, key: key || code, bubbles: true,
        cancelable: true, ctrlKey: held.includes('Control'), shiftKey: held.includes('Shift'),
        altKey: held.includes('Alt'), metaKey: held.includes('Meta') });
      return document.activeElement.dispatchEvent(event); // false: prevented
    }, [shortcut, key]);
    let frame = 200;
    await open(page, frame);
    for (const shortcut of shortcuts) {
      check(await press(shortcut), `the page took ${shortcut} from the browser`);
      frame += 2;
      check(await runTo(page, frame) === frame, `${shortcut} reached the PC and ended the show`);
    }
    check(!await press('Control+KeyC', 'c'), 'the page left Ctrl+C, a key of the PC\'s, alone');
    await expectEnd(page, 0, '', 0);
  },

  // The picture at 4:3, as large as the viewport allows, centred on black, its pixels sharp;
  // at the end the text screen, clear of the end bar, is readable. The boxes are worked out by
  // hand from the layout (page.css): 1rem is 16 px but on a screen too small (5% of the width,
  // 6.25% of the height below 3:2; 2.5% of the width, 12% of the height from 3:2 on); with a
  // mouse no band while the show plays; at the end bands 4rem high above and below the picture
  // (below 3:2) or columns 10rem wide beside it, a margin of 0.5rem, and the text screen at
  // least 50rem wide.
  async layout(page) {
    await open(page, 35);
    // (16384 x 16384 only at the end, where the end bar is: painted in the show as well, the
    // two take seconds on two cores)
    const sizes = [ // viewport, the show or its end, and the canvas's box there
      [[1024, 768], 'show', [0, 0, 1024, 768]],
      [[500, 700], 'show', [0, 162.5, 500, 375]],
      [[1280, 720], 'show', [160, 0, 960, 720]],
      [[160, 100], 'show', [13.3333, 0, 133.3333, 100]],
      [[100, 160], 'show', [0, 42.5, 100, 75]],
      [[16384, 100], 'show', [8125.3333, 0, 133.3333, 100]],
      [[1024, 768], 'end', [96, 72, 832, 624]],
      [[500, 700], 'end', [8, 72, 800, 600]],
      [[1280, 720], 'end', [170.6667, 8, 938.6667, 704]],
      [[240, 180], 'end', [5.625, 50.625, 562.5, 421.875]],
      [[160, 100], 'end', [42, 2, 200, 150]],
      [[100, 160], 'end', [2.5, 22.5, 250, 187.5]],
      [[16384, 16384], 'end', [8, 2054, 16368, 12276]],
      [[16384, 100], 'end', [7892, 6, 600, 450]],
      [[100, 16384], 'end', [2.5, 8098.25, 250, 187.5]],
    ];
    for (const [[width, height], when, want] of sizes) {
      if (when === 'end' && await page.locator('#end').isHidden()) {
        await page.keyboard.press('KeyX'); // in the title: it ends the starfield as it starts
        await expectEnd(page, 0, '', 0);
      }
      await page.setViewportSize({ width, height });
      const name = `${width}x${height} at the ${when}`, layout = await layoutOf(page);
      check(isBox(layout.canvas, want),
        `in ${name} the canvas is at ${JSON.stringify(layout.canvas)}, want ${want}`);
      expectClear(layout, name);
      if (when === 'end')
        await expectReadable(page, name);
      else
        check(await page.locator('#controls').isHidden(), `the touch controls show in ${name}`);
    }
    const style = await page.evaluate(() => [
      getComputedStyle(document.getElementById('screen')).imageRendering,
      getComputedStyle(document.body).backgroundColor,
      document.querySelector('meta[name="viewport"]').content]);
    check(style[0] === 'auto' && style[1] === 'rgb(0, 0, 0)', `styles at the end ${style}`);
    check(/(^|[ ,])viewport-fit=cover($|[ ,])/.test(style[2]),
      `the viewport is "${style[2]}": the safe area's insets are zero on a notched phone`);
    await page.click('#run-again');
    await heldAt(page, 35);
    check(await page.evaluate(() => getComputedStyle(document.getElementById('screen'))
      .imageRendering) === 'pixelated', 'the picture\'s pixels are not sharp');
  },

  // Where the page cannot run, it says in one line what it needs, and shows nothing else:
  // without JavaScript, and in a browser without WebAssembly.
  no_javascript: [{ javaScriptEnabled: false },
    page => expectSays(page, 'This page needs JavaScript to run the intro.')],
  async no_webassembly(page) {
    await page.addInitScript(() => { delete window.WebAssembly; });
    await expectSays(page, 'This page needs WebAssembly to run the intro.');
  },

  // With prefers-reduced-motion the show, which flickers fast, does not start by itself: the
  // page says so and offers Play, which has the focus; Enter, Space or a click plays it.
  async reduced_motion_waits_for_play(page) {
    await page.emulateMedia({ reducedMotion: 'reduce' });
    for (const how of ['Enter', 'Space', 'click']) {
      await page.goto(`${pageUrl}?hold=35`);
      const state = await page.evaluate(() => ({ words: document.body.innerText.trim(),
        focus: document.activeElement.id, reached: window.introTest.reached() }));
      const want = { words: 'This show contains fast flicker.\nPlay the show', focus: 'play',
        reached: null };
      check(JSON.stringify(state) === JSON.stringify(want),
        `before Play the page is ${JSON.stringify(state)}, want ${JSON.stringify(want)}`);
      const play = (await layoutOf(page)).controls.play;
      check(inside(play, { x: 0, y: 0, width: 1024, height: 768 }),
        `Play is at ${JSON.stringify(play)}`);
      if (how === 'click')
        await page.click('#play');
      else
        await page.keyboard.press(how);
      await heldAt(page, 35);
      check(await page.locator('#notice').isHidden(), `the notice stays after ${how} on Play`);
      await expectCanvasIs(page, 35);
    }
  },

  // A ?hold that names no frame the show numbers plays the page as without it: paced, never
  // held, answering. The fake clock stands still from the start of the PC on, but for the
  // second it is run on: the first frame is shown at its first animation frame.
  async bad_holds_play(page) {
    await stillClock(page);
    const state = () => answer(page, 'the page\'s state',
      () => [window.introTest.held(), window.introTest.shown()]);
    for (const hold of BadHolds) {
      await page.goto(`${pageUrl}?hold=${encodeURIComponent(hold)}`);
      await started(page);
      const name = JSON.stringify(hold.length > 12 ? hold.slice(0, 12) + '...' : hold);
      const before = await state();
      check(before.every(v => v === null), `?hold=${name}: ${before} before any animation frame`);
      await page.clock.runFor(1000);
      const [held, shown] = await state();
      const [low, high] = pacedRange(1000);
      check(held === null, `?hold=${name} held at frame ${held}`);
      check(shown >= low && shown <= high,
        `?hold=${name}: frame ${shown} 1 s after the PC started, want ${low}..${high}`);
    }
  },

  // A whole number of frames, leading zeros and all, is held at; the first frame too.
  async holds_at_whole_numbers(page) {
    for (const [hold, frame] of [['0', 0], ['007', 7], ['35', 35]]) {
      await page.goto(`${pageUrl}?hold=${hold}`);
      await heldAt(page, frame);
    }
  },

  // Running ahead to a hold far off (the last frame the show numbers) the page answers: it
  // renders, takes keys, and a Space in the starfield ends the show with code 0.
  async running_ahead_answers(page) {
    await page.goto(`${pageUrl}?hold=4294967295`);
    check(await eventually(page, () => window.introTest && window.introTest.reached() >= 200),
      'running ahead, the page did not reach frame 200');
    check(await answer(page, 'running ahead', () => window.introTest.shown()) === null,
      'the page drew a frame before the hold');
    await page.keyboard.press('Space');
    check(await eventually(page, () => !document.getElementById('end').hidden),
      'a Space while running ahead did not end the show');
    const shown = await page.locator('#exit-code').textContent();
    check(shown === 'Exit code 0', `the page says "${shown}" after a Space while running ahead`);
  },

  // Paced on a fake clock: 125875/1796 frames a second whatever the animation frame rate, and a
  // long gap (a hidden tab) is not caught up with. The clock runs only when told to, from the
  // start of the PC on.
  async paced_to_the_virtual_clock(page) {
    await stillClock(page);
    await open(page);
    const rate = FrameRate, slack = RafSlack;
    await page.clock.runFor(2000);
    const at2s = await page.evaluate(() => window.introTest.shown());
    const [low2s, high2s] = pacedRange(2000);
    check(at2s >= low2s && at2s <= high2s, `frame ${at2s} shown after 2 s`);
    await page.clock.fastForward(10000);
    await page.clock.runFor(1000);
    const after = await page.evaluate(() => window.introTest.shown());
    const low = at2s + Math.floor((1000 - slack) * rate), high = at2s + 1 + Math.ceil(1000 * rate);
    check(after >= low && after <= high, `frame ${after} 1 s after a 10 s gap at frame ${at2s}`);
  },

  // Hidden in the starfield, on a fake clock whose animation frames go on: the frame on the
  // canvas stays for the 5 s hidden; shown again, the show goes on from that frame at
  // 125875/1796 frames a second, with none of the hidden time caught up with.
  async hidden_page_pauses(page) {
    await stillClock(page);
    await open(page);
    const rate = FrameRate, slack = RafSlack;
    const shown = () => page.evaluate(() => window.introTest.shown());
    await page.clock.runFor(3000);
    await setHidden(page, true);
    const before = await shown(), picture = (await readCanvas(page)).rgba;
    check(before >= Math.floor((3000 - slack) * rate), `frame ${before} shown after 3 s`);
    await page.clock.runFor(5000);
    const hidden = await shown();
    check(hidden === before, `hidden at frame ${before}, the page went on to frame ${hidden}`);
    check((await readCanvas(page)).rgba.equals(picture), 'the canvas changed while hidden');
    await setHidden(page, false);
    await page.clock.runFor(1000);
    const after = await shown();
    const low = before + Math.floor((1000 - slack) * rate);
    const high = before + 1 + Math.ceil(1000 * rate);
    check(after >= low && after <= high,
      `frame ${after} 1 s after being shown again at frame ${before}, want ${low}..${high}`);
  },
};

await runCases(Cases, { viewport: { width: 1024, height: 768 } });
