// A saved log opened into the log stored now: what it takes in, what it
// leaves, where the next press starts, and the files it is not.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readLog as readWith } from '../../../web/page/log_format.js';
import { MOST_SAVED_BYTES, mergeLog, savedFileProblem } from '../../../web/page/log_merge.js';
import { LIMITS } from './limits.mjs';

const readLog = (text) => readWith(text, LIMITS);

const stateAfter = (seed, type) => (Math.imul((seed ^ (type.charCodeAt(0) * 40503)) >>> 0, 2654435761) + 97) >>> 0;
const outside = (fresh = 4000000001) => ({ ...LIMITS, stateAfter, freshSeed: () => fresh });

const HEADER = '{"gildmere_log":2}';
const line = (value) => JSON.stringify(value);
const evening = (id, date, title = '') => line({ evening: id, date, title });
const hoard = (id, seed, type, ev, name = '') => line({ hoard: id, seed, type, name, evening: ev });
const text = (...lines) => lines.join('\n');
const shape = (log) => log.evenings.map((e) => `${e.id}${e.title ? `[${e.title}]` : ''}:` +
  e.hoards.map((h) => h.id + (h.name ? `(${h.name})` : '')).join(',')).join(' ');

// Here: the evenings of 1 and 15 March. The file, saved on another device
// from an earlier copy: 1 March with one hoard more, and 8 March.
const s1 = 11;
const s2 = stateAfter(s1, 'A');
const s3 = stateAfter(s2, 'B');
const HERE = text(HEADER, evening('e1', '2026-03-01', 'Crypt'), hoard('h1', s1, 'A', 'e1', 'Cellar'),
  evening('e3', '2026-03-15'), hoard('h3', s2, 'B', 'e3'), line({ next: s3 }));
const FILE = text(HEADER, evening('e1', '2026-03-01', 'Crypt'), hoard('h1', s1, 'A', 'e1', 'Cellar'),
  hoard('f1', s2, 'C', 'e1', '=HYPERLINK("x")<b>'), evening('e2', '2026-03-08', 'Docks'),
  hoard('f2', stateAfter(s2, 'C'), 'D', 'e2'), '{"mood":"tense","evening":"e2"}', '{"hoard":"f9","seed":',
  line({ next: stateAfter(stateAfter(s2, 'C'), 'D') }));

describe('a saved log opened', () => {
  test('into an empty log: every line of the file, and its next press', () => {
    const opened = mergeLog(null, FILE, outside());
    assert.equal(opened.status, 'changed');
    assert.equal(shape(opened.log), shape(readLog(FILE)));
    assert.equal(opened.log.next, readLog(FILE).next);
    assert.deepEqual(opened.text.split('\n').sort(), FILE.split('\n').sort());
    assert.deepEqual([opened.added, opened.evenings, opened.already, opened.kept], [3, 2, 0, 2]);
  });

  test('into a log of its own: each hoard once, in its evening and in order, evenings by day', () => {
    const opened = mergeLog(HERE, FILE, outside());
    assert.equal(shape(opened.log), 'e1[Crypt]:h1(Cellar),f1(=HYPERLINK("x")<b>) e2[Docks]:f2 e3:h3');
    assert.deepEqual([opened.added, opened.evenings, opened.already, opened.kept], [2, 2, 1, 2]);
    // The unknown line and the damaged one kept as they were, the damaged still named.
    assert.ok(opened.text.split('\n').includes('{"mood":"tense","evening":"e2"}'));
    assert.equal(opened.log.damaged.hoard, 1);
    // Opened twice, nothing more.
    assert.deepEqual([mergeLog(opened.text, FILE, outside()).status, mergeLog(opened.text, FILE, outside()).text], ['same', null]);
  });

  test('the next press never rolls a hoard of either again', () => {
    const onFromHere = text(HEADER, evening('e1', '2026-03-01'), hoard('h1', s1, 'A', 'e1'), hoard('f1', s2, 'B', 'e1'), line({ next: s3 }));
    const cases = [
      // The file went on from where this log stood: the file's is the later.
      ['the file is ahead on the chain', text(HEADER, evening('e1', '2026-03-01'), hoard('h1', s1, 'A', 'e1'), line({ next: s2 })),
        onFromHere, s3],
      ['the file went on from a state of its own', onFromHere, text(HEADER, evening('e1', '2026-03-01'), hoard('h1', s1, 'A', 'e1'),
        hoard('x', 5, 'Z', 'e1'), line({ next: stateAfter(5, 'Z') })), 4000000001],
      // Both rolled other hoards from the same state.
      ['a fork', HERE, FILE, 4000000001],
      ['a file whose next line is damaged', HERE, FILE.replace(/\{"next":\d+\}/, '{"next":-1}'), 4000000001],
    ];
    for (const [what, here, file, next] of cases) {
      const opened = mergeLog(here, file, outside());
      assert.equal(opened.log.next, next, what);
      const seeds = opened.log.evenings.flatMap((e) => e.hoards.map((h) => h.seed));
      assert.ok(!seeds.includes(opened.log.next), `${what}: rolls none again`);
    }
  });

  test('a tab\'s own copy merged back: its names and titles are the newer', () => {
    const typed = HERE.replace('"Cellar"', '"Cellar door"').replace('"Crypt"', '"Crypt, again"');
    const merged = mergeLog(HERE, typed, outside(), { theirs: true });
    assert.equal(shape(merged.log), 'e1[Crypt, again]:h1(Cellar door) e3:h3');
    assert.equal(shape(mergeLog(HERE, typed, outside()).log), shape(readLog(HERE)));
  });

  test('a later version\'s log takes nothing in, and a later version\'s file is not opened', () => {
    assert.equal(mergeLog(text('{"gildmere_log":3}', evening('e1', '')), FILE, outside()).status, 'read-only');
    assert.equal(mergeLog(HERE, FILE.replace(HEADER, '{"gildmere_log":3}'), outside()).status, 'newer');
  });
});

describe('files that are not a saved log', () => {
  test('each gets one line saying what it is not; a saved log none', () => {
    const cases = [
      ['a saved log', FILE, ''],
      ['one with a byte order mark and CR LF', `\uFEFF${FILE.replaceAll('\n', '\r\n')}`, ''],
      ['an empty file', '', 'is empty'],
      ['blank lines', '\n \n', 'is empty'],
      ['a picture', '\uFFFDPNG\r\n\u001a\n\u0000\u0000\u0000\rIHDR', 'is not text'],
      ['a CSV export', 'Hoard,Type,Name\n1,A,Cellar', 'is not a saved Gildmere log'],
      ['a JSON Lines export', '{"hoard":1,"type":"A","seed":11}', 'is not a saved Gildmere log'],
      ['an earlier page\'s stored log', '{"seed":11,"type":"A","name":""}', 'is not a saved Gildmere log'],
      ['a later version\'s', FILE.replace(HEADER, '{"gildmere_log":3}'), 'later version of Gildmere (log version 3)'],
    ];
    for (const [what, content, says] of cases) {
      const problem = savedFileProblem('file.jsonl', content);
      if (!says) assert.equal(problem, '', what);
      else assert.ok(problem.includes(says) && !problem.includes('\n'), `${what}: ${problem}`);
    }
    assert.match(savedFileProblem('big.bin', 'x', MOST_SAVED_BYTES + 1), /too large/);
    // A name stays text.
    assert.ok(savedFileProblem('<img src=x onerror=alert(1)>.png', '').startsWith('"<img src=x onerror=alert(1)>.png"'));
  });
});
