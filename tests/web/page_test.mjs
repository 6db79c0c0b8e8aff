// The intro's page (build/web/intro.html) at a desk: a 1024 x 768 window, a keyboard and a
// mouse. Frames come from intro-capture (page_harness.mjs runs the cases).
// Usage: node page_test.mjs PAGE INTRO_CAPTURE [CASE...]
// Each case waits for what the page does at given virtual frames (the ?hold=N hook), never for
// a speed; the pacing cases run on Playwright's fake clock.
import {
  CaptureFrames, answer, check, eventually, expectCanvasIs, expectEnd, fullscreen, heldAt, open, pageUrl,
  readCanvas, runCases, runTo, setHidden, started, stillClock,
} from './page_harness.mjs';

const FrameRate = 125875 / 1796 / 1000; // frames a millisecond
const RafSlack = 34; // ms: two animation frames of 60 Hz

// What the page shows t ms after its start when paced: the range of frames it may be at.
function pacedRange(t) {
  return [Math.floor((t - RafSlack) * FrameRate), Math.floor(t * FrameRate)];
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

  // A Space in the starfield ends the show with code 0; "Run again" starts from power on with
  // the show's state fresh: the starfield's generator starts again, so its frame is the same.
  async space_in_starfield(page) {
    await open(page, 35);
    check(await runTo(page, 200) === 200, 'did not hold at frame 200');
    await page.keyboard.press('Space');
    await expectEnd(page, 0, '', 0);
    await page.click('#run-again');
    await heldAt(page, 35);
    check(await page.locator('#end').isHidden(), 'the end bar stays after "Run again"');
    await expectCanvasIs(page, 35);
    check(await runTo(page, 200) === 200, 'did not hold at frame 200 again');
    await expectCanvasIs(page, 200);
    await page.keyboard.press('Space');
    await expectEnd(page, 0, '', 0);
  },

  // Ctrl+Pause in the title: the show runs on to the starfield, then "^C" and code 255.
  async ctrl_pause_before_starfield(page) {
    await open(page, 50);
    await page.keyboard.press('Control+Pause');
    check(await runTo(page, 144) === 144, 'a Ctrl-Break ended the show before the starfield');
    await expectEnd(page, 255, '^C', 1);
  },

  // Modifiers, locks, a plain Pause and the fullscreen keys make no keystroke.
  async keys_that_end_nothing(page) {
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
      ['click', true], ['Alt+Enter', false]];
    for (const [key, full] of toggles) {
      if (key === 'dblclick')
        await page.dblclick('#screen');
      else if (key === 'click')
        await page.click('#screen');
      else
        await page.keyboard.press(key);
      frame += 2;
      check(await runTo(page, frame) === frame, `${key} ended the show`);
      check(await fullscreen(page) === full,
        `${key} did not turn fullscreen ${full ? 'on' : 'off'}`);
      check(await page.locator('#controls').isHidden(), `${key} showed the touch controls`);
    }
    await page.keyboard.press('KeyX');
    await expectEnd(page, 0, '', 0);
  },

  // The picture at 4:3, as large as the viewport allows, centred on black, its pixels sharp.
  async layout(page) {
    await open(page, 35);
    const sizes = [ // viewport, and the canvas's place in it, worked out by hand
      [{ width: 1024, height: 768 }, [0, 0, 1024, 768]],
      [{ width: 500, height: 700 }, [0, 162.5, 500, 375]],
      [{ width: 1280, height: 720 }, [160, 0, 960, 720]],
    ];
    for (const [viewport, want] of sizes) {
      await page.setViewportSize(viewport);
      const got = await page.evaluate(() => {
        const box = document.getElementById('screen').getBoundingClientRect();
        return [box.x, box.y, box.width, box.height];
      });
      check(got.every((v, i) => Math.abs(v - want[i]) < 0.5),
        `in ${viewport.width}x${viewport.height} the canvas is at ${got}, want ${want}`);
    }
    const style = await page.evaluate(() => [
      getComputedStyle(document.getElementById('screen')).imageRendering,
      getComputedStyle(document.body).backgroundColor]);
    check(style[0] === 'pixelated' && style[1] === 'rgb(0, 0, 0)', `styles ${style}`);
    check(await page.locator('#controls').isHidden(), 'the touch controls show untouched');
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
