// Runs one key script through the web build as the page runs it (its driver.js, storage.js
// and the wasm's functions), for tests/platform/compare_builds.py --web: the keys come on
// standard input as a JSON list of key-down events ({key, code, shift, ctrl, alt}); the
// results file is ERGEBNIS.TXT in the current directory, saved by the page's own protocol.
// At the end of the keys the input closes, as a pipe's does. Prints the final screen as
// the pipe mode does and exits with the calculator's status.
//
// Usage: node run_keys.mjs PAGE-DIRECTORY < events.json
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';

const page = path.resolve(process.argv[2] || 'build-web');
const require = createRequire(import.meta.url);
const { WebCalculator } = await import(pathToFileURL(path.join(page, 'driver.js')));

// The results file on disk, in place of the browser's storage: the same update, written
// whole by a rename, with the file system's errors as the storage's.
const fileStore = {
  async update(file, change) {
    let old = new Uint8Array(0);
    try {
      old = new Uint8Array(fs.readFileSync(file));
    } catch (error) {
      if (error.code !== 'ENOENT') throw storageError(error);
    }
    try {
      fs.writeFileSync(file + '.new', change(old));
      fs.renameSync(file + '.new', file);
    } catch (error) {
      throw storageError(error);
    }
    return 0;
  },
};

function storageError(error) {
  const names = { ENOSPC: 'QuotaExceededError', EDQUOT: 'QuotaExceededError', EACCES: 'SecurityError', EPERM: 'SecurityError', EROFS: 'SecurityError' };
  const failure = new Error(error.message);
  failure.name = names[error.code] || 'UnknownError';
  return failure;
}

const createZorbix = require(path.join(page, 'zorbix.js'));
const zorbix = await createZorbix({ wasmBinary: fs.readFileSync(path.join(page, 'zorbix.wasm')) });
const calculator = new WebCalculator(zorbix, fileStore);
calculator.start();

const events = JSON.parse(fs.readFileSync(0, 'utf8'));
for (const e of events) {
  if (!calculator.running) break;
  const key = calculator.keyOf({ key: e.key, code: e.code || '', shiftKey: !!e.shift, ctrlKey: !!e.ctrl, altKey: !!e.alt, metaKey: false });
  if (key >= 0) await calculator.hand(key);
}
const CLOSED = 3 << 8;  // console::Key::Kind::Closed: the end of the input
if (calculator.running) await calculator.hand(CLOSED);
process.stdout.write(calculator.text());
const report = calculator.report();
if (report) process.stderr.write(report + '\n');
process.exitCode = calculator.status();
