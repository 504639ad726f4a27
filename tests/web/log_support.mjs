// What the browser tests of the log and the hoard tools share: gildmere-roll's
// record of a run of presses, the log as the page lists it and as the
// browser stores it, and a tab opened over a stored log or on a fixed day.
import assert from 'node:assert/strict';
import { hoards, press, rollArguments, rollCommand } from './support.mjs';
import { browser, openIn, site } from './harness.mjs';

// Each roll of gildmere-roll's report with its draws (and with `split`, its
// shares): the worth line, the total in gold, and the draws and shares each
// as the page shows them, every line without the report's indent.
export function reports(letters, seed, split) {
  const args = ['--trace', ...(split ? ['--split', String(split)] : []), ...rollArguments(letters, seed)];
  const unindented = (lines, indent) => lines.map((line) => {
    assert.ok(line.startsWith(' '.repeat(indent)), line);
    return `${line.slice(indent)}\n`;
  }).join('');
  return rollCommand(args).split(/^Roll \d+: type [A-Z]\n/m).slice(1).map((block) => {
    const lines = block.split('\n').filter((line) => line !== '');
    assert.equal(lines[0], '  Draws:');
    const hoardAt = lines.findIndex((line, i) => i > 0 && !line.startsWith('    '));
    const worth = lines.find((line) => line.startsWith('  Worth in gold: ')).slice(2);
    const splitAt = lines.findIndex((line) => line.startsWith('  Split among '));
    return {
      worth,
      total: /, total (\S+)$/.exec(worth)[1],
      dice: unindented(lines.slice(1, hoardAt), 4),
      split: splitAt < 0 ? '' : unindented(lines.slice(splitAt), 2),
    };
  });
}

// The hoards of a run of presses as the log keeps them, oldest first: what
// rolls each again, its total, and gildmere-roll's record of it.
export function evening(letters, seed) {
  const json = hoards(letters, seed);
  const text = reports(letters, seed);
  return json.map((hoard, i) => ({ seed: hoard.seed, type: hoard.type, name: '', total: text[i].total, json: hoard,
    report: text[i] }));
}

// The log as the page should list it, newest first.
export function listing(entries, current = -1) {
  return entries.map((entry, i) => ({
    entry: `Hoard ${i + 1}: type ${entry.type}, worth ${entry.total} gold`,
    name: entry.name,
    label: `Name of hoard ${i + 1}`,
    current: i === current,
  })).reverse();
}

// The log as the page lists it, newest first.
export function listed(page) {
  return page.$$eval('#LogList li.hoard', (rows) => rows.map((row) => {
    const button = row.querySelector('button.entry');
    const name = row.querySelector('input');
    return {
      entry: button.textContent,
      name: name.value,
      label: name.getAttribute('aria-label'),
      current: button.getAttribute('aria-current') === 'true',
    };
  }));
}

// The evenings as the page lists them, newest first: heading, total, and
// each hoard's number and type, and its name where it has one.
export function evenings(page) {
  return page.$$eval('#LogList > li.evening', (list) => list.map((li) => ({
    heading: li.querySelector('h3').textContent,
    total: li.querySelector('.total').textContent,
    hoards: Array.from(li.querySelectorAll('li.hoard'), (row) =>
      row.querySelector('.entry').textContent.replace(/,.*/, '') +
      (row.querySelector('input').value ? ` ${row.querySelector('input').value}` : '')),
  })));
}

export async function roll(page, letters) {
  for (const letter of letters) await press(page, letter);
}

export const entryButton = (page, number) =>
  page.locator('#LogList button.entry', { hasText: new RegExp(`^Hoard ${number}: `) });

export const rowCount = (page, count) => page.waitForFunction(
  (n) => document.querySelectorAll('#LogList li.hoard').length === n, count);

// Evening totals of gildmere-roll --json AHQ from seed 0: A is worth 5625
// gold, H 11000 and Q 6000.
export const A_H = 'Evening total: 16625 gold in 2 hoards';
export const Q_AFTER_AH = 'Evening total: 6000 gold in 1 hoard';

// The keys the log is stored under: the page's own, and the one of the
// format before evenings, which the page reads and leaves as it is.
export const V2 = 'gildmere-log / v2';
export const OLD = 'gildmere-log /';

// Where the next press starts after `entry`: the seed of the press after it.
export const nextAfter = (entry) => hoards(`${entry.type}A`, entry.seed)[1].seed;

// A log in the page's own format: its header, then `lines` (an object as
// JSON, a string as it is).
export const logText = (...lines) => [{ gildmere_log: 2 }, ...lines].map((line) =>
  (typeof line === 'string' ? line : JSON.stringify(line))).join('\n');

// A log of one evening of no known day holding `lines` (an entry is its
// hoard's, a string is as it is) and, after the newest entry, where the
// next press starts.
export function logOf(lines) {
  const entries = lines.filter((line) => typeof line !== 'string');
  let id = 0;
  return logText({ evening: 'e1', date: '', title: '' },
    ...lines.map((line) => (typeof line === 'string' ? line
      : { hoard: `h${++id}`, seed: line.seed, type: line.type, name: line.name, evening: 'e1' })),
    ...(entries.length ? [{ next: nextAfter(entries.at(-1)) }] : []));
}

// The hoards of a log as the page stored them before evenings, one a line;
// as `stored` gives the hoards of the browser's log.
export const storeOf = (entries) => entries.map(({ seed, type, name }) => JSON.stringify({ seed, type, name }))
  .join('\n');

// A log of the format before evenings, of the hoards of a run of presses.
export const oldLog = (letters, names = []) => storeOf(hoards(letters).map((hoard, i) =>
  ({ seed: hoard.seed, type: hoard.type, name: names[i] ?? '' })));

// The log's text as the browser stores it, of the folder the tab is in.
export function storedText(page) {
  return page.evaluate(() => window.localStorage.getItem(
    `gildmere-log ${window.location.pathname.replace(/\/index\.html$/, '/')} v2`));
}

// The stored log's lines as objects; a line that is no JSON as its text.
export async function storedLines(page) {
  return ((await storedText(page)) ?? '').split('\n').filter(Boolean).map((line) => {
    try {
      return JSON.parse(line);
    } catch {
      return line;
    }
  });
}

// The stored hoards as storeOf writes them: the log's other lines left out.
export async function stored(page) {
  return (await storedText(page)) === null ? null
    : storeOf((await storedLines(page)).filter((line) => kind(line) === 'hoard'));
}

// A stored line's kind: its first key.
export const kind = (line) => (line && typeof line === 'object' ? Object.keys(line)[0] : null);

// The stored hoards as "type name", oldest first.
export const storedHoards = async (page) => (await storedLines(page)).filter((line) => kind(line) === 'hoard')
  .map(({ type, name }) => `${type} ${name}`);

// The day the tests that show dates run on, at a time of evening: dates
// never depend on when the tests run.
export const DAY = new Date(2026, 2, 8, 20, 30);
export const DAY_ISO = '2026-03-08';

// A tab of a new browser on `url` (the site unless given): its store holds
// `items` (key: text) when the page first reads it, written by the first
// document before the page's script runs, so no storage event follows; its
// clock stands still on DAY. `options` are the context's.
export async function openStored(items = {}, { url = site.url, ...options } = {}) {
  const context = await browser.newContext({ viewport: { width: 800, height: 900 }, ...options });
  await context.clock.setFixedTime(DAY);
  await context.addInitScript((entries) => {
    if (window.localStorage.getItem('gildmere-test-stored')) return;
    window.localStorage.setItem('gildmere-test-stored', '1');
    for (const [key, value] of entries) window.localStorage.setItem(key, value);
  }, Object.entries(items));
  return openIn(context, url);
}

// DAY as the page shows it, in the browser's own words.
export const longDay = (page, iso = DAY_ISO) => page.evaluate((day) => {
  const [y, m, d] = day.split('-').map(Number);
  return new Date(y, m - 1, d).toLocaleDateString(undefined, { dateStyle: 'long' });
}, iso);

// A second tab of the same browser as `page`, once it is ready.
export function otherTab(page, url = site.url) {
  return openIn(page.context(), url);
}

// The rows of the list, each marked, so that a later look can tell a row
// kept from one drawn again.
export function markRows(page) {
  return page.$$eval('#LogList li.hoard', (rows) => rows.forEach((row, i) => { row.kept = i; }));
}
export const keptRows = (page) => page.$$eval('#LogList li.hoard', (rows) => rows.map((row) => row.kept));

// The page's address with the fragment that rolls a hoard again.
export const replayLink = (at, hoard) => `${at}#seed=${hoard.seed}&presses=${hoard.type}`;

// Follows a link in the tab, as pasting it into the address bar does.
export async function follow(page, hoard) {
  const fragment = `#seed=${hoard.seed}&presses=${hoard.type}`;
  await page.evaluate((hash) => { window.location.hash = hash; }, fragment);
  await page.waitForFunction((href) => document.getElementById('HoardLink').getAttribute('href') === href, fragment);
}

// An element's text, or null where it is hidden.
export const shownText = (page, id) => page.evaluate((which) => {
  const element = document.getElementById(which);
  return element.closest('[hidden]') ? null : element.textContent;
}, id);

export const focused = (page) =>
  page.evaluate(() => document.activeElement.id || document.activeElement.getAttribute('aria-label'));
