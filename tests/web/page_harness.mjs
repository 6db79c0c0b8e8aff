// What the page's tests share: build/web/intro.html in Debian's chromium, driven by
// playwright-core, one browser for every case and a fresh context each; intro-capture's frames
// to hold the canvas against; the waits and checks the cases are written in.
// A test file is run as: node FILE PAGE INTRO_CAPTURE [CASE...]
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launchChromium } from './browser.mjs';
import { readPalettedPng } from './png.mjs';

const [pagePath, capturePath, ...only] = process.argv.slice(2);
export const pageUrl = pathToFileURL(resolve(pagePath)).href;
export const CaptureFrames = [35, 70, 200]; // the title, the interference pattern, the starfield
const Blank = ' '.repeat(80);

export class Failure extends Error {}
export function check(condition, message) {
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
export async function readCanvas(page) {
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
export async function expectCanvasIs(page, frame) {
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

// How long a wait for what the page does by itself may take before the case fails: a time-out
// only, far above what any machine needs (the page starts in well under a second).
export const TimeOutMs = 30000;

// Settles with what fn(arg) gives in the page, or fails after the time-out saying what did not
// come (a page that does not answer, or never gets where it was sent).
export async function answer(page, what, fn, arg) {
  let timer;
  const late = new Promise((_, fail) => {
    timer = setTimeout(() => fail(new Failure(`${what}: no answer in ${TimeOutMs / 1000} s`)),
      TimeOutMs);
  });
  try {
    return await Promise.race([page.evaluate(fn, arg), late]);
  } finally {
    clearTimeout(timer);
  }
}

// Waits until fn(arg) in the page gives true, or the time-out has passed: whether it did. The
// caller checks, saying what it sees.
export async function eventually(page, fn, arg) {
  try {
    await page.waitForFunction(fn, arg, { timeout: TimeOutMs });
    return true;
  } catch (error) {
    if (error.name === 'TimeoutError')
      return false;
    throw error;
  }
}

// Goes on to frame n; returns the frame the page then holds at (null when the show ended).
export function runTo(page, n) {
  return answer(page, `run on to frame ${n}`, frame => window.introTest.runTo(frame), n);
}

// Waits for the page's hold at frame n (a run with ?hold=n, or "Run again" in one).
export async function heldAt(page, n) {
  const held = await eventually(page,
    frame => window.introTest && window.introTest.held() === frame, n);
  check(held, `the page did not hold at frame ${n} in ${TimeOutMs / 1000} s`);
}

// Waits for the PC to run: its module compiled and started, its first frame handed over (paced,
// the page then waits for an animation frame to show it). Only then may a clock be run.
export async function started(page) {
  const running = await eventually(page,
    () => window.introTest && window.introTest.reached() !== null);
  check(running, `the PC did not start in ${TimeOutMs / 1000} s`);
}

// Loads the page, held at frame hold or paced without one, and waits until the PC runs.
export async function open(page, hold) {
  await page.goto(pageUrl + (hold === undefined ? '' : `?hold=${hold}`));
  if (hold === undefined)
    await started(page);
  else
    await heldAt(page, hold);
}

// A fake clock that stands still but when a case runs it on: nothing the page times (the
// pacing, the strip's fading) moves while the browser, however busy, does its work.
export async function stillClock(page) {
  await page.clock.install();
  await page.clock.pauseAt(Date.now() + 60000); // ahead of the fake clock's start
}

// Which of the text screen's 80 x 25 cells the canvas shows anything in, as "row,column".
export async function litCells(page) {
  const { width, height, rgba } = await readCanvas(page);
  const cellWidth = width / 80, cellHeight = height / 25, lit = new Set();
  for (let i = 0; i < rgba.length; i += 4) {
    if (rgba[i] + rgba[i + 1] + rgba[i + 2] === 0) continue;
    const x = (i / 4) % width, y = Math.floor(i / 4 / width);
    lit.add(`${Math.floor(y / cellHeight)},${Math.floor(x / cellWidth)}`);
  }
  return [...lit].sort();
}

// The end: the exit code, said too by the live region after the text screen's words, the focus
// on "Run again", and the text screen holding firstLine in its top row (blank elsewhere) with
// the cursor in column 0 of row cursorRow.
export async function expectEnd(page, code, firstLine, cursorRow) {
  const end = await answer(page, 'the show did not end', () => window.introTest.runTo(1e9));
  check(end === null, `the show did not end, held at frame ${end}`);
  const shown = await page.locator('#exit-code').textContent();
  check(shown === `Exit code ${code}`, `the page says "${shown}", want "Exit code ${code}"`);
  check(await page.locator('#run-again').isVisible(), '"Run again" is not shown');
  const said = await page.evaluate(() => {
    const region = document.querySelector('[role="status"], [aria-live]');
    return region && region.textContent;
  });
  const saying = (firstLine.trim() === '' ? '' : firstLine.trim() + '. ') + `Exit code ${code}`;
  check(said === saying, `the live region says "${said}", want "${saying}"`);
  const focused = await page.evaluate(() => document.activeElement.id);
  check(focused === 'run-again', `the focus is on "${focused}" at the end, not on "Run again"`);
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
export async function setHidden(page, hidden) {
  await page.evaluate(hide => {
    const state = { hidden: hide, visibilityState: hide ? 'hidden' : 'visible' };
    for (const [name, value] of Object.entries(state))
      Object.defineProperty(document, name, { configurable: true, get: () => value });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

export async function fullscreen(page) {
  return page.evaluate(() => document.fullscreenElement !== null);
}


// Where the element of selector lies on the page: { x, y, width, height } in CSS pixels.
export async function boxOf(page, selector) {
  return page.evaluate(s => {
    const { x, y, width, height } = document.querySelector(s).getBoundingClientRect();
    return { x, y, width, height };
  }, selector);
}

const Slack = 0.05; // CSS px: the browser lays out in 1/64 px
export function overlaps(a, b) {
  return a.x + Slack < b.x + b.width && b.x + Slack < a.x + a.width &&
    a.y + Slack < b.y + b.height && b.y + Slack < a.y + a.height;
}
export function inside(box, area) {
  return box.x >= area.x - Slack && box.y >= area.y - Slack &&
    box.x + box.width <= area.x + area.width + Slack &&
    box.y + box.height <= area.y + area.height + Slack;
}
function intersection(a, b) {
  const x = Math.max(a.x, b.x), y = Math.max(a.y, b.y);
  return { x, y, width: Math.max(0, Math.min(a.x + a.width, b.x + b.width) - x),
    height: Math.max(0, Math.min(a.y + a.height, b.y + b.height) - y) };
}
const text = box => `(${[box.x, box.y, box.width, box.height].map(v => +v.toFixed(2))})`;

// Whether box is [x, y, width, height] within the browser's layout slack.
export function isBox(box, [x, y, width, height]) {
  return [box.x - x, box.y - y, box.width - width, box.height - height]
    .every(d => Math.abs(d) < Slack);
}

// The page as laid out: the viewport's safe area (clear of a notch), the picture as shown (the
// canvas, within the room it may scroll in: the canvas's parent), and the box of each control
// laid out (shown, or faded), by id; all in CSS pixels.
export async function layoutOf(page) {
  return page.evaluate(() => {
    const box = element => {
      const { x, y, width, height } = element.getBoundingClientRect();
      return { x, y, width, height };
    };
    const probe = document.createElement('div');
    probe.style.cssText = 'position: fixed; padding: ' + ['top', 'right', 'bottom', 'left']
      .map(side => `env(safe-area-inset-${side}, 0px)`).join(' ');
    document.body.append(probe);
    const inset = getComputedStyle(probe);
    const [top, right, bottom, left] = ['Top', 'Right', 'Bottom', 'Left']
      .map(side => parseFloat(inset['padding' + side]));
    probe.remove();
    const controls = {};
    for (const id of ['break', 'fullscreen', 'exit-code', 'run-again', 'play']) {
      const element = document.getElementById(id);
      if (element && element.getClientRects().length > 0)
        controls[id] = box(element);
    }
    const canvas = document.getElementById('screen');
    return {
      safe: { x: left, y: top, width: innerWidth - left - right,
        height: innerHeight - top - bottom },
      canvas: box(canvas), stage: box(canvas.parentElement), controls,
    };
  });
}

// Every control laid out lies whole in the safe area and off the picture as shown (where the
// text screen scrolls, off the part of it in view).
export function expectClear(layout, name) {
  const picture = intersection(layout.canvas, layout.stage);
  check(picture.width > 0 && picture.height > 0, `no picture shows in ${name}`);
  for (const [id, box] of Object.entries(layout.controls)) {
    check(inside(box, layout.safe),
      `#${id} at ${text(box)} is not in the safe area ${text(layout.safe)} in ${name}`);
    check(!overlaps(box, picture),
      `#${id} at ${text(box)} covers the picture at ${text(picture)} in ${name}`);
  }
}

// The text screen at the end can be read: each of its 25 rows at least as tall as a line of
// the page's own text, and its top-left corner at least half the page's text size clear of
// the safe area's edges.
export async function expectReadable(page, name) {
  const layout = await layoutOf(page);
  const [font, line] = await page.evaluate(() => {
    const style = getComputedStyle(document.getElementById('exit-code'));
    return [parseFloat(style.fontSize), parseFloat(style.lineHeight)];
  });
  const row = layout.canvas.height / 25;
  check(row >= line - Slack, `a text row is ${row.toFixed(2)} px high in ${name}, a line ${line}`);
  const margin = Math.min(layout.canvas.x - layout.safe.x, layout.canvas.y - layout.safe.y);
  check(margin >= font / 2 - Slack,
    `the text screen starts ${margin.toFixed(2)} px from the edge in ${name}`);
}

// A case in a context of its own (options: Playwright's, the viewport and the screen), whose
// page may load nothing but itself and say nothing in its console.
async function runCase(browser, options, name, test) {
  const context = await browser.newContext(options);
  const page = await context.newPage();
  const said = [], fetched = [];
  page.on('console', message => {
    if (message.type() === 'error' || message.type() === 'warning')
      said.push(`${message.type()}: ${message.text()}`);
  });
  page.on('pageerror', error => said.push(`uncaught: ${error.message}`));
  page.on('request', request => fetched.push(request.url()));
  try {
    await test(page);
    check(said.length === 0, `the console says: ${said.join(' | ')}`);
    const foreign = fetched.filter(url => url.split('?')[0] !== pageUrl);
    check(foreign.length === 0, `the page loads ${foreign.join(', ')}`);
  } finally {
    await context.close();
  }
}

// Runs the cases named on the command line, or all of them, each in a context made with options
// (and, for a case given as [more options, function], those too); exits 0 when all pass. A case
// is an async function of a page.
export async function runCases(cases, options) {
  const browser = await launchChromium();
  let failed = 0;
  try {
    for (const name of only.length > 0 ? only : Object.keys(cases)) {
      const [more, test] = typeof cases[name] === 'function' ? [{}, cases[name]] : cases[name];
      try {
        await runCase(browser, { ...options, ...more }, name, test);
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
}
