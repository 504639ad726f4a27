// Every change to the log as a value applied to the text stored at that
// moment, not to a tab's copy, so that a change can be applied again to
// whatever another tab stored meanwhile. Pure: ids, the state after a hoard
// and a fresh seed are handed in.
import {
  DAY, LETTER, LOG_FORMAT_VERSION, isId, isObject, isState, isText, keysOf, lineOf, lineText, readLog, textWith,
} from './log_format.js';
import { allHoards, freshOf, laterNext } from './log_next.js';

// The first key a line of each kind is written with.
const KIND_KEYS = ['gildmere_log', 'hoard', 'evening', 'next', 'taken_v1', 'removed'];

// Editing a log's lines in place; each line added is read as a reader would.
export class Lines {
  constructor(log) {
    this.lines = log.lines.slice();
    this.limits = log.limits;
  }

  get text() {
    return this.lines.map((line) => line.text).join('\n');
  }

  add(at, value) {
    const line = lineOf(lineText(KIND_KEYS.find((key) => key in value), value), this.limits);
    this.lines.splice(at, 0, line);
    return line;
  }

  addText(at, text) {
    this.lines.splice(at, 0, lineOf(text, this.limits));
  }

  // A line's value with `changes`, its other keys as they were, in place.
  change(line, changes) {
    this.lines[this.lines.indexOf(line)] = lineOf(textWith(line.text, changes), this.limits);
  }

  remove(line) {
    this.lines.splice(this.lines.indexOf(line), 1);
  }

  replace(line, value) {
    this.lines[this.lines.indexOf(line)] = lineOf(lineText(KIND_KEYS.find((key) => key in value), value), this.limits);
  }

  // Whether a line that is not sound (damaged, or of a kind this version
  // does not know) holds `id`: read as conservatively as its text allows.
  heldElsewhere(id) {
    const quoted = JSON.stringify(id);
    return this.lines.some((line) => (line.damaged || line.kind === 'unknown' || line.kind === 'removed') &&
      line.text.includes(quoted));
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
// wrote, go when another evening is newer, as an unused New Evening would;
// one that a damaged line or a later version's still names stays.
export function prune(lines) {
  const log = readLog(lines.text, lines.limits);
  const newest = log.evenings[log.evenings.length - 1];
  log.evenings.forEach((evening) => {
    if (evening === newest || evening.hoards.length || evening.title || evening.lineless) return;
    const line = lines.eveningLine(evening.id);
    const plain = keysOf(line.text).every((key) => key === 'evening' || key === 'date' || key === 'title');
    if (plain && !lines.heldElsewhere(evening.id)) lines.remove(line);
  });
}

const sameHoard = (h, limits) => isObject(h) && isId(h.id) && isState(h.seed, limits) &&
  typeof h.type === 'string' && LETTER.test(h.type) && isText(h.name);
const soundEvening = (e) => isObject(e) && isId(e.id) && isText(e.date) &&
  DAY.test(e.date || '') && isText(e.title);

function eveningValue(evening) {
  return { evening: evening.id, date: evening.date || '', title: evening.title || '' };
}

// Applies one change to the text stored now and gives

// status: 'changed' (store `text`), 'same' (nothing to store: text null),
// 'cannot' (the change no longer fits what is stored: text null),
// 'read-only' (a later version's log), 'invalid' (the change is not one).
// `log` is the log as it now stands; `undo`, for a removal, is what a
// 'putBack' change takes. `outside`: { mostSeed, stateAfter(seed, type), freshSeed() }.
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
//   { kind: 'putBack', undo }          undo: a removal's, while nothing changed since
//   { kind: 'clear', hoards: [id], evenings: [id], damaged: [text] }
//       the hoards, evenings and damaged lines asked about, not what
//       another tab added since
// The clear of everything `log` lists and keeps damaged: what Clear asks about.
export function clearOf(log) {
  return {
    kind: 'clear',
    hoards: log.evenings.flatMap((evening) => evening.hoards.map((hoard) => hoard.id)),
    evenings: log.evenings.map((evening) => evening.id),
    damaged: log.lines.filter((line) => line.damaged && ['hoard', 'evening', 'removed'].includes(line.kind))
      .map((line) => line.text),
  };
}

export function applyChange(storedText, change, outside) {
  const log = readLog(storedText, outside);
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
  const read = readLog(lines.text, log.limits);
  if (read.nextStatus !== 'stored' && read.nextStatus !== 'none') {
    const fresh = freshOf(outside);
    if (fresh !== null) lines.setNext(fresh);
  }
  lines.header();
  const text = lines.text;
  if (text === (storedText || '')) return unchanged('same');
  const result = { status: 'changed', text, log: readLog(text, log.limits) };
  if (undo) result.undo = { ...undo, after: text };
  return result;
}

const CHANGES = {
  add(lines, change, log, outside) {
    const hoard = change.hoard;
    if (!sameHoard(hoard, log.limits) || !isState(change.next, log.limits)) return 'invalid';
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

  remove(lines, change) {
    if (!isId(change.hoard)) return 'invalid';
    const line = lines.hoardLine(change.hoard);
    if (!line) return 'cannot';
    const undo = { hoard: { ...line.hoard }, before: lines.text };
    // Where the next press starts stays: a hoard removed never comes again.
    // A damaged line of the same id stays damaged: its place is held.
    if (lines.heldElsewhere(line.hoard.id)) lines.replace(line, { removed: line.hoard.id });
    else lines.remove(line);
    prune(lines);
    return { status: 'changed', undo };
  },

  // The log as it was before the removal, while nothing has changed since:
  // after any other change, in this tab or another, Undo could bring back a
  // hoard that change meant to be gone.
  putBack(lines, change) {
    const undo = change.undo;
    if (!isObject(undo) || typeof undo.before !== 'string' || typeof undo.after !== 'string') return 'invalid';
    if (lines.text !== undo.after) return 'cannot';
    lines.lines = readLog(undo.before, lines.limits).lines.slice();
    return 'changed';
  },

  // The hoards, evenings and damaged lines the game master was asked about
  // go; where the next press starts stays, and so does what a later version
  // wrote, and what another tab added since.
  clear(lines, change) {
    const texts = (list) => Array.isArray(list) && list.every((item) => typeof item === 'string');
    if (!texts(change.hoards) || !texts(change.evenings) || !texts(change.damaged)) return 'invalid';
    const hoards = new Set(change.hoards);
    const damaged = change.damaged.slice();
    const going = lines.lines.filter((line) => {
      if (line.damaged && ['hoard', 'evening', 'removed'].includes(line.kind)) {
        const at = damaged.indexOf(line.text);
        if (at >= 0) damaged.splice(at, 1);
        return at >= 0;
      }
      return !line.damaged && line.kind === 'hoard' && hoards.has(line.hoard.id);
    });
    going.forEach((line) => lines.remove(line));
    // A place kept for a damaged line that went, and an evening asked about
    // that nothing names any longer.
    lines.sound('removed').forEach((line) => {
      const quoted = JSON.stringify(line.id);
      if (!lines.lines.some((other) => other.damaged && other.text.includes(quoted))) {
        lines.remove(line);
        going.push(line);
      }
    });
    change.evenings.forEach((id) => {
      const line = lines.eveningLine(id);
      if (!line || lines.ofEvening(id).length > 1 || lines.heldElsewhere(id)) return;
      lines.remove(line);
      going.push(line);
    });
    return going.length ? 'changed' : 'same';
  },
};
