// Where the next press of Roll Treasure starts, so that it never rolls a
// hoard of the log again: as stored, or where two values meet, the later
// by the chain of the log's hoards, else a fresh seed. What comes from
// outside (the state after a hoard, a fresh seed) is handed in.
import { isState } from './log_format.js';

// Where the next press starts: as stored; null for a log that never rolled
// (the window's own run goes on); and where the log cannot say (its next
// line damaged, missing or in conflict) a fresh seed, never "after the
// newest hoard", which could be a removed hoard's start.
export function nextStart(log, outside) {
  if (log.nextStatus === 'stored') return log.next;
  if (log.nextStatus === 'none') return null;
  return freshOf(outside);
}

export function freshOf(outside) {
  try {
    const seed = outside && typeof outside.freshSeed === 'function' ? outside.freshSeed() : null;
    return isState(seed, outside) ? seed : null;
  } catch (failed) {
    return null;
  }
}

export function afterOf(outside, seed, type) {
  try {
    const after = outside && typeof outside.stateAfter === 'function' ? outside.stateAfter(seed, type) : null;
    return isState(after, outside) ? after : null;
  } catch (failed) {
    return null;
  }
}

// Of two "next" values, the one a chain of the log's hoards leads to from
// the other: starting there repeats none of them. Where neither leads to
// the other, a fresh seed, for starting from either could repeat a hoard
// the other side rolled. Without a fresh seed, `kept` stays.
export function laterNext(kept, other, hoards, outside) {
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

export const allHoards = (log) => log.evenings.flatMap((evening) => evening.hoards);
