// The earlier format moved into this one, and the hoards a page of that
// version adds later taken in, each once. Pure, as log_changes.js is.
import { DAY, LETTER, LOG_FORMAT_VERSION, has, isObject, isState, isText, lineText, readLog, withMembersOf }
  from './log_format.js';
import { Lines } from './log_changes.js';
import { afterOf, allHoards, freshOf, laterNext } from './log_next.js';

// The earlier format: a hoard {"seed","type","name","evening"} (no evening:
// evening 0, before the log kept evenings), an evening {"evening","date",
// "title"} with a whole-number id, and {"next"}. Read here without its
// length limits: a long name or line is no damage.

function earlierLineOf(text, limits) {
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
  if (has(value, 'next')) return isState(value.next, limits) ? { kind: 'next', next: value.next } : damaged;
  if (!has(value, 'seed')) {
    const sound = eveningId(value.evening) && isText(value.title) && isText(value.date) && DAY.test(value.date || '');
    return sound ? { kind: 'evening', id: value.evening, date: value.date || '', title: value.title || '', value, text } : damaged;
  }
  const evening = value.evening === undefined ? 0 : value.evening;
  const sound = isState(value.seed, limits) && typeof value.type === 'string' && LETTER.test(value.type) &&
    isText(value.name) && eveningId(evening);
  return sound ? { kind: 'hoard', seed: value.seed, type: value.type, name: value.name || '', evening, value, text } : damaged;
}

// An earlier-format text read: its evenings in id order, each with its
// hoards in line order (as that page kept them), its next, and its damaged
// lines each after the sound line it followed. Each hoard has its key,
// seed and type and, for a hoard rolled again, how many times before.
function readEarlier(text, counts, limits) {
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
    const line = earlierLineOf(raw, limits);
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

// A moved line: what else the earlier one held stays with it, in its order.
function hoardText(hoard, id, eveningId) {
  const value = { hoard: id, seed: hoard.seed, type: hoard.type, name: hoard.name, evening: eveningId };
  return withMembersOf(lineText('hoard', value), hoard.text, ['seed', 'type', 'name', 'evening']);
}

function eveningText(evening, id) {
  const value = lineText('evening', { evening: id, date: evening.date, title: evening.title });
  return evening.text === null ? value : withMembersOf(value, evening.text);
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
export function migrateLog(oldText, formerText, outside) {
  const counts = new Map();
  const sources = [
    { read: readEarlier(oldText, counts, outside), prefix: EARLIER_PREFIX, text: oldText },
    { read: readEarlier(formerText, counts, outside), prefix: FORMER_PREFIX, text: formerText },
  ].filter((source) => source.text && source.text.trim());
  if (!sources.length) return { text: null, log: readLog('', outside) };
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
  const out = [lineText('gildmere_log', { gildmere_log: LOG_FORMAT_VERSION })];
  const keys = sources.flatMap((source) => source.read.hoards.map((hoard) => hoard.key));
  out.push(lineText('taken_v1', { taken_v1: keys }));
  sources.forEach((source) => out.push(...source.read.leading));
  evenings.forEach(({ evening, source }) => {
    const id = source.prefix + evening.id;
    out.push(eveningText(evening, id), ...evening.after);
    evening.hoards.forEach((hoard) => {
      out.push(hoardText(hoard, EARLIER_PREFIX + hoard.key, id), ...hoard.after);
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
  if (next !== undefined && next !== null) out.push(lineText('next', { next }));
  const text = out.join('\n');
  return { text, log: readLog(text, outside) };
}

// Takes in the hoards an earlier-version tab added to the earlier format's
// key (`oldText`) after the move: each one whose key the log has not taken
// yet, into its evening (made from that text's evening where the log has
// none), and records it as taken, so that a hoard removed here never comes
// back from there. Names changed there later are not taken. Gives
// { status, text, log, taken } as applyChange does; taken: how many.
export function takeInOld(newText, oldText, outside) {
  const log = readLog(newText, outside);
  const unchanged = (status) => ({ status, text: null, log, taken: 0 });
  if (log.newer) return unchanged('read-only');
  // Without a sound record of what was taken, taking could repeat hoards.
  if (log.damaged.taken) return unchanged('cannot');
  const taken = new Set(log.taken || []);
  const read = readEarlier(oldText, new Map(), outside);
  const fresh = read.hoards.filter((hoard) => !taken.has(hoard.key));
  if (!fresh.length) return unchanged('same');
  const lines = new Lines(log);
  lines.header();
  read.evenings.forEach((evening) => {
    const id = EARLIER_PREFIX + evening.id;
    evening.hoards.filter((hoard) => !taken.has(hoard.key)).forEach((hoard) => {
      let ofEvening = lines.ofEvening(id);
      if (!ofEvening.length) {
        lines.addText(lines.newEveningAt(), eveningText(evening, id));
        ofEvening = lines.ofEvening(id);
      }
      const at = lines.lines.indexOf(ofEvening[ofEvening.length - 1]) + 1;
      let hoardId = EARLIER_PREFIX + hoard.key;
      // An id of the same key where the log never took it: kept apart.
      for (let n = 2; lines.hoardLine(hoardId); n++) hoardId = `${EARLIER_PREFIX}${hoard.key}~${n}`;
      lines.addText(at, hoardText(hoard, hoardId, id));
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
  if (log.nextStatus === 'stored' && isState(theirs, outside)) next = laterNext(log.next, theirs, hoards, outside);
  else next = freshOf(outside);
  if (next !== null && next !== undefined) lines.setNext(next);
  const text = lines.text;
  return { status: 'changed', text, log: readLog(text, outside), taken: fresh.length };
}
