// The log's stored text without a browser: what is read, what is written
// back, and changes from several tabs applied in turn to what is stored.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { LOG_FORMAT_VERSION, LOG_KEY_SUFFIX, readLog as readWith, writeLog } from '../../../web/page/log_format.js';
import { applyChange, clearOf } from '../../../web/page/log_changes.js';
import { migrateLog, takeInOld } from '../../../web/page/log_earlier.js';
import { nextStart } from '../../../web/page/log_next.js';
import { LIMITS } from './limits.mjs';

const readLog = (text) => readWith(text, LIMITS);

// Stands in for the WebAssembly module's state after a press: any fixed
// mixing will do, as long as it is the same each time.
const stateAfter = (seed, type) => (Math.imul((seed ^ (type.charCodeAt(0) * 40503)) >>> 0, 2654435761) + 97) >>> 0;

// Fresh seeds from a list, so a test can tell one when it sees it.
function outsideWith(fresh = [4000000001, 4000000002, 4000000003, 4000000004]) {
  const left = fresh.slice();
  return { ...LIMITS, stateAfter, freshSeed: () => left.shift() };
}

const HEADER = '{"gildmere_log":2}';
const line = (value) => JSON.stringify(value);
const evening = (id, date = '2026-03-01', title = '') => line({ evening: id, date, title });
const hoard = (id, seed, type, ev, name = '') => line({ hoard: id, seed, type, name, evening: ev });
const text = (...lines) => lines.join('\n');

// A small log: two evenings, three hoards, and where the next press starts.
const SMALL = text(
  HEADER,
  evening('e1', '2026-03-01', 'The crypt'),
  hoard('h1', 11, 'A', 'e1', 'Cellar'),
  hoard('h2', stateAfter(11, 'A'), 'B', 'e1'),
  evening('e2', '2026-03-08'),
  hoard('h3', stateAfter(stateAfter(11, 'A'), 'B'), 'C', 'e2'),
  line({ next: stateAfter(stateAfter(stateAfter(11, 'A'), 'B'), 'C') }),
);

// The hoards of a log as "evening:hoard(name)" in order, for comparing.
const shape = (log) => log.evenings.map((e) => `${e.id}${e.title ? `[${e.title}]` : ''}:` +
  e.hoards.map((h) => h.id + (h.name ? `(${h.name})` : '')).join(',')).join(' ');

// Applies a change as a tab would and gives the text stored after it.
function stored(before, change, outside = outsideWith()) {
  const result = applyChange(before, change, outside);
  assert.equal(result.status, 'changed', `${change.kind}: ${result.status}`);
  return result.text;
}

// A tab's press of Roll Treasure: it starts where the stored log says.
function press(before, type, id, outside = outsideWith(), where = {}) {
  const seed = nextStart(readLog(before), outside) ?? 5;
  return {
    seed,
    text: stored(before, { kind: 'add', hoard: { id, seed, type }, next: stateAfter(seed, type), ...where }, outside),
  };
}

describe('the key and the version', () => {
  test('the format has its own key beside the earlier one, and says its version first', () => {
    assert.equal(LOG_FORMAT_VERSION, 2);
    assert.ok(LOG_KEY_SUFFIX.length > 0 && !/\n/.test(LOG_KEY_SUFFIX));
    const first = press('', 'A', 'h1', outsideWith(), { newEvening: { id: 'e1', date: '2026-03-01' } });
    assert.equal(first.text.split('\n')[0], HEADER);
    assert.equal(readLog(first.text).version, 2);
  });
});

describe('reading and writing back', () => {
  test('a text comes back byte for byte, whatever it holds', () => {
    const cases = [
      ['empty', ''],
      ['a small log', SMALL],
      ['a trailing line end', `${SMALL}\n`],
      ['CR LF line ends and blank lines', text(HEADER, '', `${evening('e1')}\r`, '   ', `${hoard('h1', 1, 'A', 'e1')}\r`, '')],
      ['spaces JSON allows', text(HEADER, '{ "evening" : "e1", "date":"", "title" : "x" }', '  {"hoard":"h1","seed":1,"type":"A","evening":"e1"}  ')],
      ['a line of a kind this version does not know', text(HEADER, '{"note":"for a later page","about":"e1"}', evening('e1'))],
      ['unknown keys in known lines', text(HEADER, line({ evening: 'e1', date: '', title: '', colour: 'red' }),
        line({ hoard: 'h1', seed: 1, type: 'A', name: '', evening: 'e1', tags: ['undead'] }), line({ next: 2, why: 'x' }))],
      ['damaged lines of every kind', text(HEADER, '{"evening":"e1","date":"soon"', '{"hoard":"h1","seed":-1,"type":"A","evening":"e1"}',
        '{"next":"later"}', '{"gildmere_log":"two"}', '{"taken_v1":[1]}', 'garbage', '[1,2]', '{}')],
      ['a name of 5000 characters and a line past 1000', text(HEADER, evening('e1'), hoard('h1', 1, 'A', 'e1', 'x'.repeat(5000)))],
      ['a name with control characters and lone surrogates', text(HEADER, evening('e1'), '{"hoard":"h1","seed":1,"type":"A","name":"a\\u0007b\\ud800","evening":"e1"}')],
      ['no header', text(evening('e1'), hoard('h1', 1, 'A', 'e1'))],
    ];
    for (const [what, stored] of cases) assert.equal(writeLog(readLog(stored)), stored, what);
  });

  test('a change rewrites its own line only, keeping what else that line held', () => {
    const before = text(
      HEADER,
      '{ "evening":"e1",  "date":"2026-03-01", "title":"" }',
      line({ hoard: 'h1', seed: 1, type: 'A', name: 'Old', evening: 'e1', tags: ['undead'], loot: { gp: 5 } }),
      '{"hoard":"h2" , "seed":2,"type":"B","name":"","evening":"e1"}',
      '{"note":"kept"}',
      '{broken',
      '{"next":3}',
    );
    const after = stored(before, { kind: 'name', hoard: 'h1', name: 'New' }).split('\n');
    const lines = before.split('\n');
    assert.deepEqual(JSON.parse(after[2]), { hoard: 'h1', seed: 1, type: 'A', name: 'New', evening: 'e1', tags: ['undead'], loot: { gp: 5 } });
    assert.deepEqual(after.filter((_, i) => i !== 2), lines.filter((_, i) => i !== 2));
  });

  test('long names and long lines are kept and read as sound', () => {
    const long = 'Ä'.repeat(3000);
    const log = readLog(text(HEADER, evening('e1', '', long), hoard('h1', 1, 'A', 'e1', long)));
    assert.equal(log.evenings[0].title, long);
    assert.equal(log.evenings[0].hoards[0].name, long);
    assert.ok(Object.values(log.damaged).every((count) => count === 0));
  });

  test('every line is named for its kind, damaged or not, and counted', () => {
    const cases = [
      [HEADER, 'header', false],
      [evening('e2'), 'evening', false],
      [hoard('h1', 4294967295, 'Z', 'e1'), 'hoard', false],
      ['{"next":0}', 'next', false],
      ['{"taken_v1":["1A"]}', 'taken', false],
      ['{"note":"x","evening":"e1"}', 'unknown', false],
      ['', 'blank', false],
      ['{"evening":"e1","date":"1st of March"}', 'evening', true],
      ['{"evening":7,"date":""}', 'evening', true],
      ['{"evening":"e1","title":5}', 'evening', true],
      ['{"evening":"e1","date":"2026-0', 'evening', true],
      ['{"hoard":"h1","seed":4294967296,"type":"A","evening":"e1"}', 'hoard', true],
      ['{"hoard":"h1","seed":1,"type":"a","evening":"e1"}', 'hoard', true],
      ['{"hoard":"h1","seed":1,"type":"A"}', 'hoard', true],
      ['{"hoard":"","seed":1,"type":"A","evening":"e1"}', 'hoard', true],
      ['{"hoard":"h1","seed":1,"type":"A","name":null,"evening":"e1"}', 'hoard', true],
      ['{"seed":1,"type":"A","name":""}', 'hoard', true],
      ['{"hoard":"h1","seed":1,"ty', 'hoard', true],
      ['{"next":-1}', 'next', true],
      ['{"next":1.5}', 'next', true],
      ['{"next":', 'next', true],
      ['{"gildmere_log":0}', 'header', true],
      ['{"taken_v1":"1A"}', 'taken', true],
      ['{}', 'unknown', true],
      ['[1,"A"]', 'unknown', true],
      ['null', 'unknown', true],
      ['seed=1&type=A', 'unknown', true],
    ];
    for (const [stored, kind, damaged] of cases) {
      const read = readLog(text(HEADER, evening('e1'), stored)).lines[2];
      assert.deepEqual({ kind: read.kind, damaged: read.damaged, text: read.text }, { kind, damaged, text: stored }, stored);
    }
    const log = readLog(text(HEADER, evening('e1'), ...cases.filter((c) => c[2]).map((c) => c[0])));
    assert.deepEqual(log.damaged, { header: 1, hoard: 7, evening: 4, next: 3, taken: 1, removed: 0, unknown: 4 });
  });

  test('a seed or next past the greatest seed handed in is damaged, and so are the changes that would store one', () => {
    const small = { mostSeed: 1000 };
    const log = readWith(text(HEADER, evening('e1'), hoard('h1', 1000, 'A', 'e1'), hoard('h2', 1001, 'B', 'e1'),
      '{"next":1001}'), small);
    assert.deepEqual(log.evenings[0].hoards.map((h) => h.id), ['h1']);
    assert.deepEqual([log.damaged.hoard, log.nextStatus], [1, 'damaged']);
    const add = { kind: 'add', hoard: { id: 'h3', seed: 5, type: 'C' }, next: 1001 };
    assert.equal(applyChange(text(HEADER, evening('e1')), add, { ...small, stateAfter }).status, 'invalid');
    assert.throws(() => readWith(HEADER), TypeError);
  });

  test('a hoard or evening stored twice under one id is damaged the second time, and kept', () => {
    const log = readLog(text(HEADER, evening('e1'), hoard('h1', 1, 'A', 'e1'), hoard('h1', 2, 'B', 'e1'), evening('e1', '2027-01-01')));
    assert.equal(shape(log), 'e1:h1');
    assert.equal(log.evenings[0].date, '2026-03-01');
    assert.deepEqual([log.damaged.hoard, log.damaged.evening], [1, 1]);
    assert.equal(log.lines.length, 5);
  });

  test('hoards whose evening line is damaged or missing keep their evening, of no known day', () => {
    const log = readLog(text(HEADER, '{"evening":"e1","date":"x"}', hoard('h1', 1, 'A', 'e1'), evening('e2'), hoard('h2', 2, 'A', 'e2')));
    assert.equal(shape(log), 'e1:h1 e2:h2');
    assert.deepEqual([log.evenings[0].lineless, log.evenings[0].date], [true, '']);
    // Titling it writes its line before its hoards; the damaged one stays.
    const titled = stored(text(HEADER, '{"evening":"e1","date":"x"}', hoard('h1', 1, 'A', 'e1')), { kind: 'title', evening: 'e1', title: 'Found' });
    assert.deepEqual(titled.split('\n').slice(0, 4), [HEADER, '{"evening":"e1","date":"x"}', evening('e1', '', 'Found'), hoard('h1', 1, 'A', 'e1')]);
  });
});

describe('a log of a later version', () => {
  const later = text('{"gildmere_log":3}', evening('e1'), hoard('h1', 1, 'A', 'e1'), '{"mood":"tense"}', '{"next":9}');

  test('is read, marked newer, and no change, migration or taking in writes it', () => {
    const log = readLog(later);
    assert.equal(log.newer, true);
    assert.equal(log.version, 3);
    assert.equal(shape(log), 'e1:h1');
    const changes = [
      { kind: 'add', hoard: { id: 'h2', seed: 9, type: 'A' }, next: 10 },
      { kind: 'name', hoard: 'h1', name: 'x' },
      { kind: 'title', evening: 'e1', title: 'x' },
      { kind: 'evening', evening: { id: 'e2', date: '2026-04-01' } },
      { kind: 'remove', hoard: 'h1' },
      { kind: 'clear' },
    ];
    for (const change of changes) {
      assert.deepEqual([applyChange(later, change, outsideWith()).status, applyChange(later, change, outsideWith()).text],
        ['read-only', null], change.kind);
    }
    assert.equal(takeInOld(later, '{"seed":1,"type":"A","name":""}', outsideWith()).text, null);
  });

  test('a header of this version or none at all is written on', () => {
    for (const header of [HEADER, '{"gildmere_log":1}']) {
      assert.equal(applyChange(text(header, evening('e1')), { kind: 'title', evening: 'e1', title: 'x' }, LIMITS).status, 'changed');
    }
    const headless = stored(evening('e1'), { kind: 'title', evening: 'e1', title: 'x' });
    assert.equal(headless, text(HEADER, evening('e1', '2026-03-01', 'x')));
  });
});

describe('changes applied to what is stored now', () => {
  test('bad input is a status, never an exception', () => {
    const inputs = [null, undefined, '', '\n\n', 'garbage', '{"gildmere_log":2}\n{', SMALL];
    const changes = [null, 'add', {}, { kind: 'nothing' }, { kind: 'add' }, { kind: 'add', hoard: { id: 'h9', seed: -1, type: 'A' }, next: 1 },
      { kind: 'name', hoard: 'h1' }, { kind: 'title', evening: 5, title: '' }, { kind: 'evening', evening: { id: 'e9', date: 'today' } },
      { kind: 'remove' }, { kind: 'putBack', undo: { hoard: {} } }, { kind: 'putBack' }];
    for (const input of inputs) {
      for (const change of changes) {
        const result = applyChange(input, change, LIMITS);
        assert.equal(result.status, 'invalid', `${JSON.stringify(change)} on ${JSON.stringify(input)}`);
        assert.equal(result.text, null);
      }
    }
  });

  test('a change that finds its hoard or evening gone, or already done, writes nothing', () => {
    const cases = [
      [{ kind: 'name', hoard: 'gone', name: 'x' }, 'cannot'],
      [{ kind: 'title', evening: 'gone', title: 'x' }, 'cannot'],
      [{ kind: 'remove', hoard: 'gone' }, 'cannot'],
      [{ kind: 'name', hoard: 'h1', name: 'Cellar' }, 'same'],
      [{ kind: 'title', evening: 'e1', title: 'The crypt' }, 'same'],
      [{ kind: 'evening', evening: { id: 'e2', date: '2026-03-08' } }, 'same'],
      [{ kind: 'add', hoard: { id: 'h3', seed: 1, type: 'A' }, next: 2 }, 'same'],
      [clearOf(readLog(text(HEADER, '{"next":5}'))), 'same', text(HEADER, '{"next":5}')],
    ];
    for (const [change, status, before = SMALL] of cases) {
      assert.deepEqual([applyChange(before, change, outsideWith()).status, applyChange(before, change, LIMITS).text], [status, null], JSON.stringify(change));
    }
  });

  test('two tabs changing the same stored log in turn lose nothing of each other', () => {
    // Each tab made its change from what it last saw; each is applied to
    // what is stored when it is saved.
    let storedText = SMALL;
    const tabA = [
      { kind: 'name', hoard: 'h2', name: 'Gate' },
      { kind: 'add', hoard: { id: 'a1', seed: readLog(SMALL).next, type: 'D' }, next: stateAfter(readLog(SMALL).next, 'D') },
      { kind: 'title', evening: 'e2', title: 'The tower' },
    ];
    const tabB = [
      { kind: 'title', evening: 'e1', title: 'The crypt, again' },
      { kind: 'name', hoard: 'h3', name: 'Roof' },
      { kind: 'evening', evening: { id: 'b-e3', date: '2026-03-15', title: 'Market day' } },
    ];
    for (let i = 0; i < 3; i++) {
      storedText = stored(storedText, tabA[i]);
      storedText = stored(storedText, tabB[i]);
    }
    const log = readLog(storedText);
    assert.equal(shape(log), 'e1[The crypt, again]:h1(Cellar),h2(Gate) e2[The tower]:h3(Roof),a1 b-e3[Market day]:');
    assert.equal(log.next, stateAfter(readLog(SMALL).next, 'D'));
  });

  test('a name typed just before another tab\'s roll keeps the roll', () => {
    // Tab B read SMALL, tab A rolls, then B saves its keystroke.
    const rolled = press(SMALL, 'E', 'a1').text;
    const typed = stored(rolled, { kind: 'name', hoard: 'h1', name: 'Cellar!' });
    assert.equal(shape(readLog(typed)), 'e1[The crypt]:h1(Cellar!),h2 e2:h3,a1');
    assert.equal(readLog(typed).next, readLog(rolled).next);
  });

  test('an evening with a title and no hoards is kept; an untitled empty one goes when another begins', () => {
    let log = stored(text(HEADER), { kind: 'evening', evening: { id: 'e1', date: '2026-03-01' } });
    log = stored(log, { kind: 'title', evening: 'e1', title: 'Session zero' });
    log = stored(log, { kind: 'evening', evening: { id: 'e2', date: '2026-03-08' } });
    log = stored(log, { kind: 'evening', evening: { id: 'e3', date: '2026-03-15' } });
    assert.equal(shape(readLog(log)), 'e1[Session zero]: e3:');
    // Stored and read again, and after other changes, it stays.
    log = press(log, 'A', 'h1').text;
    assert.equal(shape(readLog(log)), 'e1[Session zero]: e3:h1');
    // One a later page wrote more into stays too.
    const marked = text(HEADER, line({ evening: 'e1', date: '', title: '', pinned: true }), evening('e2'));
    assert.equal(shape(readLog(stored(marked, { kind: 'evening', evening: { id: 'e3', date: '' } }))), 'e1: e3:');
  });

  test('a hoard goes to the evening named, to a new one, or to the newest', () => {
    const cases = [
      [{ evening: 'e1' }, 'e1[The crypt]:h1(Cellar),h2,x e2:h3'],
      [{ evening: 'gone', newEvening: { id: 'e3', date: '2026-03-15' } }, 'e1[The crypt]:h1(Cellar),h2 e2:h3 e3:x'],
      [{ evening: 'gone' }, 'e1[The crypt]:h1(Cellar),h2 e2:h3,x'],
      [{}, 'e1[The crypt]:h1(Cellar),h2 e2:h3,x'],
    ];
    for (const [where, expected] of cases) {
      assert.equal(shape(readLog(press(SMALL, 'Q', 'x', outsideWith(), where).text)), expected, JSON.stringify(where));
    }
    // The first roll of an empty log makes its evening.
    assert.equal(shape(readLog(press('', 'Q', 'x', outsideWith(), { newEvening: { id: 'e1', date: '2026-03-01' } }).text)), 'e1:x');
    assert.equal(shape(readLog(press('', 'Q', 'x').text)), 'x:x');
  });
});

describe('where the next press starts', () => {
  test('after a removal the next press rolls no removed hoard again', () => {
    let log = SMALL;
    const seeds = new Set(readLog(log).evenings.flatMap((e) => e.hoards.map((h) => h.seed)));
    const removed = press(log, 'A', 'r1');
    log = stored(removed.text, { kind: 'remove', hoard: 'r1' });
    log = stored(log, { kind: 'remove', hoard: 'h3' });
    assert.equal(readLog(log).next, readLog(removed.text).next);
    const again = press(log, 'A', 'r2');
    assert.ok(again.seed !== removed.seed && !seeds.has(again.seed));
  });

  test('where the text cannot say, a fresh seed, never after the newest hoard', () => {
    const body = [HEADER, evening('e1'), hoard('h1', 11, 'A', 'e1'), hoard('h2', 12, 'B', 'e1')];
    const cases = [
      ['a damaged next line', text(...body, '{"next":"x"}'), 'damaged', '{"next":"x"}'],
      ['no next line', text(...body), 'missing'],
      ['two next lines that disagree', text(...body, '{"next":1}', '{"next":2}'), 'conflict'],
      ['a damaged next line and no hoards', text(HEADER, '{"next":-4}'), 'damaged', '{"next":-4}'],
    ];
    for (const [what, stored, status, kept] of cases) {
      const log = readLog(stored);
      assert.equal(log.nextStatus, status, what);
      assert.equal(nextStart(log, outsideWith()), 4000000001, what);
      // Saved with the next change, so each tab then starts from the same.
      const after = applyChange(stored, { kind: 'evening', evening: { id: 'e9', date: '' } }, outsideWith([4000000007]));
      assert.deepEqual([after.log.nextStatus, after.log.next], ['stored', 4000000007], what);
      if (kept) assert.ok(after.text.split('\n').includes(kept), `${what}: the damaged line stays`);
    }
    assert.equal(nextStart(readLog(''), outsideWith()), null);
    assert.equal(nextStart(readLog(SMALL), outsideWith()), readLog(SMALL).next);
  });

  test('two tabs rolling at once: the later by the hoards\' chain, or a fresh seed', () => {
    const start = readLog(SMALL).next;
    // Tab A rolled twice; tab B, which had not seen them, rolls from start.
    const a1 = press(SMALL, 'A', 'a1');
    const a2 = press(a1.text, 'B', 'a2');
    const stale = { kind: 'add', hoard: { id: 'b1', seed: start, type: 'C' }, next: stateAfter(start, 'C') };
    const behind = SMALL.replace(line({ next: start }), line({ next: readLog(SMALL).evenings[1].hoards[0].seed }));
    const cases = [
      // B's hoard is the one A rolled first: A's next is the later.
      ['behind on the same chain', a2.text, { ...stale, hoard: { ...stale.hoard, type: 'A' }, next: stateAfter(start, 'A') },
        readLog(a2.text).next],
      // B rolled another letter from the same start: neither leads to the other.
      ['a fork', a1.text, stale, 4000000009],
      // The stored next is behind the hoard's start: B's next is on from it.
      ['a stored next that is behind', behind, { ...stale, next: stateAfter(start, 'C') }, stateAfter(start, 'C')],
    ];
    for (const [what, before, change, expected] of cases) {
      const after = applyChange(before, change, outsideWith([4000000009])).log;
      assert.equal(after.next, expected, what);
      const seeds = after.evenings.flatMap((e) => e.hoards.map((h) => h.seed));
      assert.ok(!seeds.includes(after.next), `${what}: the next press repeats no hoard`);
    }
  });

  test('clearing the log keeps where the next press starts, and what a later page wrote', () => {
    const withMore = text(SMALL, '{"note":"kept"}', '{"hoard":"h9","seed":', '{"evening":"e9","date":"?"}');
    const cleared = applyChange(withMore, clearOf(readLog(withMore)), outsideWith());
    assert.equal(cleared.text, text(HEADER, line({ next: readLog(SMALL).next }), '{"note":"kept"}'));
    assert.equal(cleared.log.evenings.length, 0);
    const again = press(cleared.text, 'A', 'n1', outsideWith(), { newEvening: { id: 'e3', date: '2026-04-01' } });
    assert.equal(again.seed, readLog(SMALL).next);
  });
});

describe('Undo puts a removed hoard back', () => {
  const three = text(HEADER, evening('e1', '2026-03-01', 'Crypt'), hoard('h1', 1, 'A', 'e1'), hoard('h2', 2, 'A', 'e1'),
    hoard('h3', 3, 'A', 'e1'), evening('e2', '2026-03-08'), hoard('h5', 5, 'A', 'e2'), '{"next":6}');
  const lone = text(HEADER, evening('e1', '2026-03-01', 'Crypt'), hoard('h1', 1, 'A', 'e1'),
    line({ evening: 'e2', date: '2026-03-08', title: '', weather: 'rain' }), hoard('h2', 2, 'A', 'e2'),
    evening('e3', '2026-03-15'), hoard('h3', 3, 'A', 'e3'), '{"next":4}');

  const removal = (before, id) => {
    const result = applyChange(before, { kind: 'remove', hoard: id }, outsideWith());
    assert.equal(result.status, 'changed');
    return result;
  };

  test('as the log was, byte for byte, its evening too, while nothing changed since', () => {
    const cases = [
      ['the oldest of its evening', three, 'h1'],
      ['between two', three, 'h2'],
      ['the newest of the newest evening', three, 'h5'],
      // Its untitled evening went with it, and comes back with its day and what else it held.
      ['the last of its evening', lone, 'h2'],
    ];
    for (const [what, before, id] of cases) {
      const removed = removal(before, id);
      const back = applyChange(removed.text, { kind: 'putBack', undo: removed.undo }, outsideWith());
      assert.deepEqual([back.status, back.text], ['changed', before], what);
    }
  });

  test('after any change since, in this tab or another, it cannot: what that change left stays', () => {
    const removed = removal(three, 'h2');
    const cases = [
      ['a name typed', (t) => stored(t, { kind: 'name', hoard: 'h1', name: 'x' })],
      ['a hoard rolled', (t) => press(t, 'B', 'n1').text],
      ['another removed', (t) => stored(t, { kind: 'remove', hoard: 'h1' })],
      // Another tab's Clear: the hoard must not come back into a cleared log.
      ['the log cleared', (t) => stored(t, clearOf(readLog(t)))],
      ['put back already', (t) => stored(t, { kind: 'putBack', undo: removed.undo })],
    ];
    for (const [what, meanwhile] of cases) {
      const now = meanwhile(removed.text);
      assert.deepEqual([applyChange(now, { kind: 'putBack', undo: removed.undo }, LIMITS).status,
        applyChange(now, { kind: 'putBack', undo: removed.undo }, LIMITS).text], ['cannot', null], what);
    }
  });
});

// The earlier format, as the page before this one stored it.
const old = {
  hoard: (seed, type, ev, name = '') => line(ev === undefined ? { seed, type, name } : { seed, type, name, evening: ev }),
  evening: (id, date, title = '') => line({ evening: id, date, title }),
};

describe('moving the earlier format\'s log', () => {
  const oldText = text(
    old.hoard(101, 'A', undefined, 'Before evenings'),
    old.hoard(stateAfter(101, 'A'), 'B'),
    old.evening(1, '2026-02-01', 'Crypt'),
    old.hoard(201, 'C', 1, 'x'.repeat(300)),
    '{"seed":1,"type":"a","name":""}',
    line({ seed: stateAfter(201, 'C'), type: 'D', name: '', evening: 1, note: 'kept' }),
    old.evening(2, '2026-03-01'),
    old.hoard(301, 'E', 2),
    line({ next: stateAfter(301, 'E') }),
  );
  // The "/index.html" key: evening 1 of its own, and a next of its own.
  const formerText = text(old.evening(1, '2026-02-15', 'Tower'), old.hoard(401, 'F', 1), line({ next: stateAfter(401, 'F') }));

  test('every hoard and evening moves with an id, evenings of the two keys apart, damaged lines kept', () => {
    const { text: moved, log } = migrateLog(oldText, formerText, outsideWith());
    assert.equal(moved.split('\n')[0], HEADER);
    assert.equal(log.evenings.map((e) => `${e.date}|${e.title}:${e.hoards.map((h) => `${h.seed}${h.type}`).join(',')}`).join(' '),
      `|:101A,${stateAfter(101, 'A')}B 2026-02-01|Crypt:201C,${stateAfter(201, 'C')}D 2026-02-15|Tower:401F 2026-03-01|:301E`);
    const ids = log.evenings.flatMap((e) => [e.id, ...e.hoards.map((h) => h.id)]);
    assert.equal(new Set(ids).size, ids.length);
    assert.equal(log.evenings[1].hoards[0].name, 'x'.repeat(300));
    assert.equal(log.evenings[0].hoards[0].name, 'Before evenings');
    // The damaged line as it was, after the line it followed, and named.
    const lines = moved.split('\n');
    assert.equal(lines[lines.indexOf('{"seed":1,"type":"a","name":""}') - 1].includes('"seed":201'), true);
    assert.equal(log.damaged.hoard, 1);
    assert.ok(moved.includes('"note":"kept"'));
    // The same texts moved twice (two tabs at once) give the same text.
    assert.equal(migrateLog(oldText, formerText, outsideWith()).text, moved);
  });

  test('two next values never rewind: the later by the chain, else a fresh seed', () => {
    const oldNext = stateAfter(301, 'E');
    const cases = [
      ['the former key\'s next is on no chain', formerText, 4000000001],
      ['the former key\'s next is behind the old key\'s', text(old.evening(1, '2026-02-15'), old.hoard(401, 'F', 1), line({ next: 301 })), oldNext],
      ['the former key has no next and no hoards', old.evening(1, '2026-02-15', 'Tower'), oldNext],
      ['no former key', null, oldNext],
    ];
    for (const [what, former, next] of cases) {
      assert.equal(migrateLog(oldText, former, outsideWith()).log.next, next, what);
    }
    const noNext = text(old.hoard(101, 'A'), old.hoard(stateAfter(101, 'A'), 'B'));
    // A log from before the page kept its next: after its newest hoard, as that page went on.
    assert.equal(migrateLog(noNext, null, outsideWith()).log.next, stateAfter(stateAfter(101, 'A'), 'B'));
    // Unless a line is damaged, which might have been its next or its newest hoard.
    assert.equal(migrateLog(text(noNext, '{"next":'), null, outsideWith()).log.next, 4000000001);
    assert.equal(migrateLog(null, '', outsideWith()).text, null);
  });

  test('hoards an earlier-version tab adds later are taken in once, and a hoard removed here stays removed', () => {
    let storedText = migrateLog(oldText, null, outsideWith()).text;
    const removedHere = readLog(storedText).evenings[1].hoards[0].id;
    storedText = stored(storedText, { kind: 'remove', hoard: removedHere });
    storedText = press(storedText, 'G', 'n1').text;
    // The old tab, still open, rolled on from its own next into evening 2
    // and a new evening 3, and stored its whole log again.
    const oldNext = stateAfter(301, 'E');
    const later = text(oldText.split('\n').slice(0, -1).join('\n'), old.hoard(oldNext, 'H', 2), old.evening(3, '2026-03-20', 'Docks'),
      old.hoard(stateAfter(oldNext, 'H'), 'I', 3, 'Pier'), line({ next: stateAfter(stateAfter(oldNext, 'H'), 'I') }));
    const taken = takeInOld(storedText, later, outsideWith());
    assert.equal(taken.status, 'changed');
    assert.equal(taken.taken, 2);
    const hoards = taken.log.evenings.flatMap((e) => e.hoards.map((h) => `${h.seed}${h.type}${h.name ? `(${h.name})` : ''}`));
    assert.equal(hoards.filter((h) => h.startsWith(`${oldNext}H`)).length, 1);
    assert.ok(hoards.includes(`${stateAfter(oldNext, 'H')}I(Pier)`));
    assert.ok(!taken.log.evenings.some((e) => e.hoards.some((h) => h.id === removedHere)));
    assert.equal(taken.log.evenings.find((e) => e.title === 'Docks').date, '2026-03-20');
    // Both tabs rolled from the same next with other letters: neither is later.
    assert.equal(taken.log.next, 4000000001);
    // Taken once: again, nothing.
    assert.equal(takeInOld(taken.text, later, outsideWith()).status, 'same');
    // Without a sound record of what was taken, nothing is taken.
    const damagedRecord = taken.text.replace(/\{"taken_v1":\[[^\]]*\]\}/, '{"taken_v1":');
    assert.equal(takeInOld(damagedRecord, later, outsideWith()).status, 'cannot');
  });
});

describe('no change loses or hides a hoard', () => {
  // A later version's key that reads as a whole number: JavaScript lists
  // such keys first, which must not make a line's kind that key.
  const numbered = '{"hoard":"h1","seed":1,"type":"A","name":"","evening":"e1","10":"ten"}';
  const numberedEvening = '{"evening":"e1","date":"2026-03-01","title":"","7":"seven"}';

  test('a line rewritten keeps its kind first and every key where it was', () => {
    const before = text(HEADER, numberedEvening, numbered, '{"next":2,"3":"x"}');
    const cases = [
      ['a name', { kind: 'name', hoard: 'h1', name: 'Gate' }, 2,
        '{"hoard":"h1","seed":1,"type":"A","name":"Gate","evening":"e1","10":"ten"}'],
      ['a title', { kind: 'title', evening: 'e1', title: 'Crypt' }, 1,
        '{"evening":"e1","date":"2026-03-01","title":"Crypt","7":"seven"}'],
      ['the next press', { kind: 'add', hoard: { id: 'h2', seed: 2, type: 'B' }, evening: 'e1', next: 10 }, 4,
        '{"next":10,"3":"x"}'],
    ];
    for (const [what, change, at, expected] of cases) {
      const after = applyChange(before, change, outsideWith());
      assert.equal(after.text.split('\n')[at], expected, what);
      assert.equal(after.log.hoards, change.kind === 'add' ? 2 : 1, what);
    }
    // Listed, so counted and cleared.
    const renamed = stored(before, { kind: 'name', hoard: 'h1', name: 'Gate' });
    assert.equal(stored(renamed, clearOf(readLog(renamed))), text(HEADER, '{"next":2,"3":"x"}'));
  });

  test('a moved or taken-in hoard with such a key stays a hoard, listed and recorded once', () => {
    const oldLine = '{"seed":1,"type":"A","name":"","10":"ten"}';
    const moved = migrateLog(oldLine, null, outsideWith());
    assert.deepEqual(moved.log.evenings.map((e) => e.hoards.length), [1]);
    assert.ok(moved.text.includes('{"hoard":"v1-1A","seed":1,"type":"A","name":"","evening":"v1-0","10":"ten"}'));
    const taken = takeInOld(moved.text, text(oldLine, '{"seed":2,"type":"B","name":"","10":"ten"}'), outsideWith());
    assert.equal(taken.log.hoards, 2);
    assert.deepEqual(taken.log.taken, ['1A', '2B']);
  });

  test('a removal never lists a damaged line of the same id in its place, and Undo still works', () => {
    const before = text(HEADER, evening('e1'), hoard('h1', 1, 'A', 'e1'), hoard('h2', 2, 'B', 'e1'),
      hoard('h1', 3, 'C', 'e1', 'Other'), '{"next":4}');
    const removed = applyChange(before, { kind: 'remove', hoard: 'h1' }, outsideWith());
    assert.equal(shape(removed.log), 'e1:h2');
    assert.deepEqual([removed.log.hoards, removed.log.damaged.hoard], [1, 1]);
    // Read again from what is stored, the same.
    assert.equal(shape(readLog(removed.text)), 'e1:h2');
    assert.equal(applyChange(removed.text, { kind: 'putBack', undo: removed.undo }, LIMITS).text, before);
    // Clear takes the damaged line and the place kept for it.
    assert.equal(stored(removed.text, clearOf(readLog(removed.text))), text(HEADER, '{"next":4}'));
  });

  test('an untitled evening stays while a line it does not list still names it', () => {
    const cases = [
      ['its hoards all damaged', '{"hoard":"h1","seed":-1,"type":"A","evening":"e1"}'],
      ['its hoard a later version\'s', '{"treasure":"t1","evening":"e1"}'],
      ['its line stored twice', evening('e1', '2026-03-02')],
    ];
    for (const [what, held] of cases) {
      const before = text(HEADER, evening('e1'), held, evening('e2'), hoard('h2', 2, 'A', 'e2'), '{"next":3}');
      const after = stored(before, { kind: 'evening', evening: { id: 'e3', date: '2026-03-15' } });
      assert.equal(shape(readLog(after)), 'e1: e2:h2 e3:', what);
      assert.equal(readLog(after).evenings[0].date, '2026-03-01', what);
    }
  });

  test('Clear clears what it asked about, not what another tab rolled meanwhile', () => {
    const asked = readLog(SMALL);
    // Another tab rolls into e2 and begins e3 while the question is open.
    let now = press(SMALL, 'D', 'x1').text;
    now = press(now, 'E', 'x2', outsideWith(), { evening: 'gone', newEvening: { id: 'e3', date: '2026-03-15' } }).text;
    const cleared = applyChange(now, clearOf(asked), outsideWith());
    assert.equal(shape(cleared.log), 'e2:x1 e3:x2');
    assert.equal(cleared.log.next, readLog(now).next);
  });

  test('an evening line after its hoards is that evening\'s line, not a second one', () => {
    const log = readLog(text(HEADER, hoard('h1', 1, 'A', 'e1'), evening('e1', '2026-03-01', 'Crypt')));
    assert.deepEqual([shape(log), log.evenings[0].date, log.damaged.evening], ['e1[Crypt]:h1', '2026-03-01', 0]);
  });

  test('a hoard held by both earlier keys moves once from each, each with an id of its own', () => {
    const both = old.hoard(7, 'A', undefined, 'Gate');
    const { log } = migrateLog(both, text(both, old.hoard(8, 'B')), outsideWith());
    const ids = log.evenings.flatMap((e) => e.hoards.map((h) => h.id));
    assert.deepEqual([ids.length, new Set(ids).size, log.damaged.hoard], [3, 3, 0]);
    assert.deepEqual(log.taken, ['7A', '7A.1', '8B']);
  });
});
