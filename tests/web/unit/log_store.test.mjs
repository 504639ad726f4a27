// The log's store over a storage that stands in for the browser's: what it
// does where the browser will not keep a change.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { applyChange, readLog } from '../../../web/page/log_format.js';
import { createLogStore } from '../../../web/page/log_store.js';

const KEY = 'gildmere-log / v2';
const stateAfter = (seed, type) => (Math.imul((seed ^ (type.charCodeAt(0) * 40503)) >>> 0, 2654435761) + 97) >>> 0;

// localStorage as the page sees it; `full` refuses every write.
function storage() {
  const items = new Map();
  return {
    full: false,
    getItem: (key) => (items.has(key) ? items.get(key) : null),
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
    const tab = createLogStore({ folder: '/', stateAfter, onChange: () => { told++; } });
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
      { stateAfter, freshSeed: () => 5 });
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
    const tab = createLogStore({ folder: '/', stateAfter, onChange: () => {} });
    tab.load();
    assert.equal(tab.readRefused(), 'SecurityError');
    tab.add(1, 'A', stateAfter(1, 'A'));
    tab.add(tab.nextState(), 'B', stateAfter(tab.nextState(), 'B'));
    tab.name(tab.log().evenings[0].hoards[0].id, 'Gate');
    assert.deepEqual(tab.log().evenings[0].hoards.map((h) => `${h.type}${h.name}`), ['AGate', 'B']);
    assert.equal(tab.nextState(), stateAfter(stateAfter(1, 'A'), 'B'));
    delete globalThis.window;
  });
});
