// The log's stored text as plain values: each line read as what it is,
// and lines written as the format says. No page, no storage, no clock and
// no dice here. The changes (log_changes.js), where the next press starts
// (log_next.js), the earlier format's move (log_earlier.js) and an opened
// file's merge (log_merge.js) all read and write through this.
//
// docs/log-format.md describes the lines.

export const LOG_FORMAT_VERSION = 2;

// The page stores this format under 'gildmere-log ' + folder + LOG_KEY_SUFFIX;
// the key without it keeps the earlier format for pages of that version.
export const LOG_KEY_SUFFIX = ' v2';

export const DAY = /^(\d{4}-\d{2}-\d{2})?$/;
export const LETTER = /^[A-Z]$/;

// A line's kind is its first key.
const KINDS = {
  gildmere_log: 'header',
  hoard: 'hoard',
  evening: 'evening',
  next: 'next',
  taken_v1: 'taken',
  // A hoard removed whose id a damaged line still holds: that line stays
  // damaged, never listed in its place.
  removed: 'removed',
  // A hoard as the earlier format wrote it: never sound in this one.
  seed: 'hoard',
};

// `limits`: { mostSeed }, the greatest seed, as the engine gives it (the
// page's binding; a test's own number), for the page holds no copy of it.
export const isState = (n, limits) => Number.isInteger(n) && n >= 0 && n <= limits.mostSeed;
export const isId = (s) => typeof s === 'string' && s.length > 0;
export const isText = (s) => s === undefined || typeof s === 'string';
export const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
export const has = (object, key) => Object.prototype.hasOwnProperty.call(object, key);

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
  const found = /"(gildmere_log|hoard|seed|evening|next|taken_v1|removed)"\s*:/.exec(text);
  return found ? KINDS[found[1]] : 'unknown';
}

// One line as a value: { kind, damaged, text } and, for a line that reads,
// `value` (the whole object, unknown keys too) and the kind's own fields.
export function lineOf(text, limits) {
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
  if (kind === 'removed') return isId(value.removed) ? Object.assign(line, { id: value.removed }) : damaged(kind);
  if (kind === 'next') return isState(value.next, limits) ? Object.assign(line, { next: value.next }) : damaged(kind);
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
  const sound = first === 'hoard' && isId(value.hoard) && isState(value.seed, limits) &&
    typeof value.type === 'string' && LETTER.test(value.type) && isText(value.name) && isId(value.evening);
  return sound ? Object.assign(line, {
    hoard: { id: value.hoard, seed: value.seed, type: value.type, name: value.name || '', evening: value.evening },
  }) : damaged(kind);
}

// The members of an object's JSON text as written, in order: [key, the
// value's text]. JSON.parse would put a key that reads as a whole number
// first, so a line rewritten from its parsed value would change its kind.
function members(text) {
  const list = [];
  let i = text.indexOf('{') + 1;
  const space = () => { while (' \t\n\r'.includes(text[i]) && i < text.length) i++; };
  const stringEnd = (from) => {
    let j = from + 1;
    while (text[j] !== '"') j += text[j] === '\\' ? 2 : 1;
    return j + 1;
  };
  for (;;) {
    space();
    if (text[i] !== '"') return list;
    const keyEnd = stringEnd(i);
    const key = JSON.parse(text.slice(i, keyEnd));
    i = keyEnd;
    space();
    i++;
    space();
    const start = i;
    let depth = 0;
    while (i < text.length) {
      const c = text[i];
      if (c === '"') {
        i = stringEnd(i);
        continue;
      }
      if (c === '{' || c === '[') depth++;
      else if (c === '}' || c === ']') {
        if (depth === 0) break;
        depth--;
      } else if (c === ',' && depth === 0) break;
      i++;
    }
    list.push([key, text.slice(start, i).trim()]);
    if (text[i] === ',') i++;
  }
}

const membersText = (list) => `{${list.map(([key, value]) => `${JSON.stringify(key)}:${value}`).join(',')}}`;

// A new line of `kind` (its first key) and `value`'s other keys in order.
export function lineText(kind, value) {
  const rest = Object.keys(value).filter((key) => key !== kind).map((key) => [key, JSON.stringify(value[key])]);
  return membersText([[kind, JSON.stringify(value[kind])], ...rest]);
}

// A line read, with `changes` to its keys: every key stays where it was
// written, the kind first, and a key it lacked goes last. `without` keys go.
export function textWith(text, changes, without = []) {
  const list = members(text).filter(([key]) => !without.includes(key))
    .map(([key, value]) => [key, has(changes, key) ? JSON.stringify(changes[key]) : value]);
  Object.keys(changes).forEach((key) => {
    if (!list.some(([known]) => known === key)) list.push([key, JSON.stringify(changes[key])]);
  });
  return membersText(list);
}

// `text` with the members of `from` that it lacks, as `from` wrote them, in
// its order; `skip` keys stay out.
export function withMembersOf(text, from, skip = []) {
  const list = members(text);
  members(from).forEach(([key, value]) => {
    if (!skip.includes(key) && !list.some(([known]) => known === key)) list.push([key, value]);
  });
  return membersText(list);
}

// The keys of a line as written, in order.
export const keysOf = (text) => members(text).map(([key]) => key);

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
//               'header', 'hoard', 'evening', 'next', 'taken', 'removed',
//               'unknown', 'blank'
//   damaged     how many damaged lines of each kind
//   limits      { mostSeed } it was read under, for the changes made to it
// It never throws: a line that does not read is a damaged line.
export function readLog(text, limits) {
  if (!limits || !Number.isInteger(limits.mostSeed)) throw new TypeError('readLog needs { mostSeed }');
  const lines = typeof text === 'string' && text !== '' ? text.split('\n').map((line) => lineOf(line, limits)) : [];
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
    } else if (line.kind === 'removed') {
      hoardIds.add(line.id);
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
  const damaged = { header: 0, hoard: 0, evening: 0, next: 0, taken: 0, removed: 0, unknown: 0 };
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
    limits: { mostSeed: limits.mostSeed },
  };
}

// The text of a log: every line as read, but for those a change rewrote.
export function writeLog(log) {
  return log.lines.map((line) => line.text).join('\n');
}
