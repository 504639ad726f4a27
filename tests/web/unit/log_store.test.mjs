// The log's store over a storage that stands in for the browser's: what it
// does where the browser will not keep a change.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { applyChange } from '../../../web/page/log_changes.js';
import { readLog as readWith } from '../../../web/page/log_format.js';
import { createLogStore } from '../../../web/page/log_store.js';
import { LIMITS } from './limits.mjs';

const readLog = (text) => readWith(text, LIMITS);

const KEY = 'gildmere-log / v2';
const stateAfter = (seed, type) => (Math.imul((seed ^ (type.charCodeAt(0) * 40503)) >>> 0, 2654435761) + 97) >>> 0;

// localStorage as the page sees it; `full` refuses every write, `locked`
// every read.
function storage() {
  const items = new Map();
  return {
    full: false,
    locked: false,
    getItem(key) {
      if (this.locked) throw Object.assign(new Error('locked'), { name: 'SecurityError' });
      return items.has(key) ? items.get(key) : null;
    },
    setItem(key, value) {
      if (this.full) throw Object.assign(new Error('full'), { name: 'QuotaExceededError' });
      items.set(key, String(value));
    },
  };
}

const hoardsOf = (text) => readLog(text).evenings.flatMap((e) => e.hoards.map((h) => `${h.type}${h.name ? ` ${h.name}` : ''}`));

describe('the store where the browser will not keep a change', () => {
  test('the change stays listed, and goes in with the next one that fits, over what another tab stored meanwhile', () => {
    const store = storage();
    globalThis.window = { localStorage: store };
    let told = 0;
    const tab = createLogStore({ folder: '/', ...LIMITS, stateAfter, onChange: () => { told++; } });
    tab.load();
    const roll = (type) => {
      const seed = tab.nextState() ?? 7;
      tab.add(seed, type, stateAfter(seed, type));
    };
    roll('A');
    const first = tab.log().evenings[0].hoards[0].id;
    store.full = true;
    roll('B');
    tab.name(first, 'Cellar');
    assert.equal(tab.writeRefused(), 'QuotaExceededError');
    assert.deepEqual(tab.log().evenings[0].hoards.map((h) => h.type), ['A', 'B']);
    assert.deepEqual(hoardsOf(store.getItem(KEY)), ['A']);
    // Another tab, whose write fitted, rolls C after A.
    store.full = false;
    const other = applyChange(store.getItem(KEY), { kind: 'add', hoard: { id: 'c1', seed: 99, type: 'C' }, next: 100 },
      { ...LIMITS, stateAfter, freshSeed: () => 5 });
    store.setItem(KEY, other.text);
    tab.follow();
    assert.deepEqual(hoardsOf(store.getItem(KEY)), ['A', 'C']);
    assert.deepEqual(tab.log().evenings[0].hoards.map((h) => h.type).sort(), ['A', 'B', 'C']);
    roll('D');
    assert.equal(tab.writeRefused(), null);
    assert.deepEqual(hoardsOf(store.getItem(KEY)).sort(), ['A Cellar', 'B', 'C', 'D']);
    assert.ok(told > 0);
    delete globalThis.window;
  });

  test('where the browser reads nothing, the log is the tab\'s own and keeps every change', () => {
    globalThis.window = {
      get localStorage() { throw Object.assign(new Error('insecure'), { name: 'SecurityError' }); },
    };
    const tab = createLogStore({ folder: '/', ...LIMITS, stateAfter, onChange: () => {} });
    tab.load();
    assert.equal(tab.readRefused(), 'SecurityError');
    tab.add(1, 'A', stateAfter(1, 'A'));
    tab.add(tab.nextState(), 'B', stateAfter(tab.nextState(), 'B'));
    tab.name(tab.log().evenings[0].hoards[0].id, 'Gate');
    assert.deepEqual(tab.log().evenings[0].hoards.map((h) => `${h.type}${h.name}`), ['AGate', 'B']);
    assert.equal(tab.nextState(), stateAfter(stateAfter(1, 'A'), 'B'));
    delete globalThis.window;
  });

  test('after a refused read nothing is written until a read succeeds; then the tab\'s own hoards join the stored', () => {
    const store = storage();
    globalThis.window = { localStorage: store };
    const tab = createLogStore({ folder: '/', ...LIMITS, stateAfter, onChange: () => {} });
    tab.load();
    for (const type of 'ABC') tab.add(tab.nextState() ?? 7, type, stateAfter(tab.nextState() ?? 7, type));
    const before = store.getItem(KEY);
    store.locked = true;
    const writes = [];
    const setItem = store.setItem.bind(store);
    store.setItem = (key, value) => { writes.push(key); setItem(key, value); };
    // Each of these, on a log read as empty, would have stored an empty one.
    tab.newEvening();
    tab.add(tab.nextState(), 'D', stateAfter(tab.nextState(), 'D'));
    tab.name(tab.log().evenings[0].hoards[0].id, 'Gate');
    assert.deepEqual(writes, []);
    assert.equal(tab.readRefused(), 'SecurityError');
    assert.equal(tab.unsaved(), true);
    assert.deepEqual(hoardsOf(tab.savedText()), ['A Gate', 'B', 'C', 'D']);
    // Meanwhile another tab, which could read, rolled E.
    store.locked = false;
    const other = applyChange(before, { kind: 'add', hoard: { id: 'e1', seed: readLog(before).next, type: 'E' },
      next: stateAfter(readLog(before).next, 'E') }, { ...LIMITS, stateAfter, freshSeed: () => 5 });
    setItem(KEY, other.text);
    tab.follow();
    tab.newEvening();
    assert.equal(tab.readRefused(), null);
    assert.equal(tab.unsaved(), false);
    assert.deepEqual(hoardsOf(store.getItem(KEY)).sort(), ['A Gate', 'B', 'C', 'D', 'E']);
    // Neither tab's next press rolls a hoard of the other again.
    const seeds = readLog(store.getItem(KEY)).evenings.flatMap((e) => e.hoards.map((h) => h.seed));
    assert.ok(!seeds.includes(tab.nextState()));
    delete globalThis.window;
  });

  test('Clear clears the hoards it counted, not one another tab rolled while it asked', () => {
    const store = storage();
    globalThis.window = { localStorage: store };
    const tab = createLogStore({ folder: '/', ...LIMITS, stateAfter, onChange: () => {} });
    tab.load();
    tab.add(1, 'A', stateAfter(1, 'A'));
    const asked = tab.log();
    const other = applyChange(store.getItem(KEY), { kind: 'add', hoard: { id: 'o1', seed: stateAfter(1, 'A'), type: 'B' },
      next: stateAfter(stateAfter(1, 'A'), 'B') }, { ...LIMITS, stateAfter, freshSeed: () => 5 });
    store.setItem(KEY, other.text);
    tab.clear(asked);
    assert.deepEqual(hoardsOf(store.getItem(KEY)), ['B']);
    delete globalThis.window;
  });
});
