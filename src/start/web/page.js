// The zorbix page: one calculator at a time (driver.js), drawn on the canvas and kept as
// the screen's text; keys from the keyboard and from clicks on the panel's labels; the
// results file's download and clearing; the end, and a new start that keeps the file.
import { WebCalculator } from './driver.js';
import { ScreenCanvas } from './screen.js';
import { browserStore } from './storage.js';

const $ = (id) => document.getElementById(id);
const store = browserStore();

let calculator = null;
let screen = null;
let shiftOn = false;

function setState(state) { document.body.dataset.zorbix = state; }
function say(text) { $('zorbix-status').textContent = text; }

// Brings the canvas and the texts up to the calculator's screen.
function draw(all) {
  const { cells, changed } = calculator.cells();
  screen.draw(cells, changed, calculator.cursor(), all);
  const text = calculator.text();
  if ($('zorbix-screen').textContent !== text) $('zorbix-screen').textContent = text;
  const display = calculator.display();
  if ($('zorbix-display').textContent !== display) $('zorbix-display').textContent = display;
}

function setShift(on) {
  shiftOn = on;
  $('zorbix-shift').setAttribute('aria-pressed', String(on));
}

// A button over each label of the panel that names a key, placed by the label's cells.
function layoutKeys() {
  const rows = calculator.rows();
  const buttons = calculator.panelKeys().map(({ row, first, last, letter, keys, label }) => {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = label;
    button.title = label;
    button.dataset.label = label;
    button.style.left = `${((first - 1) / 80) * 100}%`;
    button.style.width = `${((last - first + 1) / 80) * 100}%`;
    button.style.top = `${((row - 1) / rows) * 100}%`;
    button.style.height = `${(1 / rows) * 100}%`;
    button.addEventListener('mousedown', (event) => event.preventDefault());  // the focus stays
    button.addEventListener('click', (event) => {
      const pressed = [...keys];
      if (letter && (event.shiftKey || shiftOn)) pressed[pressed.length - 1] -= 32;  // the capital
      if (shiftOn) setShift(false);
      hand(...pressed);
    });
    return button;
  });
  $('zorbix-keys').replaceChildren(...buttons);
}

async function hand(...keys) {
  const handling = calculator.hand(...keys);
  draw(false);
  await handling;
  draw(false);
  if (calculator.running) {
    setState('running');
  } else if (document.body.dataset.zorbix !== 'ended') {
    ended();
  }
}

function ended() {
  const report = calculator.report();
  $('zorbix-ended-text').textContent = `zorbix has ended (exit status ${calculator.status()}).`
    + (report ? ` ${report}.` : '') + ' ERGEBNIS.TXT stays in this browser.';
  $('zorbix-ended').hidden = false;
  $('zorbix-keys').replaceChildren();
  setState('ended');
  $('zorbix-restart').focus();
}

function start() {
  calculator.start();
  screen.rows = calculator.rows();
  $('zorbix-ended').hidden = true;
  draw(true);
  layoutKeys();
  setState(calculator.running ? 'running' : 'ended');
}

function onKeyDown(event) {
  if (event.defaultPrevented || event.isComposing || !calculator.running) return;
  // Tab moves the focus, as on any page; the page's own controls keep Enter and Space.
  if (event.key === 'Tab') return;
  if (event.target instanceof Element && event.target.closest('.controls, .ended, a')
      && (event.key === 'Enter' || event.key === ' ')) return;
  const key = calculator.keyOf(event);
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
  calculator = new WebCalculator(await createZorbix(), store);
  calculator.onSaving = () => { draw(false); setState('saving'); };
  calculator.onSaved = (path) => {
    document.body.dataset.saves = String(calculator.saves);
    say(`Saved to ${path} in this browser.`);
  };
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
