// The results file in the browser's storage: ERGEBNIS.TXT as one value of IndexedDB, kept
// across reloads. A save runs under the Web Lock on the file's name, so that two tabs save
// one after the other, and reads and writes the file in one transaction, so that a refused
// or failed write leaves it as it was; the bytes written come from the calculator itself
// (WebFile.h: appendFor, by the same end-of-file rules as the native save). As the native
// save, it takes a free lock at once and waits only for one another tab holds, a wait that
// the calculator may give up (a Ctrl+C typed meanwhile).

// The outcomes as the calculator numbers them (results::SaveOutcome).
export const SAVED = 0;
export const FULL = 1;
export const REFUSED = 2;
export const FAILED = 3;
export const GIVEN_UP = 4;

const MARK_WINDOW = 128;  // results::kMarkWindow: the file's last 129 bytes tell its end

// The outcome of a storage error.
export function outcomeOf(error) {
  const name = error && error.name;
  if (name === 'QuotaExceededError') return FULL;
  if (name === 'SecurityError' || name === 'NotAllowedError' || name === 'InvalidStateError') return REFUSED;
  return FAILED;
}

// The file's new content: the old bytes the calculator keeps, then its bytes for the record.
export function appended(zorbix, calc, record, old) {
  const buffer = zorbix._malloc(record.length + MARK_WINDOW + 1 + 1);
  try {
    const last = old.subarray(Math.max(0, old.length - (MARK_WINDOW + 1)));
    zorbix.HEAPU8.set(record, buffer);
    zorbix.HEAPU8.set(last, buffer + record.length);
    const keep = zorbix._zorbix_plan_save(calc, buffer, record.length, buffer + record.length,
      last.length, old.length);
    const start = zorbix._zorbix_append(calc);
    const bytes = zorbix.HEAPU8.subarray(start, start + zorbix._zorbix_append_size(calc));
    const next = new Uint8Array(keep + bytes.length);
    next.set(old.subarray(0, keep));
    next.set(bytes, keep);
    return next;
  } finally {
    zorbix._free(buffer);
  }
}

// Saves one record: the outcome for zorbix_end_save. waiting: the calculator's side of a
// wait for the lock (the store's update).
export async function saveRecord(store, zorbix, calc, path, record, waiting) {
  try {
    return await store.update(path, (old) => appended(zorbix, calc, record, old), waiting);
  } catch (error) {
    return outcomeOf(error);
  }
}

function request(r) {
  return new Promise((resolve, reject) => {
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
}

// The browser's store: database "zorbix", object store "files", one value per file name.
export function browserStore(name = 'zorbix') {
  let opened = null;
  function database() {
    if (!opened) {
      opened = new Promise((resolve, reject) => {
        if (typeof indexedDB === 'undefined') {
          reject(new DOMException('no IndexedDB here', 'SecurityError'));
          return;
        }
        const r = indexedDB.open(name, 1);
        r.onupgradeneeded = () => r.result.createObjectStore('files');
        r.onsuccess = () => resolve(r.result);
        r.onerror = () => reject(r.error);
        r.onblocked = () => reject(new DOMException('storage blocked', 'InvalidStateError'));
      });
      opened.catch(() => { opened = null; });  // the next save tries again
    }
    return opened;
  }
  // The browser's lock on the file, then work(); without Web Locks the transaction alone
  // keeps records whole. With waiting the lock is first asked for only if it is free; one
  // that another tab holds is waited for with the signal of waiting.begin(), whose abort
  // gives the save up (GIVEN_UP, nothing done), and waiting.taken() is told when it comes.
  async function locked(file, work, waiting) {
    if (typeof navigator === 'undefined' || !navigator.locks) return work();
    const name = 'zorbix-file:' + file;
    if (!waiting) return navigator.locks.request(name, work);
    const busy = {};
    const first = await navigator.locks.request(name, { ifAvailable: true }, (lock) => (lock ? work() : busy));
    if (first !== busy) return first;
    const signal = waiting.begin();
    let taken = false;
    try {
      return await navigator.locks.request(name, { signal }, () => {
        taken = true;
        waiting.taken();
        return work();
      });
    } catch (error) {
      if (!taken && signal.aborted) return GIVEN_UP;
      throw error;
    }
  }
  // One read-write transaction, written to disk before it counts as done. work(files, fail)
  // issues the requests; fail(error) aborts the transaction with that error, which a
  // request's callback cannot throw out of it.
  async function transaction(work) {
    const db = await database();
    return new Promise((resolve, reject) => {
      const tx = db.transaction('files', 'readwrite', { durability: 'strict' });
      let failure = null;
      const fail = (error) => {
        failure = error;
        tx.abort();
      };
      tx.oncomplete = () => resolve(SAVED);
      tx.onabort = () => reject(failure || tx.error || new DOMException('aborted', 'AbortError'));
      try {
        work(tx.objectStore('files'), fail);
      } catch (error) {
        fail(error);
      }
    });
  }
  return {
    // change(old bytes) gives the new ones, read and written in one transaction.
    update(file, change, waiting) {
      return locked(file, () => transaction((files, fail) => {
        const get = files.get(file);
        get.onsuccess = () => {
          try {
            const old = get.result instanceof Uint8Array ? get.result : new Uint8Array(0);
            files.put(change(old), file);
          } catch (error) {
            fail(error);
          }
        };
      }), waiting);
    },
    async read(file) {
      const db = await database();
      const value = await request(db.transaction('files').objectStore('files').get(file));
      return value instanceof Uint8Array ? value : null;
    },
    remove(file) {
      return locked(file, () => transaction((files) => { files.delete(file); }));
    },
  };
}
