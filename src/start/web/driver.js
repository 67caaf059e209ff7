// One calculator of the web build, driven as the page drives it (page.js) and as the
// comparison with the native build does (tests/web/run_keys.mjs): keys handed over as they
// come, and after F2 the record saved to the store and the outcome answered; the
// calculator keeps the keys that come meanwhile and handles them once it has the answer. A
// Ctrl+C or Ctrl+Break handed over while the save waits for another tab's lock gives it up.
import { keyOfEvent } from './screen.js';
import { saveRecord, SAVED } from './storage.js';

export class WebCalculator {
  // zorbix: the loaded wasm module; store: where the results file is (storage.js).
  constructor(zorbix, store) {
    this.zorbix = zorbix;
    this.store = store;
    this.calc = 0;
    this.saving = null;       // the promise of the saves under way
    this.pendingSave = null;  // the record F2 handed over, not saved yet
    this.lockWait = null;     // the AbortController of a save's wait for the file's lock
    this.saves = 0;
    this.onSaving = () => {};
    this.onSaved = () => {};
    this.keyBuffer = zorbix._malloc(256);
    zorbix.zorbixSave = (path, record) => { this.pendingSave = { path, record }; };
  }

  // A new calculator, the panel drawn; an earlier one goes (the results file stays).
  start() {
    if (this.calc) this.zorbix._zorbix_free(this.calc);
    this.calc = this.zorbix._zorbix_start();
  }

  get running() { return this.zorbix._zorbix_running(this.calc) !== 0; }

  // The key of a key-down event (kind << 8 | code), or -1 for none.
  keyOf(event) { return keyOfEvent(this.zorbix, event, this.keyBuffer); }

  // Hands the keys over; the promise settles once the saves they start, and those of the
  // keys kept meanwhile, are done.
  hand(...keys) {
    for (const key of keys) {
      if (!this.zorbix._zorbix_key(this.calc, key >> 8, key & 0xff)) break;
    }
    if (this.lockWait && this.zorbix._zorbix_lock_wait_ended(this.calc)) this.lockWait.abort();
    if (this.pendingSave && !this.saving) {
      this.saving = this.save().finally(() => { this.saving = null; });
    }
    return this.saving || Promise.resolve();
  }

  // Saves the record handed over and answers; the answer handles the keys kept, which may
  // hand over the next record.
  async save() {
    const z = this.zorbix;
    // A lock found taken: the wait, given up at once where the calculator says so, else by
    // the keys handed over until the lock comes.
    const waiting = {
      begin: () => {
        this.lockWait = new AbortController();
        if (!z._zorbix_wait_for_lock(this.calc)) this.lockWait.abort();
        return this.lockWait.signal;
      },
      taken: () => {
        this.lockWait = null;
        z._zorbix_lock_taken(this.calc);
      },
    };
    while (this.pendingSave) {
      const { path, record } = this.pendingSave;
      this.pendingSave = null;
      this.onSaving();
      const outcome = await saveRecord(this.store, z, this.calc, path, record, waiting);
      this.lockWait = null;
      if (outcome === SAVED) this.saves += 1;
      z._zorbix_end_save(this.calc, outcome);
      if (outcome === SAVED) this.onSaved(path);
    }
  }

  text() { return this.zorbix.UTF8ToString(this.zorbix._zorbix_screen_text(this.calc)); }
  display() { return this.zorbix.UTF8ToString(this.zorbix._zorbix_display(this.calc)); }
  report() { return this.zorbix.UTF8ToString(this.zorbix._zorbix_report(this.calc)); }
  status() { return this.zorbix._zorbix_status(this.calc); }
  rows() { return this.zorbix._zorbix_rows(this.calc); }

  // [col, row] of the cursor while the calculator runs, else null.
  cursor() {
    const at = this.zorbix._zorbix_cursor(this.calc);
    return this.running ? [at & 0xff, at >> 8] : null;
  }

  // The cells (two words each) and the marks of the rows changed, in the module's memory.
  cells() {
    const z = this.zorbix;
    const rows = this.rows();
    return {
      cells: new Uint32Array(z.HEAPU8.buffer, z._zorbix_cells(this.calc), rows * 80 * 2),
      changed: new Uint8Array(z.HEAPU8.buffer, z._zorbix_changed_rows(this.calc), rows),
    };
  }

  // The panel's labels that name keys: { row, first, last, letter, keys, label }.
  panelKeys() {
    const z = this.zorbix;
    const lines = this.text().split('\n');
    const at = z._zorbix_panel_keys(this.calc) >> 2;
    const labels = [];
    for (let i = 0; i < z.HEAP32[at]; i++) {
      const [row, first, last, letter, count, ...keys] = z.HEAP32.subarray(at + 1 + i * 7, at + 8 + i * 7);
      const label = Array.from(lines[row - 1] || '').slice(first - 1, last).join('').trim();
      labels.push({ row, first, last, letter: letter !== 0, keys: keys.slice(0, count), label });
    }
    return labels;
  }
}
