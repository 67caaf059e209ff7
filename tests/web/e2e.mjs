// The web page end to end in Debian's headless chromium (playwright-core, no browser of its
// own): the panel drawn in its colours with box lines that join, typing, Esc at once, the
// mode and angle keys, clicks on labels, F2 and the download against the native program's
// file for the same keys, a reload, two tabs saving, a save that waits for another tab's
// lock and a Ctrl+C against the native program's under flock(1), offline after the first
// load, a full or refused storage, the end and a new start, and the page installable.
//
// Usage: node e2e.mjs --page build-web --native build/zorbix
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { parseArgs } from 'node:util';
import { chromium } from 'playwright-core';

import { decodePng } from './png.mjs';
import { CHROMIUM_ARGS, chromiumPath, serve } from './serve.mjs';

const { values: options } = parseArgs({ options: { page: { type: 'string', default: 'build-web' }, native: { type: 'string', default: 'build/zorbix' } } });

let server;
let browser;

before(async () => {
  server = await serve(options.page);
  browser = await chromium.launch({ executablePath: chromiumPath(), args: CHROMIUM_ARGS });
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// Runs body(context) in a fresh browser profile, closed after it whatever happens.
async function inContext(settings, body) {
  const context = await browser.newContext(settings);
  try {
    await body(context);
  } finally {
    await context.close();
  }
}

// A page of the profile, the calculator running.
async function open(context, viewport) {
  const page = await context.newPage();
  if (viewport) await page.setViewportSize(viewport);
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  page.problems = problems;
  await page.goto(server.url);
  await page.waitForSelector('body[data-zorbix="running"]');
  return page;
}

const screenText = (page) => page.textContent('#zorbix-screen');
const rowOf = async (page, row) => (await screenText(page)).split('\n')[row - 1];
const display = async (page) => (await rowOf(page, 4)).slice(8, 71).trim();

// Keys as the native program reads them from a pipe, and as Playwright presses them.
const NATIVE_KEYS = {
  F2: '\x1bOQ', F4: '\x1bOS', F5: '\x1b[15~', F6: '\x1b[17~', F7: '\x1b[18~', F8: '\x1b[19~',
  F9: '\x1b[20~', F10: '\x1b[21~', Delete: '\x1b[3~', Backspace: '\x7f', Enter: '\r', 'Alt+x': '\x1bx',
  'Control+c': '\x03', 'Control+Backslash': '\x1c',
};
const bytesOf = (keys) => Buffer.from(keys.map((k) => NATIVE_KEYS[k] ?? k).join(''), 'latin1');

async function press(page, keys) {
  for (const key of keys) {
    if (key in NATIVE_KEYS) await page.keyboard.press(key);
    else await page.keyboard.type(key);
  }
}

// The native program's results file after the same keys, typed into a pipe.
function nativeFile(keys) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zorbix-e2e-'));
  try {
    const run = spawnSync(path.resolve(options.native), [], { cwd: dir, input: bytesOf([...keys, 'Alt+x']) });
    assert.equal(run.status, 0, String(run.stderr));
    return fs.readFileSync(path.join(dir, 'ERGEBNIS.TXT'));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Another program's lock on the results file in dir, as flock(1) holds it, until released.
async function holdNativeLock(dir) {
  const holder = spawn('flock', [path.join(dir, 'ERGEBNIS.TXT'), 'sh', '-c', 'echo locked; exec sleep 60'],
    { detached: true, stdio: ['ignore', 'pipe', 'inherit'] });
  const [line] = await Promise.race([
    new Promise((resolve) => holder.stdout.once('data', (data) => resolve([String(data)]))),
    new Promise((resolve) => holder.once('error', (error) => resolve([String(error)]))),
  ]);
  assert.equal(line, 'locked\n', 'flock(1), of util-linux, holds the lock');
  // flock and the sleep it started both hold the lock: the whole group goes.
  return () => { try { process.kill(-holder.pid, 'SIGKILL'); } catch { /* gone already */ } };
}

// The native program on the keys through a pipe, in parts written 300 ms apart, so that a
// save that waits for the lock of another program (held) sees the later parts come during
// its wait, and the keys of one part come with those before them. The lock goes 500 ms after
// the last part, or when the program ends. The input stays open (its end is news for a wait,
// as a key is): the keys end the program, or it is stopped after 5 s, its status then null.
// Gives its final screen, exit status and file.
async function nativeRun(parts, { held = false } = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zorbix-e2e-'));
  const release = held ? await holdNativeLock(dir) : () => {};
  try {
    const run = spawn(path.resolve(options.native), [], { cwd: dir });
    const screen = [];
    run.stdout.on('data', (data) => screen.push(data));
    run.stdin.on('error', () => {});  // it may have ended before its input does
    const ended = new Promise((resolve) => run.once('close', (status) => resolve(status)));
    for (const [i, part] of parts.entries()) {
      if (i > 0) await sleep(300);
      run.stdin.write(bytesOf(part));
    }
    await Promise.race([ended, sleep(500)]);
    release();
    const stop = setTimeout(() => run.kill('SIGKILL'), 5000);
    const status = await ended;
    clearTimeout(stop);
    run.stdin.destroy();
    const file = path.join(dir, 'ERGEBNIS.TXT');
    return { screen: Buffer.concat(screen).toString(), status, file: fs.existsSync(file) ? fs.readFileSync(file) : Buffer.alloc(0) };
  } finally {
    release();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// Key-down events dispatched in one task, as a paste or a script gives them: a named key,
// Control+c, or each character of a text.
async function dispatch(page, keys) {
  const events = keys.flatMap((k) => {
    if (k === 'Control+c') return [{ key: 'c', code: 'KeyC', ctrlKey: true }];
    if (k in NATIVE_KEYS) return [{ key: k, code: k }];
    return [...k].map((key) => ({ key }));
  });
  await page.evaluate((list) => {
    for (const e of list) document.dispatchEvent(new KeyboardEvent('keydown', { ...e, bubbles: true, cancelable: true }));
  }, events);
}

// The file's lock taken in the tab holder, as another tab's save holds it, until release().
async function holdPageLock(holder) {
  await holder.evaluate(() => new Promise((held) => {
    navigator.locks.request('zorbix-file:ERGEBNIS.TXT', () => {
      held();
      return new Promise((release) => { window.releaseLock = release; });
    });
  }));
  return () => holder.evaluate(() => window.releaseLock());
}

// Until a save waits for the lock the tab holder holds: the page has found it taken. Polled
// from here, as waitForFunction takes the promise of an async predicate for a true value.
async function waitForLockRequest(holder) {
  const deadline = Date.now() + 5000;
  while (!(await holder.evaluate(async () => (await navigator.locks.query()).pending.length > 0))) {
    if (Date.now() > deadline) throw new Error('no save waits for the lock');
    await sleep(10);
  }
}

// The file's bytes once every save that waits for its lock has had it: the lock is taken
// after them, then the file read.
async function fileAfterTheSaves(page) {
  return Buffer.from(await page.evaluate(async () => {
    await navigator.locks.request('zorbix-file:ERGEBNIS.TXT', () => {});
    const db = await new Promise((resolve, reject) => {
      const r = indexedDB.open('zorbix', 1);
      r.onupgradeneeded = () => r.result.createObjectStore('files');
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
    const value = await new Promise((resolve, reject) => {
      const r = db.transaction('files').objectStore('files').get('ERGEBNIS.TXT');
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
    db.close();
    return Array.from(value || []);
  }));
}

async function waitForSaves(page, count) {
  await page.waitForFunction((n) => Number(document.body.dataset.saves || 0) >= n && document.body.dataset.zorbix === 'running', count);
}

async function download(page) {
  const [file] = await Promise.all([page.waitForEvent('download'), page.click('#zorbix-download')]);
  return fs.readFileSync(await file.path());
}

// --- The panel as drawn --------------------------------------------------------------

const GREY = 0xaaaaaa;

// The pixel rows of the band y0..y1 on which a line of the colour runs unbroken from x0 to
// x1 (x and y swapped for the columns of a vertical line: unbrokenColumns).
function unbrokenRows(shot, x0, x1, y0, y1, colour, at = (x, y) => shot.at(x, y)) {
  const rows = [];
  for (let y = y0; y < y1; y++) {
    let whole = true;
    for (let x = x0; x <= x1 && whole; x++) whole = at(x, y) === colour;
    if (whole) rows.push(y);
  }
  return rows;
}
const unbrokenColumns = (shot, y0, y1, x0, x1, colour) => unbrokenRows(shot, y0, y1, x0, x1, colour, (y, x) => shot.at(x, y));
// Lines that stand apart: runs of neighbouring rows count once.
const separate = (list) => list.filter((v, i) => i === 0 || v !== list[i - 1] + 1).length;

for (const [width, scale] of [[1000, 1], [730, 2], [1283, 1.25], [411, 2.625]]) {
  test(`the panel in its colours, box lines unbroken (${width} px wide at ${scale}x)`, async () => {
    await inContext({ viewport: { width, height: 900 }, deviceScaleFactor: scale }, async (context) => {
      const page = await open(context);
      const shot = decodePng(await page.locator('#zorbix-canvas').screenshot());
      if (width === 1000) fs.writeFileSync(path.join(os.tmpdir(), 'zorbix-panel.png'), await page.screenshot());
      const col = (c) => Math.round((c * shot.width) / 80);   // left edge of 0-based column c
      const row = (r) => Math.round((r * shot.height) / 25);
      const mid = (edge, next) => Math.round((edge + next) / 2);  // the middle of a cell
      // Each colour of the panel, in pixels of its own hue (text is smoothed at its edges).
      const near = (a, b) => [16, 8, 0].every((s) => Math.abs(((a >> s) & 255) - ((b >> s) & 255)) <= 24);
      assert.equal(shot.at(1, shot.height - 2), 0x000000, 'black behind the panel');
      for (const [colour, what] of [[GREY, 'the frame'], [0x5555ff, 'the title'], [0x55ffff, 'the maker line'],
        [0xffff55, 'the markers'], [0x55ff55, 'the display']]) {
        let count = 0;
        for (let y = 0; y < shot.height; y++) {
          for (let x = 0; x < shot.width; x++) if (near(shot.at(x, y), colour)) count += 1;
        }
        assert.ok(count > 10, `${what} in #${colour.toString(16)}: ${count} pixels`);
      }
      // The outer frame: its top line from the corner at column 6 to the one at 75, and
      // its left line from the top row to the bottom one, each one line without a gap.
      const top = unbrokenRows(shot, mid(col(5), col(6)) + 2, mid(col(74), col(75)) - 2, row(0), row(1), GREY);
      assert.equal(separate(top), 1, 'one top line, unbroken');
      const left = unbrokenColumns(shot, mid(row(0), row(1)) + 2, mid(row(22), row(23)) - 2, col(5), col(6), GREY);
      assert.equal(separate(left), 1, 'one left line, unbroken');
      // The double frame of the mode keys: its outer lines unbroken through the joins, and
      // two lines along each cell between them.
      const along = unbrokenRows(shot, mid(col(7), col(8)) + 4, mid(col(72), col(73)) - 4, row(5), row(6), GREY);
      assert.equal(separate(along), 1, 'the outer line along the top of the mode keys, through the joins');
      const cell = unbrokenRows(shot, col(8), col(16) - 1, row(5), row(6), GREY);
      assert.equal(separate(cell), 2, 'two lines along the top of Bin<F4>');
      const down = unbrokenColumns(shot, mid(row(5), row(6)) + 4, mid(row(9), row(10)) - 4, col(7), col(8), GREY);
      assert.equal(separate(down), 1, 'the outer line down the side of the mode keys, through the joins');
      const beside = unbrokenColumns(shot, row(6), row(7) - 1, col(7), col(8), GREY);
      assert.equal(separate(beside), 2, 'two lines down the side of Bin<F4>');
      assert.deepEqual(page.problems, []);
    });
  });
}

// --- Keys ------------------------------------------------------------------------------

test('2+3*4= shows 20, in the screen text and the live region', async () => {
  await inContext({}, async (context) => {
    const page = await open(context);
    await page.keyboard.type('2+3*4=');
    assert.equal(await display(page), '20');
    assert.equal(await page.textContent('#zorbix-display'), '20');
    assert.equal(await page.getAttribute('#zorbix-display', 'aria-live'), 'polite');
  });
});

test('Esc acts at once', async () => {
  await inContext({}, async (context) => {
    const page = await open(context);
    await page.keyboard.type('123');
    // The key's handling and the screen's text are done before the key event returns.
    const shown = await page.evaluate(() => {
      const start = performance.now();
      document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', code: 'Escape', bubbles: true, cancelable: true }));
      const row = document.getElementById('zorbix-screen').textContent.split('\n')[3];
      return { text: row.slice(8, 71).trim(), ms: performance.now() - start };
    });
    assert.equal(shown.text, '0');
    assert.ok(shown.ms < 50, `${shown.ms} ms`);
    await page.keyboard.press('Escape');
    assert.equal(await display(page), '0');
  });
});

// Events that come in one task (a paste, a script): each key handled with its event, none
// left for a later one.
test('keys dispatched in one go are all handled at once', async () => {
  await inContext({}, async (context) => {
    const page = await open(context);
    const shown = await page.evaluate(() => {
      for (const key of ['1', '2', '3', '*', '2', '=']) {
        document.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));
      }
      return document.getElementById('zorbix-screen').textContent.split('\n')[3].slice(8, 71).trim();
    });
    assert.equal(shown, '246');
  });
});

test('every mode and angle key moves its marker, and the browser keeps none of them', async () => {
  await inContext({}, async (context) => {
    const page = await open(context);
    await page.evaluate(() => { window.notReloaded = true; });
    const marker = async () => {
      const row = await rowOf(page, 7);
      return [...row.matchAll(/■(\w+)</g)].map((m) => m[1]);
    };
    assert.deepEqual(await marker(), ['Dez', 'Deg']);
    for (const [key, marked] of [['F4', ['Bin', 'Deg']], ['F6', ['Hex', 'Deg']], ['F7', ['Time', 'Deg']],
      ['F5', ['Dez', 'Deg']], ['F8', ['Dez', 'Rad']], ['F10', ['Dez', 'Grd']], ['F9', ['Dez', 'Deg']]]) {
      await page.keyboard.press(key);
      assert.deepEqual(await marker(), marked, key);
    }
    assert.equal(await page.evaluate(() => window.notReloaded), true, 'F5 did not reload the page');
    // Delete and Backspace.
    await page.keyboard.type('123');
    await page.keyboard.press('Backspace');
    assert.equal(await display(page), '12');
    await page.keyboard.press('Delete');
    assert.equal(await display(page), '0');
  });
});

test('clicks on the labels press their keys', async () => {
  await inContext({ viewport: { width: 900, height: 800 } }, async (context) => {
    const page = await open(context);
    const box = await page.locator('#zorbix-canvas').boundingBox();
    // A click in the middle of a label's cells, where the panel draws it.
    const click = async (label) => {
      // The label as a word of its own: between blanks, box lines or the line's ends.
      const escaped = label.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
      const word = new RegExp(`(?<=^|[ ■\u2500-\u257f])${escaped}(?=$|[ \u2500-\u257f])`);
      const screen = (await screenText(page)).split('\n');
      const row = screen.findIndex((line) => word.test(line));
      assert.ok(row >= 0, label);
      const col = screen[row].search(word);
      await page.mouse.click(box.x + ((col + label.length / 2) / 80) * box.width, box.y + ((row + 0.5) / 25) * box.height);
    };
    for (const label of ['7', '+', '5', '=']) await click(label);
    assert.equal(await display(page), '12');
    await click('x^2<Q>');
    assert.equal(await display(page), '144');
    await page.click('#zorbix-shift');
    await click('x^2<Q>');  // with Shift: Q, the square root
    assert.equal(await display(page), '12');
    await click('Hex<F6>');
    assert.match(await rowOf(page, 7), /■Hex<F6>/);
    await click('<ESC>');
    for (const label of ['A', 'B']) await click(label);
    assert.equal(await display(page), 'AB');
    await click('<Rücktaste>');
    assert.equal(await display(page), 'A');
    await page.click('button[data-label="<Alt+X>"]');
    await page.waitForSelector('body[data-zorbix="ended"]');
  });
});

// --- The results file ------------------------------------------------------------------

const SCRIPT = ['12.5', 'F2', 'M+', '3*4=', 'F2', 'F6', 'FF', 'F2', 'F7', '1.30+0.45=', 'F2', 'F5', 'F8', '1', 'F2'];

test('F2 saves what the native program saves, kept over a reload, downloaded whole', async () => {
  await inContext({ acceptDownloads: true }, async (context) => {
    const page = await open(context);
    await press(page, SCRIPT);
    await waitForSaves(page, 5);
    const expected = nativeFile(SCRIPT);
    assert.deepEqual(await download(page), expected);
    await page.reload();
    await page.waitForSelector('body[data-zorbix="running"]');
    assert.deepEqual(await download(page), expected, 'the reload kept the file');
    page.once('dialog', (dialog) => dialog.dismiss());
    await page.click('#zorbix-clear');
    assert.deepEqual(await download(page), expected, 'a dismissed clear keeps the file');
    page.once('dialog', (dialog) => dialog.accept());
    await page.click('#zorbix-clear');
    await page.waitForFunction(() => document.getElementById('zorbix-status').textContent.includes('cleared'));
    await page.click('#zorbix-download');
    await page.waitForFunction(() => document.getElementById('zorbix-status').textContent.includes('empty'));
  });
});

test('two tabs saving at once keep every record whole', async () => {
  const saves = 40;
  await inContext({ acceptDownloads: true }, async (context) => {
    const tabs = [await open(context), await open(context)];
    await Promise.all(tabs.map(async (tab, i) => {
      await tab.keyboard.type(String(1001 + i));
      for (let n = 0; n < saves; n++) await tab.keyboard.press('F2');
      await waitForSaves(tab, saves);
    }));
    const bytes = (await download(tabs[0])).toString('latin1');
    const records = bytes.split('\r\n\r\n');
    assert.equal(records.pop(), '', 'the file ends with a whole record');
    const counts = {};
    for (const record of records) counts[record] = (counts[record] || 0) + 1;
    const expected = {};
    for (const i of [0, 1]) {
      expected[`Deg\r\nPuffer=${1001 + i}\r\nx=0.000000000000000000\r\nhexa=$0\r\ny=0.000000000000000000\r\nhexb=$0`] = saves;
    }
    assert.deepEqual(counts, expected);
  });
});

// Another tab holds the file's lock: the save waits for it, and the keys typed meanwhile are
// kept and handled once the record is in, in order, as keys typed during a save on disk.
test('keys typed while a save waits for the lock come after it, in order', async () => {
  await inContext({ acceptDownloads: true }, async (context) => {
    const page = await open(context);
    const release = await holdPageLock(await open(context));
    await page.keyboard.type('12');
    await page.keyboard.press('F2');
    await page.waitForSelector('body[data-zorbix="saving"]');
    await page.keyboard.type('+3=');
    assert.equal(await display(page), '12', 'no key before the save is done');
    await release();
    await waitForSaves(page, 1);
    assert.equal(await display(page), '15');
    assert.match((await download(page)).toString('latin1'), /^Deg\r\nPuffer=12\r\nx=0\.0+\r\n/);
  });
});

// Ctrl+C or Ctrl+\ typed while a save waits for another tab's lock gives the save up, as
// the native program's wait for another program's lock: nothing is written, the keys typed
// before it are handled (an F2 among them, finding the lock still taken, gives up at once),
// and it ends the calculator as it does there.
for (const [typed, key, status] of [['+3=', 'Control+c', 0], ['+3=', 'Control+Backslash', 255], ['F2', 'Control+c', 0]]) {
  test(`${typed} then ${key} typed while a save waits for the lock give it up and end, as native`, async () => {
    await inContext({}, async (context) => {
      const page = await open(context);
      const holder = await open(context);
      const release = await holdPageLock(holder);
      await page.keyboard.type('12');
      await page.keyboard.press('F2');
      await waitForLockRequest(holder);
      await press(page, [typed, key]);
      await page.waitForSelector('body[data-zorbix="ended"]', { timeout: 5000 });
      await release();
      const native = await nativeRun([['12', 'F2'], [typed, key]], { held: true });
      assert.equal(native.status, status);
      assert.equal(native.file.length, 0, 'the native program wrote nothing');
      assert.match(await page.textContent('#zorbix-ended-text'), new RegExp(`exit status ${status}\\)`));
      assert.equal(await screenText(page), native.screen);
      assert.equal((await fileAfterTheSaves(holder)).length, 0, 'nothing written once the lock was free');
    });
  });
}

// A Ctrl+C that comes in the same task as the F2 before it (a paste, a script) did not come
// while the save waited: a save that finds the lock free saves at once, another save under
// way or not, and one that finds it taken waits for it and saves; then the Ctrl+C ends the
// calculator. As native: a save that finds the lock free never waits, and the keys read
// with the F2 do not end a wait while nothing more comes.
for (const [name, keys, held] of [
  ['the lock free', ['12', 'F2', 'Control+c'], false],
  ['the lock free, after another save', ['5', 'F2', '6', 'F2', 'Control+c'], false],
  ['the lock taken', ['12', 'F2', 'Control+c'], true],
]) {
  test(`F2 then Ctrl+C in one task saves, then ends (${name}), as native`, async () => {
    await inContext({}, async (context) => {
      const page = await open(context);
      const holder = await open(context);
      const release = held ? await holdPageLock(holder) : null;
      await dispatch(page, keys);
      if (release) {
        await waitForLockRequest(holder);
        await sleep(300);
        assert.notEqual(await page.evaluate(() => document.body.dataset.zorbix), 'ended', 'the save waits for the lock');
        await release();
      }
      await page.waitForSelector('body[data-zorbix="ended"]', { timeout: 5000 });
      const native = await nativeRun([keys], { held });
      assert.equal(native.status, 0);
      assert.match(await page.textContent('#zorbix-ended-text'), /exit status 0\)/);
      assert.equal(await screenText(page), native.screen);
      assert.equal((await fileAfterTheSaves(holder)).toString('latin1'), native.file.toString('latin1'));
    });
  });
}

// Chromium's quota override (DevTools' Storage.overrideQuotaForOrigin) does not reach
// IndexedDB here: the store's write is made to fail as over the quota instead.
test('a full storage ends with the error line and loses nothing saved', async () => {
  await inContext({ acceptDownloads: true }, async (context) => {
    await context.addInitScript(() => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (...args) {
        if (window.storageFull) throw new DOMException('over the quota', 'QuotaExceededError');
        return put.apply(this, args);
      };
    });
    const page = await open(context);
    await press(page, ['5', 'F2']);
    await waitForSaves(page, 1);
    const before = await download(page);
    await page.evaluate(() => { window.storageFull = true; });
    await press(page, ['6', 'F2', '7']);
    await page.waitForSelector('body[data-zorbix="ended"]');
    assert.match(await page.textContent('#zorbix-ended-text'), /cannot save to ERGEBNIS\.TXT: No space left on device/);
    await page.evaluate(() => { window.storageFull = false; });
    assert.deepEqual(await download(page), before);
    assert.equal(await display(page), '56', 'no key after the failed save');
  });
});

test('a refused storage ends with the error line', async () => {
  await inContext({}, async (context) => {
    await context.addInitScript(() => {
      IDBFactory.prototype.open = () => { throw new DOMException('no storage for this page', 'SecurityError'); };
    });
    const page = await open(context);
    await press(page, ['5', 'F2']);
    await page.waitForSelector('body[data-zorbix="ended"]');
    assert.match(await page.textContent('#zorbix-ended-text'), /cannot save to ERGEBNIS\.TXT: Permission denied/);
  });
});

// --- The end, offline ------------------------------------------------------------------

test('Alt+X, Alt+F4, Ctrl+C and Ctrl+Q end it; a new start keeps the file', async () => {
  await inContext({ acceptDownloads: true }, async (context) => {
    const page = await open(context);
    await press(page, ['1', 'F2']);
    await waitForSaves(page, 1);
    for (const key of ['Alt+x', 'Alt+F4', 'Control+c', 'Control+q']) {
      await page.keyboard.press(key);
      await page.waitForSelector('body[data-zorbix="ended"]');
      assert.match(await page.textContent('#zorbix-ended-text'), /zorbix has ended \(exit status 0\)/, key);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'zorbix-restart');
      await page.click('#zorbix-restart');
      await page.waitForSelector('body[data-zorbix="running"]');
      assert.equal(await display(page), '0');
    }
    await press(page, ['2', 'F2']);
    await waitForSaves(page, 2);
    assert.match((await download(page)).toString('latin1'), /Puffer=1\r\n[^]*Puffer=2\r\n/);
  });
});

test('offline after the first load', async () => {
  const offline = await serve(options.page);
  after(() => offline.close());  // should the test stop before it goes offline
  await inContext({}, async (context) => {
    const page = await context.newPage();
    await page.goto(offline.url);
    await page.waitForSelector('body[data-zorbix="running"]');
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller) {
        await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true }));
      }
    });
    await offline.close();
    await context.setOffline(true);
    await page.reload();
    await page.waitForSelector('body[data-zorbix="running"]');
    await page.keyboard.type('6*7=');
    assert.equal(await display(page), '42');
    const again = await context.newPage();
    await again.goto(offline.url);
    await again.waitForSelector('body[data-zorbix="running"]');
    const manifest = await again.evaluate(async () => (await fetch('manifest.webmanifest')).json());
    assert.equal(manifest.display, 'standalone');
    assert.ok(manifest.icons.some((icon) => icon.sizes === '512x512'));
  });
});

test('installable: Chromium finds no installability error and a valid manifest', async () => {
  // Incognito profiles install nothing: a profile on disk, as a user's browser has.
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zorbix-profile-'));
  const context = await chromium.launchPersistentContext(dir, { executablePath: chromiumPath(), args: CHROMIUM_ARGS });
  try {
    const page = await context.newPage();
    await page.goto(server.url);
    await page.waitForSelector('body[data-zorbix="running"]');
    await page.evaluate(async () => { await navigator.serviceWorker.ready; });
    const cdp = await context.newCDPSession(page);
    assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
    const manifest = await cdp.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, []);
    assert.match(manifest.url, /manifest\.webmanifest$/);
  } finally {
    await context.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
