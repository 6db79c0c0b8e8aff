// The page's cost in headless Chromium (Debian's, through playwright-core), beside two
// references measured in the same run: a page that only puts a whole 320x200 canvas at each
// animation frame (the floor for what the page shows), and INTRO.COM in the DOS emulator of npm's
// js-dos (bench/web, npm ci there). Printed: the page's bytes, the time from navigation to the
// first frame, and the CPU of Chromium's renderer and GPU processes while the starfield plays,
// with the ratios of the page's CPU to each reference's, round by round.
// Usage: node bench/web-figures.mjs PAGE [STARFIELD_SECONDS] [ROUNDS]   (10 s, 5 rounds)
// INTRO.COM is taken from the page's build folder (PAGE/../../INTRO.COM) or $INTRO_COM.
import { existsSync, readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';

const { launchChromium } = await import(new URL('../tests/web/browser.mjs', import.meta.url));
const { serve } = await import(new URL('./web/emulator.mjs', import.meta.url));
const [pageArg, secondsArg, roundsArg] = process.argv.slice(2);
if (!pageArg) {
  console.error('usage: node bench/web-figures.mjs PAGE [STARFIELD_SECONDS] [ROUNDS]');
  process.exit(2);
}
const pagePath = resolve(pageArg);
const introCom = process.env.INTRO_COM || join(dirname(pagePath), '..', 'INTRO.COM');
if (!existsSync(introCom)) {
  console.error(`no INTRO.COM at ${introCom} (build the intro_com target, or set INTRO_COM)`);
  process.exit(2);
}
const seconds = Number(secondsArg || 10), rounds = Number(roundsArg || 5);
const Viewport = { width: 1280, height: 960 };
const kib = bytes => (bytes / 1024).toFixed(1) + ' KiB';
const grouped = n => n.toLocaleString('en-US');

// The page's bytes: the WebAssembly (inlined as base64), emscripten's loader, the page's own.
function sizes() {
  const html = readFileSync(pagePath, 'latin1');
  const base64 = (html.match(/base64,([A-Za-z0-9+/=]+)/) || ['', ''])[1];
  const scripts = [...html.matchAll(/<script>([\s\S]*?)<\/script>/g)].map(m => m[1].length);
  const wasm = Buffer.from(base64, 'base64').length;
  console.log(`intro.html: ${html.length} bytes (${kib(html.length)}; goal <= 150 KiB)`);
  console.log(`  WebAssembly module ${kib(wasm)}, inlined as ${kib(base64.length)} of base64`);
  const rest = html.length - scripts[0] - scripts[1];
  console.log(`  emscripten's loader ${kib(scripts[0] - base64.length)}, ` +
    `the page's script ${kib(scripts[1])}, HTML and style ${kib(rest)}`);
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function summary(values, unit, digits = 1) {
  const f = v => v.toFixed(digits) + (unit ? ' ' + unit : '');
  return `min ${f(Math.min(...values))}, median ${f(median(values))}, ` +
    `max ${f(Math.max(...values))}`;
}

// A fresh context whose pages may load from the loopback server alone: anything else is
// refused and noted in outside.
async function closedContext(browser, origin, outside) {
  const context = await browser.newContext({ viewport: Viewport });
  await context.route('**', route => {
    const url = route.request().url();
    if (url.startsWith(origin + '/') || url.startsWith('data:') || url.startsWith('blob:'))
      return route.continue();
    outside.push(url);
    return route.abort();
  });
  return context;
}

// CPU time by Chromium process type, in seconds, from Chromium's own process list.
async function cpuByType(cdp) {
  const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
  const byType = {};
  for (const p of processInfo)
    byType[p.type] = (byType[p.type] || 0) + p.cpuTime;
  return byType;
}

// The renderer's and the GPU process's CPU, in % of one core, over `seconds` of a page going.
async function cpuShares(browser) {
  const cdp = await browser.newBrowserCDPSession();
  const before = await cpuByType(cdp), t0 = performance.now();
  await new Promise(done => setTimeout(done, seconds * 1000));
  const after = await cpuByType(cdp), wall = (performance.now() - t0) / 1000;
  await cdp.detach();
  const share = type => ((after[type] || 0) - (before[type] || 0)) / wall * 100;
  return { renderer: share('renderer'), gpu: share('GPU'), total: share('renderer') + share('GPU'),
    wall };
}

// What each subject is, how to start it in a page, when it shows its first frame (ms from
// navigation), when it plays the starfield, and how many frames it has drawn.
const Subjects = {
  page: {
    what: 'the page',
    async open(page, origin) {
      await page.goto(origin + '/intro.html');
    },
    firstFrame: () => performance.getEntriesByName('intro-first-frame')[0]?.startTime ?? null,
    playing: () => window.introTest.shown() >= 150, // the starfield: frame 144 on
    frames: () => window.introTest.shown(),
  },
  canvas: {
    what: 'a whole 320x200 canvas put at each animation frame',
    async open(page, origin) {
      await page.goto(origin + '/canvas.html');
    },
    firstFrame: () => window.referenceFirstFrame ?? null,
    playing: () => window.referenceFrames > 120, // past its loading, as the others are
    frames: () => window.referenceFrames,
  },
  emulator: {
    what: 'INTRO.COM in js-dos 8.4.1 (DOSBox, make dos\'s conf, its WebGL drawing)',
    async open(page, origin) {
      await page.goto(origin + '/');
    },
    firstFrame: () => window.emulator.firstFrame,
    // the starfield: the title's second and the interference pattern's, well past
    playing: () => window.emulator.firstShowFrame !== null &&
      performance.now() - window.emulator.firstShowFrame > 5000,
    frames: () => window.emulator.frames,
  },
};
Subjects.emulator2d = { ...Subjects.emulator,
  what: 'the same, js-dos drawing through a 2D canvas',
  async open(page, origin) {
    await page.goto(origin + '/2d');
  },
};

// The reference: a canvas in the page's 4:3 box, each animation frame 155 of its pixels moved
// and the whole canvas put again.
const WholeCanvasPage = `<!DOCTYPE html><html><head><meta charset="utf-8"><style>
html, body { margin: 0; height: 100%; background: #000; overflow: hidden; }
body { display: flex; align-items: center; justify-content: center; }
canvas { display: block; width: min(100vw, calc(100vh * 4 / 3));
  height: min(100vh, calc(100vw * 3 / 4)); image-rendering: pixelated; }
</style></head><body><canvas width="320" height="200"></canvas><script>
const context = document.querySelector('canvas').getContext('2d');
const image = context.createImageData(320, 200), words = new Uint32Array(image.data.buffer);
words.fill(0xFF000000);
let n = 0;
function frame() {
  for (let i = 0; i < 155; i++) {
    words[(i * 7919 + n * (i % 5 + 1)) % words.length] = 0xFF000000;
    words[(i * 7919 + (n + 1) * (i % 5 + 1)) % words.length] = 0xFFFFFFFF;
  }
  context.putImageData(image, 0, 0);
  if (n++ === 0)
    window.referenceFirstFrame = performance.now();
  window.referenceFrames = n;
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
</script></body></html>`;

// One load of a subject in a fresh context: its first frame, and what the server gave it.
async function load(browser, server, subject, outside) {
  const context = await closedContext(browser, server.origin, outside);
  const page = await context.newPage();
  server.takeCounts();
  await subject.open(page, server.origin);
  await page.waitForFunction(subject.firstFrame, null, { timeout: 20000 });
  const first = await page.evaluate(subject.firstFrame);
  const served = Object.values(server.takeCounts())[0] || { files: 0, bytes: 0 };
  await context.close();
  return { first, served };
}

// One measurement of a subject playing: renderer + GPU CPU, and its frames a second.
async function playing(browser, server, subject, outside) {
  const context = await closedContext(browser, server.origin, outside);
  const page = await context.newPage();
  await subject.open(page, server.origin);
  await page.waitForFunction(subject.playing, null, { timeout: 30000, polling: 100 })
    .catch(error => { throw new Error(`${subject.what} did not play: ${error.message}`); });
  const frame0 = await page.evaluate(subject.frames);
  const cpu = await cpuShares(browser);
  const frame1 = await page.evaluate(subject.frames);
  await context.close();
  return { ...cpu, rate: (frame1 - frame0) / cpu.wall };
}

async function firstFrames(browser, server, outside) {
  const loads = 2 * rounds, times = { page: [], emulator: [] };
  let served = {};
  for (let i = 0; i < loads; i++) {
    for (const name of Object.keys(times)) {
      const result = await load(browser, server, Subjects[name], outside);
      times[name].push(result.first);
      served[name] = result.served;
    }
  }
  console.log(`navigation to first frame, ${loads} loads each (from the loopback address):`);
  console.log(`  the page: ${summary(times.page, 'ms')} (goal <= 200 ms), ` +
    `${grouped(served.page.bytes)} bytes in ${served.page.files} file`);
  console.log(`  the emulator: ${summary(times.emulator, 'ms')}, ` +
    `${grouped(served.emulator.bytes)} bytes in ${served.emulator.files} files`);
}

function printRound(round, results) {
  const line = Object.entries(results).map(([name, r]) =>
    `${name} ${r.total.toFixed(1)}% (renderer ${r.renderer.toFixed(1)}, GPU ${r.gpu.toFixed(1)}; ` +
    `${r.rate.toFixed(1)} frames/s)`).join(', ');
  console.log(`  round ${round}: ${line}`);
}

async function cpuRounds(browser, server, outside) {
  console.log(`renderer + GPU process CPU in % of one core, ${seconds} s of starfield each, ` +
    `${Viewport.width}x${Viewport.height}, software compositing:`);
  const over = { canvas: [], emulator: [], emulator2d: [] };
  for (let round = 1; round <= rounds; round++) {
    const results = {};
    for (const name of Object.keys(Subjects))
      results[name] = await playing(browser, server, Subjects[name], outside);
    printRound(round, results);
    for (const name of Object.keys(over))
      over[name].push(results.page.total / results[name].total);
  }
  const goals = { canvas: ' (goal <= 1.15)', emulator: ' (goal <= 0.2)', emulator2d: '' };
  for (const name of Object.keys(over))
    console.log(`the page over ${Subjects[name].what}: ${summary(over[name], '', 2)}` +
      goals[name]);
}

sizes();
const server = await serve(introCom, pagePath, WholeCanvasPage);
const browser = await launchChromium();
const outside = [];
try {
  await firstFrames(browser, server, outside);
  await cpuRounds(browser, server, outside);
  console.log(outside.length === 0 ? 'nothing was fetched from outside the loopback server' :
    `refused, from outside: ${[...new Set(outside)].join(', ')}`);
} finally {
  await browser.close();
  await server.close();
}
