// The zorbix page: one calculator at a time, on the canvas and in the text of the screen;
// keys from the keyboard and from clicks on the panel's labels, handed over one at a time;
// F2's record saved to the browser's storage before the next key; the end, and a new start
// that keeps the results file.
import { ScreenCanvas, keyOfEvent } from './screen.js';
import { browserStore, saveRecord, SAVED } from './storage.js';

const $ = (id) => document.getElementById(id);
const store = browserStore();

let zorbix = null;      // the wasm module
let calc = 0;           // the calculator it runs
let running = false;
let screen = null;
let keyBuffer = 0;
let queue = [];         // keys not handed over yet
let pumping = false;    // keys are being handed over (a save may be under way)
let pendingSave = null; // the record F2 handed to the page, not saved yet
let saves = 0;
let shiftOn = false;

function setState(state) { document.body.dataset.zorbix = state; }
function say(text) { $('zorbix-status').textContent = text; }

function cursorOf() {
  const at = zorbix._zorbix_cursor(calc);
  return running ? [at & 0xff, at >> 8] : null;
}

// Brings the canvas and the texts up to the calculator's screen.
function draw(all) {
  const rows = zorbix._zorbix_rows(calc);
  const cells = new Uint32Array(zorbix.HEAPU8.buffer, zorbix._zorbix_cells(calc), rows * 80 * 2);
  const changed = new Uint8Array(zorbix.HEAPU8.buffer, zorbix._zorbix_changed_rows(calc), rows);
  screen.draw(cells, changed, cursorOf(), all);
  const text = zorbix.UTF8ToString(zorbix._zorbix_screen_text(calc));
  if ($('zorbix-screen').textContent !== text) $('zorbix-screen').textContent = text;
  const display = zorbix.UTF8ToString(zorbix._zorbix_display(calc));
  if ($('zorbix-display').textContent !== display) $('zorbix-display').textContent = display;
}

// A button over each label of the panel that names a key.
function layoutKeys() {
  const holder = $('zorbix-keys');
  holder.replaceChildren();
  const rows = zorbix._zorbix_rows(calc);
  const lines = zorbix.UTF8ToString(zorbix._zorbix_screen_text(calc)).split('\n');
  const at = zorbix._zorbix_panel_keys(calc) >> 2;
  const heap = zorbix.HEAP32;
  for (let i = 0; i < heap[at]; i++) {
    const [row, first, last, letter, count, ...keys] = heap.subarray(at + 1 + i * 7, at + 8 + i * 7);
    const label = Array.from(lines[row - 1] || '').slice(first - 1, last).join('').trim();
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = label;
    button.title = label;
    button.dataset.label = label;
    button.style.left = `${((first - 1) / 80) * 100}%`;
    button.style.width = `${((last - first + 1) / 80) * 100}%`;
    button.style.top = `${((row - 1) / rows) * 100}%`;
    button.style.height = `${(1 / rows) * 100}%`;
    button.addEventListener('mousedown', (event) => event.preventDefault());  // focus stays
    button.addEventListener('click', (event) => {
      const pressed = keys.slice(0, count);
      if (letter && (event.shiftKey || shiftOn)) pressed[count - 1] -= 32;  // the capital
      if (shiftOn) setShift(false);
      hand(...pressed);
    });
    holder.append(button);
  }
}

function setShift(on) {
  shiftOn = on;
  $('zorbix-shift').setAttribute('aria-pressed', String(on));
}

// Hands the keys over one at a time; after F2 the record is saved, and answered, before
// the next key.
function hand(...keys) {
  if (!running) return;
  queue.push(...keys);
  pump();
}

async function pump() {
  if (pumping) return;
  pumping = true;
  while (running && queue.length > 0) {
    const key = queue.shift();
    running = zorbix._zorbix_key(calc, key >> 8, key & 0xff) !== 0;
    if (pendingSave) {
      const { path, record } = pendingSave;
      pendingSave = null;
      draw(false);
      setState('saving');
      const outcome = await saveRecord(store, zorbix, calc, path, record);
      running = zorbix._zorbix_end_save(calc, outcome) !== 0;
      if (outcome === SAVED) {
        saves += 1;
        document.body.dataset.saves = String(saves);
        say(`Saved to ${path} in this browser.`);
      }
    }
  }
  pumping = false;
  draw(false);
  if (running) {
    setState('running');
  } else {
    ended();
  }
}

function ended() {
  queue = [];
  const report = zorbix.UTF8ToString(zorbix._zorbix_report(calc));
  const status = zorbix._zorbix_status(calc);
  $('zorbix-ended-text').textContent = `zorbix has ended (exit status ${status}).`
    + (report ? ` ${report}.` : '') + ' ERGEBNIS.TXT stays in this browser.';
  $('zorbix-ended').hidden = false;
  $('zorbix-keys').replaceChildren();
  setState('ended');
  $('zorbix-restart').focus();
}

function start() {
  if (calc) zorbix._zorbix_free(calc);
  calc = zorbix._zorbix_start();
  running = zorbix._zorbix_running(calc) !== 0;
  screen.rows = zorbix._zorbix_rows(calc);
  $('zorbix-ended').hidden = true;
  draw(true);
  layoutKeys();
  setState(running ? 'running' : 'ended');
}

function onKeyDown(event) {
  if (event.defaultPrevented || event.isComposing || !running) return;
  // The page's own controls keep Enter and Space; Tab moves the focus, as on any page.
  const target = event.target;
  if (event.key === 'Tab') return;
  if (target instanceof Element && target.closest('.controls, .ended, a')
      && (event.key === 'Enter' || event.key === ' ')) return;
  const key = keyOfEvent(zorbix, event, keyBuffer);
  if (key < 0) return;
  event.preventDefault();
  hand(key);
}

async function download() {
  let bytes = null;
  try {
    bytes = await store.read('ERGEBNIS.TXT');
  } catch (error) {
    say('This browser gives the page no storage: there is no ERGEBNIS.TXT.');
    return;
  }
  if (!bytes || bytes.length === 0) {
    say('ERGEBNIS.TXT is empty: F2 saves the registers to it.');
    return;
  }
  const url = URL.createObjectURL(new Blob([bytes], { type: 'text/plain' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = 'ERGEBNIS.TXT';
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

async function clear() {
  if (!window.confirm('Clear ERGEBNIS.TXT? Every record saved in this browser is lost.')) return;
  try {
    await store.remove('ERGEBNIS.TXT');
    say('ERGEBNIS.TXT is cleared.');
  } catch (error) {
    say(`ERGEBNIS.TXT could not be cleared: ${error.message}`);
  }
}

async function main() {
  setState('loading');
  zorbix = await createZorbix({
    zorbixSave: (path, record) => { pendingSave = { path, record }; },
  });
  keyBuffer = zorbix._malloc(256);
  screen = new ScreenCanvas($('zorbix-canvas'), 25);
  start();
  performance.mark('zorbix-panel');
  document.addEventListener('keydown', onKeyDown);
  new ResizeObserver(() => draw(true)).observe($('zorbix-canvas'));
  $('zorbix-shift').addEventListener('click', () => setShift(!shiftOn));
  $('zorbix-download').addEventListener('click', download);
  $('zorbix-clear').addEventListener('click', clear);
  $('zorbix-restart').addEventListener('click', () => {
    start();
    $('zorbix-panel').focus();
  });
  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.register('sw.js').catch(() => {});
  }
}

main().catch((error) => {
  setState('failed');
  say(`zorbix could not start here: ${error.message}`);
});
