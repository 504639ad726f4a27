// The log's stored text, and every change to it, as plain values: no page,
// no storage, no clock and no dice here. What comes from outside (ids, the
// random state after a hoard, a fresh seed) is handed in, so that a change
// can be applied again to whatever another tab stored meanwhile.
//
// docs/log-format.md describes the lines.

export const LOG_FORMAT_VERSION = 2;

// The page stores this format under 'gildmere-log ' + folder + LOG_KEY_SUFFIX;
// the key without it keeps the earlier format for pages of that version.
export const LOG_KEY_SUFFIX = ' v2';

const MOST_STATE = 4294967295;
const DAY = /^(\d{4}-\d{2}-\d{2})?$/;
const LETTER = /^[A-Z]$/;

// A line's kind is its first key.
const KINDS = {
  gildmere_log: 'header',
  hoard: 'hoard',
  evening: 'evening',
  next: 'next',
  taken_v1: 'taken',
  // A hoard as the earlier format wrote it: never sound in this one.
  seed: 'hoard',
};

const isState = (n) => Number.isInteger(n) && n >= 0 && n <= MOST_STATE;
const isId = (s) => typeof s === 'string' && s.length > 0;
const isText = (s) => s === undefined || typeof s === 'string';
const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
const has = (object, key) => Object.prototype.hasOwnProperty.call(object, key);

// The first key as written, which JSON.parse's key order would not give for
// a key that reads as a number.
function firstKey(text) {
  const found = /^\s*\{\s*("(?:[^"\\]|\\.)*")\s*:/.exec(text);
  if (!found) return null;
  try {
    return JSON.parse(found[1]);
  } catch (malformed) {
    return null;
  }
}

// What a line that does not read was, as far as its text tells.
function guessKind(text) {
  const first = firstKey(text);
  if (first !== null && has(KINDS, first)) return KINDS[first];
  const found = /"(gildmere_log|hoard|seed|evening|next|taken_v1)"\s*:/.exec(text);
  return found ? KINDS[found[1]] : 'unknown';
}

// One line as a value: { kind, damaged, text } and, for a line that reads,
// `value` (the whole object, unknown keys too) and the kind's own fields.
function lineOf(text) {
  if (!text.trim()) return { kind: 'blank', damaged: false, text };
  const damaged = (kind) => ({ kind: kind || guessKind(text), damaged: true, text });
  let value;
  try {
    value = JSON.parse(text);
  } catch (malformed) {
    return damaged();
  }
  if (!isObject(value)) return damaged('unknown');
  const first = firstKey(text);
  if (first === null || !has(value, first)) return damaged();
  if (!has(KINDS, first)) return { kind: 'unknown', damaged: false, text, value };
  const kind = KINDS[first];
  const line = { kind, damaged: false, text, value };
  if (kind === 'header') {
    return Number.isInteger(value.gildmere_log) && value.gildmere_log >= 1
      ? Object.assign(line, { version: value.gildmere_log }) : damaged(kind);
  }
  if (kind === 'next') return isState(value.next) ? Object.assign(line, { next: value.next }) : damaged(kind);
  if (kind === 'taken') {
    const keys = value.taken_v1;
    return Array.isArray(keys) && keys.every((key) => typeof key === 'string')
      ? Object.assign(line, { keys }) : damaged(kind);
  }
  if (kind === 'evening') {
    const sound = isId(value.evening) && isText(value.title) &&
      isText(value.date) && DAY.test(value.date === undefined ? '' : value.date);
    return sound ? Object.assign(line, {
      evening: { id: value.evening, date: value.date || '', title: value.title || '' },
    }) : damaged(kind);
  }
  // A hoard.
  const sound = first === 'hoard' && isId(value.hoard) && isState(value.seed) &&
    typeof value.type === 'string' && LETTER.test(value.type) && isText(value.name) && isId(value.evening);
  return sound ? Object.assign(line, {
    hoard: { id: value.hoard, seed: value.seed, type: value.type, name: value.name || '', evening: value.evening },
  }) : damaged(kind);
}

// The log as a plain value, from the stored text (null or '' for none):
//   version     the header's version, null where the text has none
//   newer       written by a later version of the format: show it, write nothing
//   evenings    oldest first: { id, date, title, lineless, hoards: [{ id, seed, type, name, evening }] };
//               `lineless` for an evening whose hoards stand without a sound line of it
//   hoards      how many hoards, every one kept (the page may show the newest it likes)
//   next        where the next press starts, or null (see nextStatus)
//   nextStatus  'stored', 'none' (an empty log: the window's own run),
//               'damaged' (its line did not read), 'missing' (hoards and no next line),
//               'conflict' (two next lines disagree)
//   taken       the earlier format's hoards taken in (keys), or null where the log never took any
//   lines       every line in order: { kind, damaged, text, ... }, kind one of
//               'header', 'hoard', 'evening', 'next', 'taken', 'unknown', 'blank'
//   damaged     how many damaged lines of each kind
// It never throws: a line that does not read is a damaged line.
export function readLog(text) {
  const lines = typeof text === 'string' && text !== '' ? text.split('\n').map(lineOf) : [];
  const evenings = [];
  const eveningById = new Map();
  const hoardIds = new Set();
  const nexts = [];
  let version = null;
  let newest = 0;
  let taken = null;
  const eveningOf = (id) => {
    let evening = eveningById.get(id);
    if (!evening) {
      evening = { id, date: '', title: '', lineless: true, hoards: [] };
      eveningById.set(id, evening);
      evenings.push(evening);
    }
    return evening;
  };
  lines.forEach((line, i) => {
    if (line.damaged || line.kind === 'blank' || line.kind === 'unknown') return;
    if (line.kind === 'header') {
      if (version === null) version = line.version;
      newest = Math.max(newest, line.version);
    } else if (line.kind === 'next') {
      nexts.push(line.next);
    } else if (line.kind === 'taken') {
      taken = (taken || []).concat(line.keys);
    } else if (line.kind === 'evening') {
      const known = eveningById.get(line.evening.id);
      if (known && !known.lineless) {
        lines[i] = { kind: 'evening', damaged: true, text: line.text, duplicate: true };
        return;
      }
      const evening = eveningOf(line.evening.id);
      evening.date = line.evening.date;
      evening.title = line.evening.title;
      evening.lineless = false;
    } else if (line.kind === 'hoard') {
      if (hoardIds.has(line.hoard.id)) {
        lines[i] = { kind: 'hoard', damaged: true, text: line.text, duplicate: true };
        return;
      }
      hoardIds.add(line.hoard.id);
      eveningOf(line.hoard.evening).hoards.push({ ...line.hoard });
    }
  });
  const damaged = { header: 0, hoard: 0, evening: 0, next: 0, taken: 0, unknown: 0 };
  lines.forEach((line) => { if (line.damaged) damaged[line.kind]++; });
  const hoards = evenings.reduce((count, evening) => count + evening.hoards.length, 0);
  let next = null;
  let nextStatus;
  if (nexts.length) {
    const agreed = nexts.every((n) => n === nexts[0]);
    next = agreed ? nexts[0] : null;
    nextStatus = agreed ? 'stored' : 'conflict';
  } else {
    nextStatus = damaged.next ? 'damaged' : hoards ? 'missing' : 'none';
  }
  return {
    version,
    newer: newest > LOG_FORMAT_VERSION,
    evenings,
    hoards,
    next,
    nextStatus,
    taken,
    lines,
    damaged,
  };
}

// The text of a log: every line as read, but for those a change rewrote.
export function writeLog(log) {
  return log.lines.map((line) => line.text).join('\n');
}

// Where the next press starts: as stored; null for a log that never rolled
// (the window's own run goes on); and where the log cannot say (its next
// line damaged, missing or in conflict) a fresh seed, never "after the
// newest hoard", which could be a removed hoard's start.
export function nextStart(log, outside = {}) {
  if (log.nextStatus === 'stored') return log.next;
  if (log.nextStatus === 'none') return null;
  return freshOf(outside);
}

function freshOf(outside) {
  try {
    const seed = outside && typeof outside.freshSeed === 'function' ? outside.freshSeed() : null;
    return isState(seed) ? seed : null;
  } catch (failed) {
    return null;
  }
}

function afterOf(outside, seed, type) {
  try {
    const after = outside && typeof outside.stateAfter === 'function' ? outside.stateAfter(seed, type) : null;
    return isState(after) ? after : null;
  } catch (failed) {
    return null;
  }
}

// Of two "next" values, the one a chain of the log's hoards leads to from
// the other: starting there repeats none of them. Where neither leads to
// the other, a fresh seed, for starting from either could repeat a hoard
// the other side rolled. Without a fresh seed, `kept` stays.
function laterNext(kept, other, hoards, outside) {
  if (kept === null) return other;
  if (other === null || kept === other) return kept;
  const bySeed = new Map();
  hoards.forEach((hoard) => {
    if (!bySeed.has(hoard.seed)) bySeed.set(hoard.seed, []);
    bySeed.get(hoard.seed).push(hoard);
  });
  const leads = (from, to) => {
    const seen = new Set([from]);
    const queue = [from];
    while (queue.length) {
      const state = queue.shift();
      for (const hoard of bySeed.get(state) || []) {
        const after = afterOf(outside, hoard.seed, hoard.type);
        if (after === to) return true;
        if (after !== null && !seen.has(after)) {
          seen.add(after);
          queue.push(after);
        }
      }
    }
    return false;
  };
  if (leads(kept, other)) return other;
  if (leads(other, kept)) return kept;
  const fresh = freshOf(outside);
  return fresh === null ? kept : fresh;
}

const allHoards = (log) => log.evenings.flatMap((evening) => evening.hoards);

// Editing a log's lines in place; each line added is read as a reader would.
class Lines {
  constructor(log) {
    this.lines = log.lines.slice();
  }

  get text() {
    return this.lines.map((line) => line.text).join('\n');
  }

  add(at, value) {
    const line = lineOf(JSON.stringify(value));
    this.lines.splice(at, 0, line);
    return line;
  }

  addText(at, text) {
    this.lines.splice(at, 0, lineOf(text));
  }

  // A line's value with `changes`, its other keys as they were, in place.
  change(line, changes) {
    const at = this.lines.indexOf(line);
    const value = { ...line.value, ...changes };
    this.lines[at] = lineOf(JSON.stringify(value));
  }

  remove(line) {
    this.lines.splice(this.lines.indexOf(line), 1);
  }

  sound(kind) {
    return this.lines.filter((line) => line.kind === kind && !line.damaged);
  }

  hoardLine(id) {
    return this.lines.find((line) => line.kind === 'hoard' && !line.damaged && line.hoard.id === id);
  }

  eveningLine(id) {
    return this.lines.find((line) => line.kind === 'evening' && !line.damaged && line.evening.id === id);
  }

  // The sound lines of an evening: its own and its hoards'.
  ofEvening(id) {
    return this.lines.filter((line) => !line.damaged &&
      ((line.kind === 'evening' && line.evening.id === id) || (line.kind === 'hoard' && line.hoard.evening === id)));
  }

  // After the last line that is text: blank lines at the end stay at the end.
  end() {
    let at = this.lines.length;
    while (at > 0 && this.lines[at - 1].kind === 'blank') at--;
    return at;
  }

  // Where a new evening goes: after the log's last evening or hoard, or
  // after its header where it has none.
  newEveningAt() {
    for (let i = this.lines.length - 1; i >= 0; i--) {
      const line = this.lines[i];
      if (!line.damaged && (line.kind === 'evening' || line.kind === 'hoard')) return i + 1;
    }
    for (let i = this.lines.length - 1; i >= 0; i--) {
      const line = this.lines[i];
      if (!line.damaged && (line.kind === 'header' || line.kind === 'taken')) return i + 1;
    }
    return 0;
  }

  header() {
    if (!this.sound('header').length) this.add(0, { gildmere_log: LOG_FORMAT_VERSION });
  }

  setNext(next) {
    const lines = this.sound('next');
    if (!lines.length) this.add(this.end(), { next });
    else lines.forEach((line) => { if (line.next !== next) this.change(line, { next }); });
  }
}

// Evenings with nothing in them, no title and nothing else a newer page
// wrote, go when another evening is newer, as an unused New Evening would.
function prune(lines) {
  const log = readLog(lines.text);
  const newest = log.evenings[log.evenings.length - 1];
  log.evenings.forEach((evening) => {
    if (evening === newest || evening.hoards.length || evening.title || evening.lineless) return;
    const line = lines.eveningLine(evening.id);
    const plain = Object.keys(line.value).every((key) => key === 'evening' || key === 'date' || key === 'title');
    if (plain) lines.remove(line);
  });
}

const sameHoard = (h) => isObject(h) && isId(h.id) && isState(h.seed) &&
  typeof h.type === 'string' && LETTER.test(h.type) && isText(h.name);
const soundEvening = (e) => isObject(e) && isId(e.id) && isText(e.date) &&
  DAY.test(e.date || '') && isText(e.title);

function eveningValue(evening) {
  return { evening: evening.id, date: evening.date || '', title: evening.title || '' };
}

// Applies one change to the text stored now and gives
//   { status, text, log, undo }
// status: 'changed' (store `text`), 'same' (nothing to store: text null),
// 'cannot' (the change no longer fits what is stored: text null),
// 'read-only' (a later version's log), 'invalid' (the change is not one).
// `log` is the log as it now stands; `undo`, for a removal, is what a
// 'putBack' change takes. `outside`: { stateAfter(seed, type), freshSeed() }.
//
// Changes:
//   { kind: 'add', hoard: { id, seed, type, name }, next, evening, newEvening }
//       `next` is where the press after this hoard starts. The hoard goes to
//       evening `evening` where it is stored, else to `newEvening`
//       ({ id, date, title }) made now, else to the newest evening.
//   { kind: 'name', hoard: id, name }
//   { kind: 'title', evening: id, title }
//   { kind: 'evening', evening: { id, date, title } }     a new evening
//   { kind: 'remove', hoard: id }
//   { kind: 'putBack', undo }                             undo: a removal's
//   { kind: 'clear' }
export function applyChange(storedText, change, outside = {}) {
  const log = readLog(storedText);
  const unchanged = (status) => ({ status, text: null, log });
  if (log.newer) return unchanged('read-only');
  if (!isObject(change)) return unchanged('invalid');
  const lines = new Lines(log);
  let undo;
  let outcome;
  try {
    outcome = CHANGES[change.kind] ? CHANGES[change.kind](lines, change, log, outside) : 'invalid';
  } catch (failed) {
    outcome = 'invalid';
  }
  if (isObject(outcome)) {
    undo = outcome.undo;
    outcome = outcome.status;
  }
  if (outcome !== 'changed') return unchanged(outcome);
  // A log whose next press the text cannot tell gets one now, so that every
  // tab starts from the same.
  const read = readLog(lines.text);
  if (read.nextStatus !== 'stored' && read.nextStatus !== 'none') {
    const fresh = freshOf(outside);
    if (fresh !== null) lines.setNext(fresh);
  }
  lines.header();
  const text = lines.text;
  if (text === (storedText || '')) return unchanged('same');
  const result = { status: 'changed', text, log: readLog(text) };
  if (undo) result.undo = undo;
  return result;
}

const CHANGES = {
  add(lines, change, log, outside) {
    const hoard = change.hoard;
    if (!sameHoard(hoard) || !isState(change.next)) return 'invalid';
    if (change.newEvening !== undefined && !soundEvening(change.newEvening)) return 'invalid';
    // Applied again where it already went.
    if (lines.hoardLine(hoard.id)) return 'same';
    let eveningId;
    if (isId(change.evening) && log.evenings.some((e) => e.id === change.evening)) {
      eveningId = change.evening;
    } else if (change.newEvening) {
      eveningId = change.newEvening.id;
      if (!log.evenings.some((e) => e.id === eveningId)) {
        lines.add(lines.newEveningAt(), eveningValue(change.newEvening));
      }
    } else if (log.evenings.length) {
      eveningId = log.evenings[log.evenings.length - 1].id;
    } else {
      // Nowhere named to go, and the hoard is rolled: an evening of no known day.
      eveningId = isId(change.evening) ? change.evening : hoard.id;
      lines.add(lines.newEveningAt(), { evening: eveningId, date: '', title: '' });
    }
    const ofEvening = lines.ofEvening(eveningId);
    const at = ofEvening.length ? lines.lines.indexOf(ofEvening[ofEvening.length - 1]) + 1 : lines.newEveningAt();
    lines.add(at, { hoard: hoard.id, seed: hoard.seed, type: hoard.type, name: hoard.name || '', evening: eveningId });
    // Another tab may have rolled since this one read where to start.
    let next = change.next;
    if (log.nextStatus === 'stored' && log.next !== hoard.seed) {
      next = laterNext(log.next, change.next, allHoards(log).concat([hoard]), outside);
    }
    lines.setNext(next);
    prune(lines);
    return 'changed';
  },

  name(lines, change) {
    if (!isId(change.hoard) || typeof change.name !== 'string') return 'invalid';
    const line = lines.hoardLine(change.hoard);
    if (!line) return 'cannot';
    if (line.hoard.name === change.name) return 'same';
    lines.change(line, { name: change.name });
    return 'changed';
  },

  title(lines, change, log) {
    if (!isId(change.evening) || typeof change.title !== 'string') return 'invalid';
    const evening = log.evenings.find((e) => e.id === change.evening);
    if (!evening) return 'cannot';
    if (evening.title === change.title) return 'same';
    const line = lines.eveningLine(evening.id);
    if (line) {
      lines.change(line, { title: change.title });
    } else {
      // Its hoards stand without an evening line: one is written before them.
      const first = lines.ofEvening(evening.id)[0];
      lines.add(lines.lines.indexOf(first), { evening: evening.id, date: '', title: change.title });
    }
    return 'changed';
  },

  evening(lines, change, log) {
    if (!soundEvening(change.evening)) return 'invalid';
    if (log.evenings.some((e) => e.id === change.evening.id)) return 'same';
    lines.add(lines.newEveningAt(), eveningValue(change.evening));
    prune(lines);
    return 'changed';
  },

  remove(lines, change, log) {
    if (!isId(change.hoard)) return 'invalid';
    const line = lines.hoardLine(change.hoard);
    if (!line) return 'cannot';
    const evening = log.evenings.find((e) => e.id === line.hoard.evening);
    const eveningLine = lines.eveningLine(evening.id);
    const place = evening.hoards.findIndex((h) => h.id === line.hoard.id);
    const undo = {
      hoard: { ...line.hoard },
      line: line.text,
      evening: { id: evening.id, date: evening.date, title: evening.title },
      eveningLine: eveningLine ? eveningLine.text : null,
      // Its neighbours by id, nearest last: where it goes back whatever
      // else changed meanwhile.
      before: evening.hoards.slice(0, place).map((h) => h.id),
      eveningsBefore: log.evenings.slice(0, log.evenings.indexOf(evening)).map((e) => e.id),
    };
    // Where the next press starts stays: a hoard removed never comes again.
    lines.remove(line);
    prune(lines);
    return { status: 'changed', undo };
  },

  putBack(lines, change, log) {
    const undo = change.undo;
    if (!isObject(undo) || !isObject(undo.hoard) || !isId(undo.hoard.id) || typeof undo.line !== 'string' ||
      !isObject(undo.evening) || !isId(undo.evening.id)) return 'invalid';
    if (log.evenings.some((e) => e.hoards.some((h) => h.id === undo.hoard.id))) return 'cannot';
    const eveningId = undo.evening.id;
    const ofEvening = lines.ofEvening(eveningId);
    if (ofEvening.length || log.evenings.some((e) => e.id === eveningId)) {
      const hoardLines = ofEvening.filter((line) => line.kind === 'hoard');
      const before = Array.isArray(undo.before) ? undo.before : [];
      let at = -1;
      for (let i = before.length - 1; i >= 0 && at < 0; i--) {
        const neighbour = hoardLines.find((line) => line.hoard.id === before[i]);
        if (neighbour) at = lines.lines.indexOf(neighbour) + 1;
      }
      // None of those before it is left: it is the oldest of its evening.
      if (at < 0) {
        at = hoardLines.length ? lines.lines.indexOf(hoardLines[0]) : lines.lines.indexOf(ofEvening[0]) + 1;
      }
      lines.addText(at, undo.line);
      return 'changed';
    }
    // Its evening went too: back after the nearest evening that was before it.
    let at = -1;
    const earlier = Array.isArray(undo.eveningsBefore) ? undo.eveningsBefore : [];
    for (let i = earlier.length - 1; i >= 0 && at < 0; i--) {
      const of = lines.ofEvening(earlier[i]);
      if (of.length) at = lines.lines.indexOf(of[of.length - 1]) + 1;
    }
    if (at < 0) {
      const first = lines.lines.findIndex((line) => !line.damaged && (line.kind === 'evening' || line.kind === 'hoard'));
      at = first >= 0 ? first : lines.newEveningAt();
    }
    lines.addText(at, undo.line);
    if (typeof undo.eveningLine === 'string') lines.addText(at, undo.eveningLine);
    return 'changed';
  },

  // Every hoard and evening goes, the damaged ones too; where the next press
  // starts stays, and so does what a later version wrote.
  clear(lines) {
    const going = lines.lines.filter((line) => line.kind === 'hoard' || line.kind === 'evening');
    if (!going.length) return 'same';
    going.forEach((line) => lines.remove(line));
    return 'changed';
  },
};

// ---------------------------------------------------------------------------
// The earlier format: a hoard {"seed","type","name","evening"} (no evening:
// evening 0, before the log kept evenings), an evening {"evening","date",
// "title"} with a whole-number id, and {"next"}. Read here without its
// length limits: a long name or line is no damage.

function earlierLineOf(text) {
  if (!text.trim()) return null;
  let value;
  try {
    value = JSON.parse(text);
  } catch (malformed) {
    value = undefined;
  }
  const damaged = { kind: 'damaged', text };
  if (!isObject(value)) return damaged;
  const eveningId = (n) => Number.isInteger(n) && n >= 0;
  if (has(value, 'next')) return isState(value.next) ? { kind: 'next', next: value.next } : damaged;
  if (!has(value, 'seed')) {
    const sound = eveningId(value.evening) && isText(value.title) && isText(value.date) && DAY.test(value.date || '');
    return sound ? { kind: 'evening', id: value.evening, date: value.date || '', title: value.title || '', value, text } : damaged;
  }
  const evening = value.evening === undefined ? 0 : value.evening;
  const sound = isState(value.seed) && typeof value.type === 'string' && LETTER.test(value.type) &&
    isText(value.name) && eveningId(evening);
  return sound ? { kind: 'hoard', seed: value.seed, type: value.type, name: value.name || '', evening, value } : damaged;
}

// An earlier-format text read: its evenings in id order, each with its
// hoards in line order (as that page kept them), its next, and its damaged
// lines each after the sound line it followed. Each hoard has its key,
// seed and type and, for a hoard rolled again, how many times before.
function readEarlier(text, counts) {
  const byId = new Map();
  const eveningOf = (id) => {
    if (!byId.has(id)) byId.set(id, { id, date: '', title: '', value: null, text: null, hoards: [], after: [] });
    return byId.get(id);
  };
  const nexts = [];
  let damagedCount = 0;
  const leading = [];
  let last = null;
  (text || '').split('\n').forEach((raw) => {
    const line = earlierLineOf(raw);
    if (!line) return;
    if (line.kind === 'damaged') {
      damagedCount++;
      (last ? last.after : leading).push(line.text);
    } else if (line.kind === 'next') {
      nexts.push(line.next);
    } else if (line.kind === 'evening') {
      const evening = eveningOf(line.id);
      // The same evening twice: the earlier page went by the last; the
      // other is kept as it was.
      if (evening.text !== null) evening.after.push(evening.text);
      Object.assign(evening, { date: line.date, title: line.title, value: line.value, text: line.text });
      last = evening;
    } else {
      const hoard = { ...line, after: [] };
      eveningOf(line.evening).hoards.push(hoard);
      last = hoard;
    }
  });
  const evenings = [...byId.values()].sort((a, b) => a.id - b.id);
  const hoards = evenings.flatMap((evening) => evening.hoards);
  hoards.forEach((hoard) => {
    const base = `${hoard.seed}${hoard.type}`;
    const n = counts.get(base) || 0;
    counts.set(base, n + 1);
    hoard.key = n ? `${base}.${n}` : base;
  });
  return { evenings, hoards, nexts, damaged: damagedCount, leading };
}

// Where an earlier-format text's next press starts: its next line; for a
// log written before it kept one (no damaged line that could have been
// it), after its newest hoard, as that page went on; otherwise unknown.
// undefined: the text says nothing (no hoards, no next).
function earlierNext(read, outside) {
  if (read.nexts.length) {
    const last = read.nexts[read.nexts.length - 1];
    return read.nexts.every((n) => n === last) ? last : null;
  }
  if (!read.hoards.length) return read.damaged ? null : undefined;
  if (read.damaged) return null;
  const newest = read.hoards[read.hoards.length - 1];
  return afterOf(outside, newest.seed, newest.type);
}

function hoardValue(hoard, id, eveningId) {
  const value = { hoard: id, seed: hoard.seed, type: hoard.type, name: hoard.name, evening: eveningId };
  // What else the line held stays with it.
  Object.keys(hoard.value).forEach((key) => {
    if (!['seed', 'type', 'name', 'evening'].includes(key) && !has(value, key)) value[key] = hoard.value[key];
  });
  return value;
}

function eveningLineValue(evening, id) {
  const value = { evening: id, date: evening.date, title: evening.title };
  if (evening.value) {
    Object.keys(evening.value).forEach((key) => {
      if (!has(value, key)) value[key] = evening.value[key];
    });
  }
  return value;
}

const EARLIER_PREFIX = 'v1-';
const FORMER_PREFIX = 'v1-index-';

// The new log's text from the earlier format's texts: `oldText` under the
// folder's key, `formerText` under its "/index.html" key (either may be
// null). Every hoard gets an id made from its seed and type, so that a tab
// doing the same at the same time writes the same; every evening its own
// id, the former key's apart from the folder key's; every line that does
// not read is kept as it was, after the line it followed. Gives
// { text, log }, text null where there is nothing to move.
export function migrateLog(oldText, formerText, outside = {}) {
  const counts = new Map();
  const sources = [
    { read: readEarlier(oldText, counts), prefix: EARLIER_PREFIX, text: oldText },
    { read: readEarlier(formerText, counts), prefix: FORMER_PREFIX, text: formerText },
  ].filter((source) => source.text && source.text.trim());
  if (!sources.length) return { text: null, log: readLog('') };
  // Evenings in the order of their days; one of no known day stays after
  // the evening before it.
  const evenings = [];
  sources.forEach((source, s) => {
    let day = '';
    source.read.evenings.forEach((evening) => {
      if (evening.date) day = evening.date;
      evenings.push({ evening, source, day, order: evenings.length, s });
    });
  });
  evenings.sort((a, b) => (a.day < b.day ? -1 : a.day > b.day ? 1 : a.order - b.order));
  const out = [JSON.stringify({ gildmere_log: LOG_FORMAT_VERSION })];
  const keys = sources.flatMap((source) => source.read.hoards.map((hoard) => hoard.key));
  out.push(JSON.stringify({ taken_v1: keys }));
  sources.forEach((source) => out.push(...source.read.leading));
  evenings.forEach(({ evening, source }) => {
    const id = source.prefix + evening.id;
    out.push(JSON.stringify(eveningLineValue(evening, id)), ...evening.after);
    evening.hoards.forEach((hoard) => {
      out.push(JSON.stringify(hoardValue(hoard, EARLIER_PREFIX + hoard.key, id)), ...hoard.after);
    });
  });
  // Two next values never rewind: the later by the hoards' chain, else a
  // fresh seed.
  const allEarlier = sources.flatMap((source) => source.read.hoards);
  let next;
  let unknown = false;
  sources.forEach((source) => {
    const value = earlierNext(source.read, outside);
    if (value === undefined) return;
    if (value === null) unknown = true;
    else next = next === undefined ? value : laterNext(next, value, allEarlier, outside);
  });
  if (unknown) next = freshOf(outside);
  if (next !== undefined && next !== null) out.push(JSON.stringify({ next }));
  const text = out.join('\n');
  return { text, log: readLog(text) };
}

// Takes in the hoards an earlier-version tab added to the earlier format's
// key (`oldText`) after the move: each one whose key the log has not taken
// yet, into its evening (made from that text's evening where the log has
// none), and records it as taken, so that a hoard removed here never comes
// back from there. Names changed there later are not taken. Gives
// { status, text, log, taken } as applyChange does; taken: how many.
export function takeInOld(newText, oldText, outside = {}) {
  const log = readLog(newText);
  const unchanged = (status) => ({ status, text: null, log, taken: 0 });
  if (log.newer) return unchanged('read-only');
  // Without a sound record of what was taken, taking could repeat hoards.
  if (log.damaged.taken) return unchanged('cannot');
  const taken = new Set(log.taken || []);
  const read = readEarlier(oldText, new Map());
  const fresh = read.hoards.filter((hoard) => !taken.has(hoard.key));
  if (!fresh.length) return unchanged('same');
  const lines = new Lines(log);
  lines.header();
  read.evenings.forEach((evening) => {
    const id = EARLIER_PREFIX + evening.id;
    evening.hoards.filter((hoard) => !taken.has(hoard.key)).forEach((hoard) => {
      let ofEvening = lines.ofEvening(id);
      if (!ofEvening.length) {
        lines.add(lines.newEveningAt(), eveningLineValue(evening, id));
        ofEvening = lines.ofEvening(id);
      }
      const at = lines.lines.indexOf(ofEvening[ofEvening.length - 1]) + 1;
      let hoardId = EARLIER_PREFIX + hoard.key;
      // An id of the same key where the log never took it: kept apart.
      for (let n = 2; lines.hoardLine(hoardId); n++) hoardId = `${EARLIER_PREFIX}${hoard.key}~${n}`;
      lines.add(at, hoardValue(hoard, hoardId, id));
    });
  });
  const record = lines.sound('taken');
  const keys = (log.taken || []).concat(fresh.map((hoard) => hoard.key));
  if (record.length) {
    record.slice(1).forEach((line) => lines.remove(line));
    lines.change(record[0], { taken_v1: keys });
  } else {
    const header = lines.sound('header')[0];
    lines.add(lines.lines.indexOf(header) + 1, { taken_v1: keys });
  }
  // That tab rolled on from a next of its own.
  const theirs = earlierNext(read, outside);
  const hoards = allHoards(log).concat(fresh);
  let next;
  if (log.nextStatus === 'stored' && isState(theirs)) next = laterNext(log.next, theirs, hoards, outside);
  else next = freshOf(outside);
  if (next !== null && next !== undefined) lines.setNext(next);
  const text = lines.text;
  return { status: 'changed', text, log: readLog(text), taken: fresh.length };
}
