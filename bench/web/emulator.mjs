// The benchmark's emulator reference: INTRO.COM in the DOS emulator of npm's js-dos (pinned in
// package.json beside this file; npm ci installs it), with the conf that make dos uses, served
// from disk by a server on the loopback address; every byte it serves is counted.
import { readFileSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { dirname, extname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const JsDos = join(here, 'node_modules', 'js-dos', 'dist');
const Conf = join(here, '..', '..', 'platform', 'dos', 'dosbox.conf');
const Types = { '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.html': 'text/html; charset=utf-8', '.com': 'application/octet-stream' };

// The conf of make dos (platform/dos/dosbox.conf), ending as its command line does: run the
// program from C: and leave.
function dosboxConf() {
  return readFileSync(Conf, 'utf8') + '\n[autoexec]\nmount c .\nc:\nINTRO.COM\nexit\n';
}

// The page: js-dos's player started at once with its UI out of the way (kiosk), the program and
// conf handed in with no bundle, drawing through its own choice (WebGL) or, with canvas, a 2D
// canvas as the intro's page does. window.emulator records when the first frame was drawn and
// the first 320x200 one came (ms from navigation), and frames and frame sizes as they come.
function referencePage(canvas) {
  const options = { dosboxConf: dosboxConf(), pathPrefix: '/js-dos/emulators/', autoStart: true,
    kiosk: true, noCursor: true, imageRendering: 'pixelated', renderAspect: '4/3',
    backend: 'dosbox', workerThread: true, ...(canvas ? { renderBackend: 'canvas' } : {}) };
  return `<!DOCTYPE html><html><head><meta charset="utf-8"><title>js-dos</title>
<link rel="stylesheet" href="/js-dos/js-dos.css"><script src="/js-dos/js-dos.js"></script></head>
<body style="margin:0;background:#000"><div id="dos" style="width:100vw;height:100vh"></div>
<script>
const emulator = window.emulator = { frames: 0, firstFrame: null, firstShowFrame: null,
  width: 0, height: 0, ci: null };
// The first frame is the first picture put into a canvas, through WebGL or a 2D context (a
// texture made with no pixels is none).
for (const [owner, name] of [[WebGLRenderingContext, 'texImage2D'],
  [WebGLRenderingContext, 'texSubImage2D'], [WebGL2RenderingContext, 'texImage2D'],
  [WebGL2RenderingContext, 'texSubImage2D'], [CanvasRenderingContext2D, 'putImageData'],
  [CanvasRenderingContext2D, 'drawImage']]) {
  const real = owner.prototype[name];
  owner.prototype[name] = function (...args) {
    if (emulator.firstFrame === null && args[args.length - 1] != null)
      emulator.firstFrame = performance.now();
    return real.apply(this, args);
  };
}
fetch('/INTRO.COM').then(r => r.arrayBuffer()).then(program => {
  const options = ${JSON.stringify(options)};
  options.initFs = [{ path: 'INTRO.COM', contents: new Uint8Array(program) }];
  options.onEvent = (event, ci) => {
    if (event !== 'ci-ready') return;
    emulator.ci = ci;
    const size = (w, h) => { emulator.width = w; emulator.height = h; };
    size(ci.width(), ci.height()); // it may have been set before ci-ready
    ci.events().onFrameSize(size);
    ci.events().onFrame(() => {
      emulator.frames++;
      if (emulator.firstShowFrame === null && emulator.width === 320 && emulator.height === 200)
        emulator.firstShowFrame = performance.now();
    });
  };
  Dos(document.getElementById('dos'), options);
});
</script></body></html>`;
}

// Serves on 127.0.0.1: the reference page at / (at /2d drawing through a 2D canvas), INTRO.COM at
// /INTRO.COM and js-dos's files under /js-dos/; introPage at /intro.html and canvasPage (the text
// of a page) at /canvas.html. It counts { files, bytes } served by the page they were for: '/'
// for the reference and what it loads, '/intro.html' or '/canvas.html' for those.
export async function serve(introCom, introPage, canvasPage) {
  if (!statSync(join(JsDos, 'js-dos.js'), { throwIfNoEntry: false }))
    throw new Error(`no js-dos in ${here}: run npm ci there`);
  const served = {};
  const references = {
    '/': Buffer.from(referencePage(false)),
    '/2d': Buffer.from(referencePage(true)),
  };
  const server = createServer((request, response) => {
    const path = new URL(request.url, 'http://localhost').pathname;
    let body = null;
    if (path in references)
      body = references[path];
    else if (path === '/INTRO.COM')
      body = readFileSync(introCom);
    else if (path === '/intro.html')
      body = readFileSync(introPage);
    else if (path === '/canvas.html')
      body = Buffer.from(canvasPage);
    else if (path.startsWith('/js-dos/') && !normalize(path).includes('..'))
      body = readFileIfAny(join(JsDos, normalize(path.slice('/js-dos/'.length))));
    if (body === null) {
      response.writeHead(404).end();
      return;
    }
    const owner = path === '/intro.html' || path === '/canvas.html' ? path : '/';
    served[owner] = served[owner] || { files: 0, bytes: 0 };
    served[owner].files++;
    served[owner].bytes += body.length;
    const page = owner !== '/' || path in references;
    const type = Types[page ? '.html' : extname(path).toLowerCase()] ||
      'application/octet-stream';
    response.writeHead(200, { 'Content-Type': type, 'Cache-Control': 'no-store' }).end(body);
  });
  await new Promise(done => server.listen(0, '127.0.0.1', done));
  const origin = `http://127.0.0.1:${server.address().port}`;
  // What was served since the last call, and nothing counted from then on.
  function takeCounts() {
    const counts = { ...served };
    for (const key of Object.keys(served))
      delete served[key];
    return counts;
  }
  return { origin, takeCounts, close: () => new Promise(done => server.close(done)) };
}

function readFileIfAny(path) {
  try {
    return statSync(path).isFile() ? readFileSync(path) : null;
  } catch {
    return null;
  }
}
