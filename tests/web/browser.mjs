// Debian's chromium (or $CHROMIUM), headless, for the page's tests and benchmarks. Playwright
// downloads no browser here: it drives the one installed, found on PATH.
import { accessSync, constants } from 'node:fs';
import { delimiter, join } from 'node:path';
import { chromium } from 'playwright-core';

export function chromiumPath() {
  if (process.env.CHROMIUM)
    return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    const path = join(dir, 'chromium');
    try {
      accessSync(path, constants.X_OK);
      return path;
    } catch {
      // not in this folder
    }
  }
  throw new Error('no chromium on PATH (scripts/install-deps.sh installs it); or set CHROMIUM');
}

// Without the background services, which this machine's closed network would refuse; extra
// are further command-line switches.
export function launchChromium(extra = []) {
  return chromium.launch({
    executablePath: chromiumPath(),
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--disable-quic', '--no-first-run', ...extra],
  });
}
