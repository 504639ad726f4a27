// The page's text patterns, filled without a browser.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { counted, fill } from '../../../web/page/texts.js';

test('a pattern takes its values as plain text, and keeps a place it has no value for', () => {
  const cases = [
    ['Hoard {number}: type {type}', { number: 3, type: 'H' }, 'Hoard 3: type H'],
    ['Removed {what}.', { what: 'hoard 2, $& {number} (type B)' }, 'Removed hoard 2, $& {number} (type B).'],
    ['{title}, {date}', { title: '' }, ', {date}'],
    ['{toString} {__proto__}', {}, '{toString} {__proto__}'],
  ];
  for (const [pattern, values, text] of cases) assert.equal(fill(pattern, values), text, pattern);
});

test('a count names one or many', () => {
  assert.deepEqual([0, 1, 2].map((n) => counted(n, 'hoard', 'hoards')), ['0 hoards', '1 hoard', '2 hoards']);
});
