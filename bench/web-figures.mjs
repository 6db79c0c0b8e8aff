// The page's figures in headless Chromium (Debian's, through playwright-core): the size of
// intro.html and what takes its bytes, the time from navigation to the first drawn frame, and
// the CPU time of Chromium's processes while the starfield plays.
// Usage: node bench/web-figures.mjs PAGE [STARFIELD_SECONDS] [LOADS]   (10 s, 10 loads)
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const { launchChromium } = await import(new URL('../tests/web/browser.mjs', import.meta.url));
const [pagePath, secondsArg, loadsArg] = process.argv.slice(2);
if (!pagePath) {
  console.error('usage: node bench/web-figures.mjs PAGE [STARFIELD_SECONDS] [LOADS]');
  process.exit(2);
}
const seconds = Number(secondsArg || 10), loads = Number(loadsArg || 10);
const pageUrl = pathToFileURL(resolve(pagePath)).href;
const Viewport = { width: 1280, height: 960 };
const kib = bytes => (bytes / 1024).toFixed(1) + ' KiB';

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

function summary(values, unit) {
  const sorted = [...values].sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)];
  return `min ${sorted[0].toFixed(1)} ${unit}, median ${median.toFixed(1)} ${unit}, ` +
    `max ${sorted[sorted.length - 1].toFixed(1)} ${unit}`;
}

// From navigation start to the first picture drawn, each load in a fresh context.
async function firstFrame(browser) {
  const times = [];
  for (let i = 0; i < loads; i++) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(pageUrl);
    await page.waitForFunction(() => performance.getEntriesByName('intro-first-frame').length > 0);
    times.push(await page.evaluate(() =>
      performance.getEntriesByName('intro-first-frame')[0].startTime));
    await context.close();
  }
  console.log(`navigation to first drawn frame, ${loads} loads: ${summary(times, 'ms')} ` +
    '(goal <= 200 ms)');
}

// CPU time by Chromium process type, in seconds, from Chromium's own process list.
async function cpuByType(cdp) {
  const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
  const byType = {};
  for (const p of processInfo)
    byType[p.type] = (byType[p.type] || 0) + p.cpuTime;
  return byType;
}

// The CPU that each kind of Chromium process takes over `seconds` of a page already going.
async function cpuShares(browser, page) {
  const cdp = await browser.newBrowserCDPSession();
  const before = await cpuByType(cdp), t0 = performance.now();
  await new Promise(done => setTimeout(done, seconds * 1000));
  const after = await cpuByType(cdp), wall = (performance.now() - t0) / 1000;
  await cdp.detach();
  const shares = {};
  for (const type of Object.keys(after))
    shares[type] = (after[type] - (before[type] || 0)) / wall * 100;
  return { shares, wall };
}

async function starfieldCpu(browser) {
  const context = await browser.newContext({ viewport: Viewport });
  const page = await context.newPage();
  await page.goto(pageUrl);
  await page.waitForFunction(() => window.introTest.shown() >= 150, null, { timeout: 20000 });
  const frame0 = await page.evaluate(() => window.introTest.shown());
  const { shares, wall } = await cpuShares(browser, page);
  const frame1 = await page.evaluate(() => window.introTest.shown());
  await context.close();
  console.log(`starfield for ${wall.toFixed(1)} s in a ${Viewport.width}x${Viewport.height} ` +
    `viewport (the shown frame went on by ${((frame1 - frame0) / wall).toFixed(1)} a second):`);
  console.log(`  renderer process CPU: ${shares.renderer.toFixed(1)}% of one core (goal <= 5%)`);
  console.log(`  GPU process CPU: ${(shares.GPU || 0).toFixed(1)}%, browser process CPU: ` +
    `${(shares.browser || 0).toFixed(1)}%`);
}

// What this Chromium takes for any page that changes every animation frame: the floor under
// the page's figure, in the same viewport. Each draws into its canvas's 2D context c, on the
// page's main thread or in a dedicated worker through an OffscreenCanvas.
const OnePixel = 'c.fillStyle = n % 2 ? "#fff" : "#000"; c.fillRect(0, 0, 1, 1);';
const References = [
  ['an animation-frame loop that draws nothing', '', 'main'],
  ['one pixel of a canvas changed at each animation frame', OnePixel, 'main'],
  ['a worker\'s animation-frame loop that draws nothing', '', 'worker'],
  ['one pixel of a worker\'s OffscreenCanvas changed at each animation frame', OnePixel, 'worker'],
];

// The script of a reference page: draw at each animation frame of the thread it runs in, and
// count them in window.referenceFrames (from a worker, once every 60).
function referenceScript(drawing, where) {
  const count = where === 'main' ? 'window.referenceFrames = n;' :
    'if (n % 60 === 0) postMessage(n);';
  const loop = `let n = 0; function loop() { ${drawing} n++; ${count} ` +
    'requestAnimationFrame(loop); } requestAnimationFrame(loop);';
  const canvas = 'document.querySelector("canvas")';
  if (where === 'main')
    return `const c = ${canvas}.getContext("2d"); ${loop}`;
  const worker = `onmessage = e => { const c = e.data.getContext("2d"); ${loop} };`;
  return `const w = new Worker(URL.createObjectURL(new Blob([${JSON.stringify(worker)}]))); ` +
    `const o = ${canvas}.transferControlToOffscreen(); w.postMessage(o, [o]); ` +
    'w.onmessage = e => { window.referenceFrames = e.data; };';
}

async function referenceCpu(browser) {
  for (const [what, drawing, where] of References) {
    const context = await browser.newContext({ viewport: Viewport });
    const page = await context.newPage();
    await page.setContent('<body style="margin:0;background:#000"><canvas width="320" ' +
      'height="200" style="width:100vw;height:100vh;image-rendering:pixelated"></canvas><script>' +
      referenceScript(drawing, where) + '</script>');
    await page.waitForTimeout(1000);
    const frames = () => page.evaluate(() => window.referenceFrames || 0);
    const frame0 = await frames();
    const { shares } = await cpuShares(browser, page);
    const frame1 = await frames();
    await context.close();
    if (frame1 <= frame0)
      throw new Error(`the reference page "${what}" ran no animation frame`);
    console.log(`  reference, ${what}: renderer ${shares.renderer.toFixed(1)}%, ` +
      `GPU ${(shares.GPU || 0).toFixed(1)}%`);
  }
}

sizes();
const browser = await launchChromium();
try {
  await firstFrame(browser);
  await starfieldCpu(browser);
  await referenceCpu(browser);
} finally {
  await browser.close();
}
