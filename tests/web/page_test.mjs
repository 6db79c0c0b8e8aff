// The intro's page (build/web/intro.html) in a real browser: Debian's chromium, driven by
// playwright-core, one browser for every case, a fresh page each. Frames come from intro-capture.
// Usage: node page_test.mjs PAGE INTRO_CAPTURE [CASE...]
// Each case waits for what the page does at given virtual frames (the ?hold=N hook), never for
// a speed; the pacing case runs on Playwright's fake clock.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launchChromium } from './browser.mjs';
import { readPalettedPng } from './png.mjs';

const [pagePath, capturePath, ...only] = process.argv.slice(2);
const pageUrl = pathToFileURL(resolve(pagePath)).href;
const CaptureFrames = [35, 70, 200]; // the title, the interference pattern, the starfield
const Blank = ' '.repeat(80);

class Failure extends Error {}
function check(condition, message) {
  if (!condition) throw new Failure(message);
}

// intro-capture's frames, as the headless virtual PC gives them.
function captureFrames() {
  const dir = mkdtempSync(join(tmpdir(), 'web-test-'));
  try {
    execFileSync(capturePath, ['--out', dir, '--frames', CaptureFrames.join(','),
      '--until-frame', String(Math.max(...CaptureFrames))]);
    const frames = {};
    for (const n of CaptureFrames)
      frames[n] = readPalettedPng(join(dir, `frame-${String(n).padStart(5, '0')}.png`));
    return frames;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}
const captured = captureFrames();

// What the canvas shows, as RGBA bytes. Read through a copy: the page's canvas is never read
// back, which the browser would warn of when done often.
async function readCanvas(page) {
  const { width, height, base64 } = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const copy = document.createElement('canvas');
    copy.width = canvas.width;
    copy.height = canvas.height;
    const context = copy.getContext('2d');
    context.drawImage(canvas, 0, 0);
    const data = context.getImageData(0, 0, copy.width, copy.height).data;
    let text = '';
    for (let i = 0; i < data.length; i++) text += String.fromCharCode(data[i]);
    return { width: copy.width, height: copy.height, base64: btoa(text) };
  });
  return { width, height, rgba: Buffer.from(base64, 'base64') };
}

// The canvas's pixels against a captured frame, each colour index through the PNG's palette.
async function expectCanvasIs(page, frame) {
  const png = captured[frame];
  check(png.width === 320 && png.height === 200, `frame ${frame} is ${png.width}x${png.height}`);
  check(new Set(png.pixels).size > 1, `intro-capture's frame ${frame} is one colour`);
  const { width, height, rgba } = await readCanvas(page);
  check(width === 320 && height === 200, `the canvas is ${width}x${height} at frame ${frame}`);
  let wrong = 0, first = '';
  for (let i = 0; i < png.pixels.length; i++) {
    const c = png.pixels[i], p = png.palette;
    const want = [p[3 * c], p[3 * c + 1], p[3 * c + 2], 255];
    const got = [...rgba.subarray(4 * i, 4 * i + 4)];
    if (want.some((v, k) => v !== got[k]) && wrong++ === 0)
      first = `(${i % 320},${Math.floor(i / 320)}) is ${got} for index ${c}, want ${want}`;
  }
  check(wrong === 0, `frame ${frame}: ${wrong} pixels differ, first ${first}`);
}

// Goes on to frame n; returns the frame the page then holds at (null when the show ended).
function runTo(page, n) {
  return page.evaluate(frame => window.introTest.runTo(frame), n);
}

async function open(page, hold) {
  await page.goto(pageUrl + (hold === undefined ? '' : `?hold=${hold}`));
  if (hold !== undefined)
    await page.waitForFunction(n => window.introTest && window.introTest.held() === n, hold);
}

// Which of the text screen's 80 x 25 cells the canvas shows anything in, as "row,column".
async function litCells(page) {
  const { width, height, rgba } = await readCanvas(page);
  const cellWidth = width / 80, cellHeight = height / 25, lit = new Set();
  for (let i = 0; i < rgba.length; i += 4) {
    if (rgba[i] + rgba[i + 1] + rgba[i + 2] === 0) continue;
    const x = (i / 4) % width, y = Math.floor(i / 4 / width);
    lit.add(`${Math.floor(y / cellHeight)},${Math.floor(x / cellWidth)}`);
  }
  return [...lit].sort();
}

// The end: the exit code, "Run again", and the text screen holding firstLine in its top row
// (blank elsewhere) with the cursor in column 0 of row cursorRow.
async function expectEnd(page, code, firstLine, cursorRow) {
  check(await runTo(page, 1e9) === null, 'the show did not end');
  const shown = await page.locator('#exit-code').textContent();
  check(shown === `Exit code ${code}`, `the page says "${shown}", want "Exit code ${code}"`);
  check(await page.locator('#run-again').isVisible(), '"Run again" is not shown');
  const lines = await page.evaluate(() => window.introTest.textScreen());
  check(lines && lines.length === 25, 'no 80x25 text screen');
  const want = [firstLine.padEnd(80), ...Array(24).fill(Blank)];
  check(lines.every((line, i) => line === want[i]), `text screen ${JSON.stringify(lines[0])}...`);
  const cells = [...firstLine].flatMap((c, column) => c === ' ' ? [] : [`0,${column}`]);
  const lit = new Set([...cells, `${cursorRow},0`]);
  const drawn = await litCells(page);
  check(drawn.length === lit.size && drawn.every(cell => lit.has(cell)),
    `the text screen shows cells ${drawn.join(' ')}, want ${[...lit].sort().join(' ')}`);
}

// Hides or shows the page as the page sees it (headless Chromium itself never hides it): the
// document's visibility, and the visibilitychange event.
async function setHidden(page, hidden) {
  await page.evaluate(hide => {
    const state = { hidden: hide, visibilityState: hide ? 'hidden' : 'visible' };
    for (const [name, value] of Object.entries(state))
      Object.defineProperty(document, name, { configurable: true, get: () => value });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

async function fullscreen(page) {
  return page.evaluate(() => document.fullscreenElement !== null);
}

const Cases = {
  // Loaded: the title, the focus, and frames equal to intro-capture's, pixel for pixel.
  async frames(page) {
    await open(page, CaptureFrames[0]);
    check(await page.title() === 'Zambrelloquintex Intro', `title "${await page.title()}"`);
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
    await page.waitForFunction(() => window.introTest.held() === 35);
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
    const toggles = [['Alt+Enter', true], ['F11', false], ['dblclick', true], ['Alt+Enter', false]];
    for (const [key, full] of toggles) {
      if (key === 'dblclick')
        await page.dblclick('#screen');
      else
        await page.keyboard.press(key);
      frame += 2;
      check(await runTo(page, frame) === frame, `${key} ended the show`);
      check(await fullscreen(page) === full,
        `${key} did not turn fullscreen ${full ? 'on' : 'off'}`);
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
  },

  // Paced on a fake clock: 125875/1796 frames a second whatever the animation frame rate, and a
  // long gap (a hidden tab) is not caught up with.
  async paced_to_the_virtual_clock(page) {
    await page.clock.install();
    await open(page);
    const rate = 125875 / 1796 / 1000, slack = 34; // two animation frames of 60 Hz
    await page.clock.runFor(2000);
    const at2s = await page.evaluate(() => window.introTest.shown());
    check(at2s >= Math.floor((2000 - slack) * rate) && at2s <= Math.floor(2000 * rate),
      `frame ${at2s} shown after 2 s`);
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
    await page.clock.install();
    await open(page);
    const rate = 125875 / 1796 / 1000, slack = 34; // two animation frames of 60 Hz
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

// A case in a page of its own, which may load nothing but itself and say nothing in its console.
async function runCase(browser, name) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
  const page = await context.newPage();
  const said = [], fetched = [];
  page.on('console', message => {
    if (message.type() === 'error' || message.type() === 'warning')
      said.push(`${message.type()}: ${message.text()}`);
  });
  page.on('pageerror', error => said.push(`uncaught: ${error.message}`));
  page.on('request', request => fetched.push(request.url()));
  try {
    await Cases[name](page);
    check(said.length === 0, `the console says: ${said.join(' | ')}`);
    const foreign = fetched.filter(url => url.split('?')[0] !== pageUrl);
    check(foreign.length === 0, `the page loads ${foreign.join(', ')}`);
  } finally {
    await context.close();
  }
}

const browser = await launchChromium();
let failed = 0;
try {
  for (const name of only.length > 0 ? only : Object.keys(Cases)) {
    try {
      await runCase(browser, name);
      console.log(`ok   ${name}`);
    } catch (error) {
      failed++;
      console.log(`FAIL ${name}: ${error instanceof Failure ? error.message : error.stack}`);
    }
  }
} finally {
  await browser.close();
}
process.exit(failed === 0 ? 0 : 1);
