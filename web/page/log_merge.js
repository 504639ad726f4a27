// A saved log taken into the log stored now, by the log's own rules: each
// hoard and evening once, by id, so that opening a file twice changes
// nothing; every line the file holds that the log lacks kept, damaged ones
// too; and the next press on from both, never rewound. A tab that could not
// store its changes merges its own copy the same way once it can. Pure.
import { LOG_FORMAT_VERSION, lineOf, readLog } from './log_format.js';
import { Lines } from './log_changes.js';
import { allHoards, freshOf, laterNext } from './log_next.js';

// Past this a file is no saved log: a year of evenings is some 60 kB, and
// a browser keeps no more than a few megabytes for a site.
export const MOST_SAVED_BYTES = 16 * 1024 * 1024;

// What a file is not, where it is not a saved log this version opens: one
// line, or '' for a saved log. `name` stays text; `bytes` its size.
export function savedFileProblem(name, text, bytes = text.length) {
  const called = name ? `"${name}"` : 'The file';
  if (bytes > MOST_SAVED_BYTES) return `${called} is too large to be a saved Gildmere log (${Math.round(bytes / 1048576)} MB).`;
  if (!text.trim()) return `${called} is empty: it is not a saved Gildmere log.`;
  const firstText = text.replace(/^\uFEFF/, '').split('\n').find((line) => line.trim());
  // A picture or any other file of bytes, not text.
  if (/[\u0000\uFFFD]/.test(firstText)) return `${called} is not text: it is not a saved Gildmere log.`;
  // Only whether it is the header is asked: no seed is read here.
  const first = lineOf(firstText, { mostSeed: -1 });
  if (first.kind !== 'header' || first.damaged) {
    return `${called} is not a saved Gildmere log: its first line is not the log's header ({"gildmere_log":${LOG_FORMAT_VERSION}}).`;
  }
  if (first.version > LOG_FORMAT_VERSION) {
    return `${called} was saved by a later version of Gildmere (log version ${first.version}): ` +
      'open it with that version; nothing was changed.';
  }
  return '';
}

// Where a new evening goes among the stored: before the first stored evening
// of a later day; one of no known day after the evening the file had
// before it (`after`, a position), else after the newest.
function eveningPlace(lines, log, date, after) {
  if (!date) return after >= 0 ? after : lines.newEveningAt();
  const later = log.evenings.find((evening) => evening.date > date && lines.ofEvening(evening.id).length);
  return later ? lines.lines.indexOf(lines.ofEvening(later.id)[0]) : lines.newEveningAt();
}

// Takes `fileText` into `storedText`. `theirs`: names and titles of the
// file win over the stored (a tab's own copy, whose typing is the newer);
// otherwise the stored stay. Gives { status, text, log, added, already,
// evenings, kept }: status as applyChange's (with 'newer' for a file of a
// later version); added: hoards taken in; evenings: the evenings they went
// into; already: hoards here already; kept: the file's
// damaged lines and lines of kinds this version does not know, taken in.
export function mergeLog(storedText, fileText, outside, { theirs = false } = {}) {
  const log = readLog(storedText, outside);
  const file = readLog(fileText, outside);
  const outcome = { added: 0, evenings: 0, already: 0, kept: 0 };
  const unchanged = (status) => ({ status, text: null, log, ...outcome });
  if (log.newer) return unchanged('read-only');
  if (file.newer) return unchanged('newer');
  const lines = new Lines(log);
  const here = new Set(log.lines.map((line) => line.text));
  // Looked up once, not for every hoard: a saved log may hold thousands.
  const storedHoards = new Map(lines.sound('hoard').map((line) => [line.hoard.id, line]));
  const removed = new Set(lines.sound('removed').map((line) => line.id));
  const fileHoards = new Map(file.lines.filter((line) => !line.damaged && line.kind === 'hoard')
    .map((line) => [line.hoard.id, line.text]));
  const fileEvenings = new Map(file.lines.filter((line) => !line.damaged && line.kind === 'evening')
    .map((line) => [line.evening.id, line]));
  const storedEvenings = new Map(log.evenings.map((e) => [e.id, e]));
  let lastPlaced = -1;
  file.evenings.forEach((evening) => {
    const known = storedEvenings.get(evening.id);
    const fileLine = fileEvenings.get(evening.id);
    if (known && theirs && fileLine && known.title !== evening.title) {
      const line = lines.eveningLine(evening.id);
      if (line) lines.change(line, { title: evening.title });
    }
    const taken = [];
    evening.hoards.forEach((hoard) => {
      const stored = storedHoards.get(hoard.id);
      if (stored || removed.has(hoard.id)) {
        outcome.already++;
        if (stored && theirs && stored.hoard.name !== hoard.name) lines.change(stored, { name: hoard.name });
        return;
      }
      taken.push(fileHoards.get(hoard.id));
    });
    if (taken.length) {
      // After the evening's last line, with the evening's own line where
      // the log has none of it yet.
      let ofEvening = lines.ofEvening(evening.id);
      if (!ofEvening.length && fileLine) {
        lines.addText(eveningPlace(lines, log, evening.date, lastPlaced), fileLine.text);
        ofEvening = lines.ofEvening(evening.id);
      }
      const at = ofEvening.length ? lines.lines.indexOf(ofEvening[ofEvening.length - 1]) + 1
        : eveningPlace(lines, log, '', lastPlaced);
      taken.forEach((text, i) => lines.addText(at + i, text));
      outcome.added += taken.length;
      outcome.evenings++;
    }
    // A titled evening of no hoards is the game master's too.
    if (!known && !evening.hoards.length && fileLine && !lines.eveningLine(evening.id)) {
      lines.addText(eveningPlace(lines, log, evening.date, lastPlaced), fileLine.text);
    }
    const placed = lines.ofEvening(evening.id);
    if (placed.length) lastPlaced = lines.lines.indexOf(placed[placed.length - 1]) + 1;
  });
  // Lines this version does not read, in the file's order, each once.
  file.lines.forEach((line) => {
    const foreign = line.damaged || line.kind === 'unknown' || line.kind === 'removed';
    if (!foreign || here.has(line.text)) return;
    here.add(line.text);
    lines.addText(lines.end(), line.text);
    if (line.kind !== 'removed') outcome.kept++;
  });
  if (outcome.added) {
    // On from both: the later by the chain of all their hoards, else fresh.
    const hoards = allHoards(log).concat(allHoards(file));
    let next;
    if (log.nextStatus === 'none' && file.nextStatus === 'stored') next = file.next;
    else if (log.nextStatus === 'stored' && file.nextStatus === 'stored') next = laterNext(log.next, file.next, hoards, outside);
    else next = freshOf(outside);
    if (next !== null && next !== undefined) lines.setNext(next);
  }
  lines.header();
  const text = lines.text;
  if (text === (storedText || '')) return unchanged('same');
  return { status: 'changed', text, log: readLog(text, outside), ...outcome };
}
