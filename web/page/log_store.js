// The log's state and its storage: no element here. Every change is applied
// through log_format.js to the text stored at that moment, so that another
// tab's roll or name typed meanwhile stays; what this tab could not store
// (a full or refused storage) is applied again on top of what is stored,
// until it can be.
import { LOG_KEY_SUFFIX, applyChange, migrateLog, nextStart, readLog, takeInOld } from './log_format.js';

// A short random id for a hoard or an evening: never one of the "v1-" ids
// a move from the earlier format makes.
export function randomId() {
  const [a, b] = crypto.getRandomValues(new Uint32Array(2));
  return a.toString(36) + (b % 1296).toString(36).padStart(2, '0');
}

export function freshSeed() {
  return crypto.getRandomValues(new Uint32Array(1))[0];
}

// Today as the log keeps a day: the local date, "2026-12-13".
export function today() {
  const now = new Date();
  const two = (n) => String(n).padStart(2, '0');
  return `${now.getFullYear()}-${two(now.getMonth() + 1)}-${two(now.getDate())}`;
}

// `folder`: the page's folder, "/index.html" read as "/"; `stateAfter(seed,
// type)`: the engine's; `onChange()` hears every change of the log or of
// what the store can say about it.
export function createLogStore({ folder, stateAfter, onChange }) {
  const KEY = `gildmere-log ${folder}${LOG_KEY_SUFFIX}`;
  const OLD_KEY = `gildmere-log ${folder}`;
  const FORMER_KEY = folder.endsWith('/') ? `gildmere-log ${folder}index.html` : null;
  const outside = { stateAfter, freshSeed };

  let text = null; // the log's text as this tab has it
  let log = readLog(null);
  // Changes stored nowhere yet, applied again to each text read.
  let pending = [];
  // Why the browser would not read or keep the log: the error's name.
  let readRefused = null;
  let writeRefused = null;
  // The one removal Undo puts back: gone whenever the log changes.
  let undo = null;

  const storage = () => window.localStorage;

  // The stored text, or the earlier format's moved where there is none yet;
  // null where the browser will not say.
  function readStored() {
    try {
      const stored = storage().getItem(KEY);
      readRefused = null;
      if (stored !== null) return { text: stored, moved: false };
      const old = storage().getItem(OLD_KEY);
      const former = FORMER_KEY ? storage().getItem(FORMER_KEY) : null;
      const moved = migrateLog(old, former, outside).text;
      return { text: moved, moved: moved !== null };
    } catch (refused) {
      readRefused = refused.name;
      return { text: null, moved: false };
    }
  }

  function write(next) {
    try {
      storage().setItem(KEY, next);
      writeRefused = null;
      return true;
    } catch (refused) {
      writeRefused = refused.name;
      return false;
    }
  }

  // Takes `next` (read already as `read`, where it was) as the log; any
  // change drops the Undo. Whether it changed.
  function settle(next, read) {
    if (next === text) return false;
    text = next;
    log = read || readLog(text);
    undo = null;
    return true;
  }

  // What is stored now, with this tab's unstored changes on top.
  function current() {
    const read = readStored();
    let now = read.text;
    pending.forEach((step) => {
      const result = step(now);
      if (result.status === 'changed') now = result.text;
    });
    return { text: now, moved: read.moved };
  }

  // Applies `step(text) -> { status, text, ... }` to the log as stored now
  // and stores the outcome; gives the step's result.
  function commit(step, { storeAnyway = false } = {}) {
    const now = current();
    const result = step(now.text);
    const changed = result.status === 'changed';
    const next = changed ? result.text : now.text;
    const told = writeRefused;
    if (changed || (storeAnyway && now.moved)) {
      if (write(next)) pending = [];
      else if (changed) pending.push(step);
    }
    if (settle(next, changed ? result.log : null) || told !== writeRefused) onChange();
    return result;
  }

  const change = (value) => commit((from) => applyChange(from, value, outside));

  return {
    // Reads the log: moves the earlier format's on the first load, and
    // takes in the hoards a page of that version added there since.
    load() {
      let old = null;
      try {
        old = storage().getItem(OLD_KEY);
      } catch (refused) {
        // Said by the read below.
      }
      commit((from) => (old === null ? { status: 'same' } : takeInOld(from, old, outside)), { storeAnyway: true });
      onChange();
    },

    // Another tab stored: follow it.
    follow() {
      if (settle(current().text)) onChange();
    },

    isKey: (key) => key === KEY || key === null,

    log: () => log,
    readOnly: () => log.newer,
    readRefused: () => readRefused,
    writeRefused: () => writeRefused,

    // Where the next press starts, by what is stored this moment; null for
    // the window's own run.
    nextState() {
      if (settle(current().text)) onChange();
      return log.newer ? null : nextStart(log, outside);
    },

    // A hoard rolled from `seed`, and `after`, where its press left the
    // random state: into the newest evening, or a new one of today.
    add(seed, type, after) {
      const newest = log.evenings[log.evenings.length - 1];
      const ids = new Set(log.evenings.flatMap((e) => e.hoards.map((h) => h.id)));
      let id = randomId();
      while (ids.has(id)) id = randomId();
      return change({
        kind: 'add',
        hoard: { id, seed, type, name: '' },
        next: after,
        evening: newest ? newest.id : undefined,
        newEvening: { id: randomId(), date: today(), title: '' },
      });
    },
    newEvening() {
      return change({ kind: 'evening', evening: { id: randomId(), date: today(), title: '' } });
    },
    name: (hoard, name) => change({ kind: 'name', hoard, name }),
    title: (evening, title) => change({ kind: 'title', evening, title }),
    remove(hoard) {
      const result = change({ kind: 'remove', hoard });
      if (result.status === 'changed') undo = result.undo;
      return result;
    },
    canUndo: () => undo !== null,
    forgetUndo() { undo = null; },
    undo() {
      if (!undo) return null;
      const back = undo;
      undo = null;
      const result = change({ kind: 'putBack', undo: back });
      return result.status === 'changed' ? back.hoard.id : null;
    },
    clear: () => change({ kind: 'clear' }),
  };
}
