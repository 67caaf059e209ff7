// The web page's figures in Debian's headless chromium: the time from navigation to the
// panel drawn, and from the load event to it; the time per key in the page (the key event
// handled, the calculator's step, the canvas and the screen's text brought up to date);
// and the bytes the first visit transfers, gzipped as a host sends them. Medians over the
// runs, with their spread; each figure with a goal ends with it and whether it was met.
//
// Usage: node bench/web_bench.mjs --page build-web [--runs 15] [--keys 2000]
import { parseArgs } from 'node:util';

import { chromium } from '../tests/web/node_modules/playwright-core/index.mjs';
import { CHROMIUM_ARGS, chromiumPath, serve } from '../tests/web/serve.mjs';

const { values: options } = parseArgs({
  options: { page: { type: 'string', default: 'build-web' }, runs: { type: 'string', default: '15' }, keys: { type: 'string', default: '2000' } },
});
const runs = Number(options.runs);
const keyCount = Number(options.keys);

const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const spread = (list) => `min ${Math.min(...list).toFixed(3)}, max ${Math.max(...list).toFixed(3)}`;
function line(what, values, unit, goal, met) {
  const verdict = goal ? `; goal ${goal}: ${met(median(values)) ? 'met' : 'NOT MET'}` : '; no goal of its own';
  console.log(`${what}: median ${median(values).toFixed(3)} ${unit} (${spread(values)}, ${values.length} runs)${verdict}`);
}

// The keys of a typical calculation, as key-down events: each one handled to the end.
const KEYS = ['1', '2', '.', '5', '+', '7', '*', '3', '=', 's', 'Escape', '9', 'q', 'F6', 'F', 'F', 'F5', 'Delete'];

const server = await serve(options.page);
const browser = await chromium.launch({ executablePath: chromiumPath(), args: CHROMIUM_ARGS });
const toPanel = [];
const afterLoad = [];
const perKey = [];
const transferred = [];
try {
  for (let run = 0; run < runs; run++) {
    const context = await browser.newContext();
    const page = await context.newPage();
    server.state.sent = 0;
    await page.goto(server.url, { waitUntil: 'load' });
    await page.waitForSelector('body[data-zorbix="running"]');
    const times = await page.evaluate(() => {
      const [navigation] = performance.getEntriesByType('navigation');
      const panel = performance.getEntriesByName('zorbix-panel')[0].startTime;
      return { panel, load: navigation.loadEventStart };
    });
    toPanel.push(times.panel);
    afterLoad.push(times.panel - times.load);
    // The service worker's own fetch of the page's files comes after; the visit's bytes
    // are those the page itself asked for.
    transferred.push(server.state.sent / 1024);
    const ms = await page.evaluate(([keys, count]) => {
      const start = performance.now();
      for (let i = 0; i < count; i++) {
        const key = keys[i % keys.length];
        document.dispatchEvent(new KeyboardEvent('keydown', { key, code: key.length === 1 ? '' : key, bubbles: true, cancelable: true }));
      }
      return (performance.now() - start) / count;
    }, [KEYS, keyCount]);
    perKey.push(ms);
    await context.close();
  }
} finally {
  await browser.close();
  await server.close();
}
line('navigation to the panel drawn', toPanel, 'ms');
line('load event to the panel drawn', afterLoad, 'ms', 'within 100 ms', (v) => v <= 100);
line('time per key in the page', perKey, 'ms', 'under 1 ms', (v) => v < 1);
line('first visit, gzipped', transferred, 'KiB', 'under 250 KB', (v) => v * 1024 < 250000);
