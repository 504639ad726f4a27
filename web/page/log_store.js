// The log's state and its storage: no element here. Every change is applied
// to the text stored at that moment, so that another tab's roll or name
// typed meanwhile stays. It fails closed: after a read the browser refused
// it writes nothing, since what it would write could not hold what it
// could not read; and what this tab could not store stays in its own copy,
// merged into what is stored once it can be.
import { applyChange, clearOf } from './log_changes.js';
import { migrateLog, takeInOld } from './log_earlier.js';
import { LOG_FORMAT_VERSION, LOG_KEY_SUFFIX, lineText, readLog } from './log_format.js';
import { mergeLog } from './log_merge.js';
import { nextStart } from './log_next.js';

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

// `folder`: the page's folder, "/index.html" read as "/"; `mostSeed`, the
// greatest seed, and `stateAfter(seed, type)`: the engine's; `onChange()` hears every change of the log or of
// what the store can say about it.
export function createLogStore({ folder, mostSeed, stateAfter, onChange }) {
  const KEY = `gildmere-log ${folder}${LOG_KEY_SUFFIX}`;
  const OLD_KEY = `gildmere-log ${folder}`;
  const FORMER_KEY = folder.endsWith('/') ? `gildmere-log ${folder}index.html` : null;
  const outside = { mostSeed, stateAfter, freshSeed };

  let text = null; // the log's text as this tab has it
  let log = readLog(null, outside);
  // The tab's text holds what storage does not: merged in at the next read.
  let unsaved = false;
  // Why the browser would not read or keep the log: the error's name.
  let readRefused = null;
  let writeRefused = null;
  // The one removal Undo puts back, while the log is as it left it.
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
      readRefused = refused.name || 'Error';
      return null;
    }
  }

  function write(next) {
    try {
      storage().setItem(KEY, next);
      writeRefused = null;
      return true;
    } catch (refused) {
      writeRefused = refused.name || 'Error';
      return false;
    }
  }

  // What is stored now, with what this tab could not store merged in (its
  // names and titles the newer); null where the browser will not say.
  function current() {
    const read = readStored();
    if (!read || !unsaved) return read;
    const merged = mergeLog(read.text, text, outside, { theirs: true });
    return { text: merged.status === 'changed' ? merged.text : read.text, moved: read.moved, merged: true };
  }

  function settle(next, read) {
    if (next === text) return false;
    text = next;
    log = read || readLog(text, outside);
    return true;
  }

  // Applies `step(text) -> { status, text, ... }` to the log as stored now
  // and stores the outcome; where the browser will not read, to this tab's
  // own copy, storing nothing. Gives the step's result.
  function commit(step, { storeAnyway = false } = {}) {
    const told = `${readRefused} ${writeRefused}`;
    const now = current();
    const from = now ? now.text : text;
    const result = step(from);
    const changed = result.status === 'changed';
    const next = changed ? result.text : from;
    if (!now) {
      if (changed) unsaved = true;
    } else if (next !== null && (changed || now.merged || (storeAnyway && now.moved))) {
      unsaved = !write(next);
    }
    if (settle(next, changed ? result.log : null) || told !== `${readRefused} ${writeRefused}`) onChange();
    return result;
  }

  const change = (value) => commit((from) => applyChange(from, value, outside));

  function follow() {
    const now = current();
    if (now && settle(now.text)) onChange();
  }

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
    follow,

    isKey: (key) => key === KEY || key === null,

    log: () => log,
    readOnly: () => log.newer,
    readRefused: () => readRefused,
    writeRefused: () => writeRefused,
    // Whether this tab holds hoards or changes that the browser does not.
    unsaved: () => unsaved,

    // Where the next press starts, by what is stored this moment; null for
    // the window's own run.
    nextState() {
      follow();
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
    // Undo lasts while the log is as the removal left it, whoever changes it.
    canUndo: () => undo !== null && undo.after === text,
    forgetUndo() { undo = null; },
    undo() {
      if (!undo) return null;
      const back = undo;
      undo = null;
      const result = change({ kind: 'putBack', undo: back });
      return result.status === 'changed' ? back.hoard.id : null;
    },
    // Clears what `asked` lists (the log the question counted), and nothing
    // another tab added since.
    clear: (asked) => change(clearOf(asked)),

    // The whole log as stored, every line, for a file: with its header
    // where the text has none.
    savedText() {
      follow();
      const whole = text || '';
      if (readLog(whole, outside).version !== null) return whole;
      const header = lineText('gildmere_log', { gildmere_log: LOG_FORMAT_VERSION });
      return whole ? `${header}\n${whole}` : header;
    },

    // Takes in a saved log's text by the log's rules; gives mergeLog's result.
    open(fileText) {
      return commit((from) => mergeLog(from, fileText.replace(/^\uFEFF/, ''), outside));
    },
  };
}
