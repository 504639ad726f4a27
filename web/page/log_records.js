// What the log says and hands on, from the log value alone: the exports'
// records of its hoards, the one line on the log itself, what an opened
// file added, and what the browser's keeping means. Pure: the engine's
// plainName is handed in.
import { counted } from './texts.js';

// Every hoard with its evening, oldest first, as the exports take them: its
// number, and its evening's title, day and number.
export function records(log, plainName) {
  let number = 0;
  return log.evenings.flatMap((evening, e) => evening.hoards.map((hoard) => ({
    number: ++number,
    seed: hoard.seed,
    type: hoard.type,
    name: plainName(hoard.name),
    evening: { id: evening.id, title: plainName(evening.title), date: evening.date, number: e + 1 },
  })));
}

// The newest evening's hoards, its number and its day.
export function recordsOfNewest(log, plainName) {
  const evening = log.evenings[log.evenings.length - 1];
  const all = evening && evening.hoards.length ? records(log, plainName) : [];
  return {
    records: all.slice(all.length - (evening ? evening.hoards.length : 0)),
    number: log.evenings.length,
    date: evening ? evening.date : '',
  };
}

// The number less one of the newest hoard that rolls `hoard` ({ seed, type })
// again, or -1: the entry a hoard on screen is.
export function newestRolling(log, hoard) {
  const all = log.evenings.flatMap((evening) => evening.hoards);
  for (let i = all.length - 1; hoard && i >= 0; i--) {
    if (all[i].seed === hoard.seed && all[i].type === hoard.type) return i;
  }
  return -1;
}

// One line on the damaged lines the log keeps and does not list; '' for none.
export function damagedMessage(log) {
  const d = log.damaged;
  const lines = d.header + d.taken + d.removed + d.unknown;
  const parts = [];
  if (d.hoard) parts.push(counted(d.hoard, 'stored hoard', 'stored hoards'));
  if (d.evening) parts.push(counted(d.evening, 'stored evening', 'stored evenings'));
  if (d.next) parts.push(counted(d.next, 'stored start of the next press', 'stored starts of the next press'));
  if (lines) parts.push(counted(lines, 'stored line', 'stored lines'));
  if (!parts.length) return '';
  const many = d.hoard + d.evening + d.next + lines > 1;
  const listed = log.hoards;
  const rest = d.hoard
    ? (listed ? `the other ${listed} ${listed === 1 ? 'is' : 'are'} listed` : 'there is no other')
    : (listed ? `${counted(listed, 'hoard is', 'hoards are')} listed` : 'there is no hoard');
  return `${parts.join(' and ')} ${many ? 'were' : 'was'} damaged and ${many ? 'stay' : 'stays'} stored as ` +
    `${many ? 'they were' : 'it was'}, unlisted; ${rest}.`;
}

// What the log area says about keeping the log, where something stops it:
// a later version's log, a read or a write the browser refused. '' for none.
export function keepingMessage(log, { readRefused, writeRefused }) {
  if (log.newer) {
    return 'This log was written by a newer version of Gildmere: reload the page for that version; ' +
      'until then the log is shown and not changed.';
  }
  if (readRefused) {
    return `This browser would not read the stored log (${readRefused}): the log is not being kept, ` +
      'and nothing is written to it; the hoards rolled here stay in this tab, and go in once it can read it.';
  }
  if (writeRefused) {
    return `This browser did not keep the log (${writeRefused}): the hoards listed stay in this tab, ` +
      'and go in once it keeps a change; save the log to a file to keep them.';
  }
  return '';
}

// What an opened file took in, as mergeLog counted it.
export function openedMessage(name, merged) {
  const called = name ? `"${name}"` : 'The file';
  if (merged.status === 'read-only') return `${called} was not opened: this log was written by a newer version of Gildmere.`;
  const parts = [];
  if (merged.added) parts.push(`${counted(merged.added, 'hoard', 'hoards')} in ${counted(merged.evenings || 1, 'evening', 'evenings')} added`);
  if (merged.already) parts.push(`${merged.already} already here`);
  if (merged.kept) parts.push(`${counted(merged.kept, 'line', 'lines')} this version does not list kept`);
  if (merged.added === 0 && merged.evenings === 0) parts.unshift(`${called}: no hoard added`);
  return `${parts.join('; ')}.`;
}

// A day the log keeps, "2026-03-08", as "8 March" in the page's language.
let dayMonth = null;
function dayShown(day) {
  const [year, month, date] = day.split('-').map(Number);
  dayMonth ??= new Intl.DateTimeFormat(undefined, { day: 'numeric', month: 'long' });
  return dayMonth.format(new Date(year, month - 1, date));
}

// What the browser's keeping means, near Save, and when the log last went
// to a file. `persisted`: true (kept until cleared), false (may be
// cleared), null (not asked yet, or the browser cannot say); `safari`
// outside an installed web app; `savedOn`: the day, or '' for never.
export function keepingNote({ persisted, safari, savedOn }) {
  const saved = savedOn ? `Saved to a file on ${dayShown(savedOn)}.` : 'Saved to a file: never.';
  if (safari) {
    return 'Safari deletes this log after seven days of use without a visit to this page: ' +
      `add the page to your Home Screen, or save the log to a file. ${saved}`;
  }
  if (persisted === true) return `This browser keeps the log until you clear its data for this site. ${saved}`;
  if (persisted === false) return `This browser may clear the log when it runs short of space: save it to a file. ${saved}`;
  return saved;
}

// A saved log's file name, by the day it was saved: gildmere-log-2026-03-08.jsonl
export const savedFileName = (day) => `gildmere-log-${day}.jsonl`;
