// What the log says and hands on, from the log value alone: the exports'
// records, its lines on damage and on keeping, and what an opened file added.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readLog as readWith } from '../../../web/page/log_format.js';
import { LIMITS } from './limits.mjs';
import {
  damagedMessage, keepingMessage, keepingNote, newestRolling, openedMessage, records, recordsOfNewest, savedFileName,
} from '../../../web/page/log_records.js';

const readLog = (text) => readWith(text, LIMITS);

const line = (value) => JSON.stringify(value);
const LOG = readLog([
  '{"gildmere_log":2}',
  line({ evening: 'e1', date: '2026-03-01', title: 'The\tcrypt' }),
  line({ hoard: 'h1', seed: 1, type: 'A', name: 'Cellar\u0007', evening: 'e1' }),
  line({ evening: 'e2', date: '', title: '' }),
  line({ hoard: 'h2', seed: 2, type: 'B', name: '', evening: 'e2' }),
  line({ hoard: 'h3', seed: 3, type: 'C', name: '', evening: 'e2' }),
].join('\n'));
// Stands in for the module's plainName: control characters go.
const plain = (text) => text.replace(/[\u0000-\u001f]/g, '');

describe('the records the exports take', () => {
  test('every hoard numbered from the oldest, with its evening\'s number, day and plain title', () => {
    assert.deepEqual(records(LOG, plain).map((r) => [r.number, r.type, r.name, r.evening.number, r.evening.title, r.evening.date]), [
      [1, 'A', 'Cellar', 1, 'Thecrypt', '2026-03-01'],
      [2, 'B', '', 2, '', ''],
      [3, 'C', '', 2, '', ''],
    ]);
  });

  test('the entry a hoard on screen is: the newest that rolls it again', () => {
    const twice = readLog(`${LOG.lines.map((l) => l.text).join('\n')}\n${line({ hoard: 'h4', seed: 1, type: 'A', name: '', evening: 'e2' })}`);
    const cases = [[LOG, { seed: 2, type: 'B' }, 1], [twice, { seed: 1, type: 'A' }, 3], [LOG, { seed: 1, type: 'B' }, -1], [LOG, null, -1]];
    for (const [log, hoard, index] of cases) assert.equal(newestRolling(log, hoard), index, JSON.stringify(hoard));
  });

  test('the newest evening\'s, keeping their numbers in the whole log', () => {
    const cases = [
      ['two evenings', LOG, [2, 3], 2],
      ['an empty log', readLog(''), [], 0],
      ['a newest evening of no hoards', readLog(`${LOG.lines.map((l) => l.text).join('\n')}\n${line({ evening: 'e3', date: '', title: 'x' })}`), [], 3],
    ];
    for (const [what, log, numbers, evening] of cases) {
      const newest = recordsOfNewest(log, plain);
      assert.deepEqual([newest.records.map((r) => r.number), newest.number], [numbers, evening], what);
    }
  });
});

describe('what the log says', () => {
  test('damaged lines, one line for any mix', () => {
    const cases = [
      ['none', [], ''],
      ['one hoard', ['{"hoard":"x","seed":-1}'],
        '1 stored hoard was damaged and stays stored as it was, unlisted; the other 3 are listed.'],
      ['an evening and two lines', ['{"evening":5}', 'garbage', '{"gildmere_log":"x"}'],
        '1 stored evening and 2 stored lines were damaged and stay stored as they were, unlisted; 3 hoards are listed.'],
    ];
    for (const [what, extra, says] of cases) {
      const log = readLog([...LOG.lines.map((l) => l.text), ...extra].join('\n'));
      assert.equal(damagedMessage(log), says, what);
    }
  });

  test('what stops the log being kept, the later version and a refused read first', () => {
    const later = readLog('{"gildmere_log":3}');
    assert.match(keepingMessage(later, { readRefused: 'SecurityError', writeRefused: null }), /newer version/);
    assert.match(keepingMessage(LOG, { readRefused: 'SecurityError', writeRefused: 'QuotaExceededError' }),
      /^This browser would not read the stored log \(SecurityError\): the log is not being kept/);
    assert.match(keepingMessage(LOG, { readRefused: null, writeRefused: 'QuotaExceededError' }), /save the log to a file/);
    assert.equal(keepingMessage(LOG, { readRefused: null, writeRefused: null }), '');
  });

  test('what an opened file added, in one line', () => {
    const cases = [
      [{ status: 'changed', added: 12, evenings: 3, already: 4, kept: 0 }, '12 hoards in 3 evenings added; 4 already here.'],
      [{ status: 'changed', added: 1, evenings: 1, already: 0, kept: 2 }, '1 hoard in 1 evening added; 2 lines this version does not list kept.'],
      [{ status: 'same', added: 0, evenings: 0, already: 5, kept: 0 }, '"log.jsonl": no hoard added; 5 already here.'],
      [{ status: 'read-only', added: 0, evenings: 0, already: 0, kept: 0 }, '"log.jsonl" was not opened: this log was written by a newer version of Gildmere.'],
    ];
    for (const [merged, says] of cases) assert.equal(openedMessage('log.jsonl', merged), says);
  });

  test('what the browser\'s keeping means, and when the log last went to a file', () => {
    const cases = [
      [{ persisted: true, safari: false, savedOn: '' }, /^This browser keeps the log until you clear its data for this site\. Saved to a file: never\.$/],
      [{ persisted: false, safari: false, savedOn: '' }, /may clear the log when it runs short of space: save it to a file\./],
      [{ persisted: null, safari: false, savedOn: '2026-03-08' }, /^Saved to a file on (8 March|March 8)\.$/],
      [{ persisted: true, safari: true, savedOn: '' }, /seven days .* Home Screen, or save the log to a file/],
    ];
    for (const [state, says] of cases) assert.match(keepingNote(state), says, JSON.stringify(state));
    assert.equal(savedFileName('2026-03-08'), 'gildmere-log-2026-03-08.jsonl');
  });
});
