// The stored log, in Debian's Chromium: what the browser keeps through a
// reload, other tabs, a closed browser and no network; two copies on one
// host; logs of every earlier format, and of a later one; damaged lines and
// lines the page does not know, kept as they are; writes of two tabs at once;
// and a browser that keeps nothing.
// Run: npm test (after cmake --workflow --preset web and a release build of
// gildmere-roll).
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { greatestSeed, hoards, oracle, press, readHoard, serve, siteDir, waitUntilReady } from './support.mjs';
import { browser, open, openIn, problems, site, useSites } from './harness.mjs';
import { A_H, evening, listing, listed, evenings, roll, rowCount, V2, OLD, nextAfter, logText, logOf, storeOf,
  oldLog, storedText, storedLines, stored, kind, storedHoards, DAY_ISO, openStored, longDay, otherTab, markRows,
  keptRows, follow, focused }
  from './log_support.mjs';

useSites({ width: 800, height: 900 });

const [a] = hoards('A');
const afterA = hoards('AH')[1].seed;
const hoardLine = (id, hoard, evening, name = '') => ({ hoard: id, seed: hoard.seed, type: hoard.type, name, evening });

describe('the stored log', { concurrency: false }, () => {
  test('the log keeps each press through a reload; a link adds none', async () => {
    const letters = 'AHQZC';
    const entries = evening(letters);
    const page = await open(site.url);
    assert.deepEqual(await listed(page), []);
    assert.equal(await page.isVisible('#LogEmpty'), true);
    assert.equal(await page.isVisible('#ClearLogButton'), false);
    await roll(page, letters);
    assert.deepEqual(await listed(page), listing(entries, 4));
    assert.equal(await stored(page), storeOf(entries));
    assert.equal(await page.isVisible('#LogEmpty'), false);
    await follow(page, entries[1]);
    assert.deepEqual(await listed(page), listing(entries, 1));
    await page.reload();
    await waitUntilReady(page);
    assert.deepEqual(await listed(page), listing(entries, 1));
    await page.context().close();
  });

  test('another tab lists the log and follows each press and name of this one', async () => {
    const entries = evening('AHQ');
    const page = await open(site.url);
    await roll(page, 'AH');
    const other = await otherTab(page);
    assert.deepEqual(await listed(other), listing(entries.slice(0, 2)));
    await press(page, 'Q');
    await rowCount(other, 3);
    assert.deepEqual(await listed(other), listing(entries));
    await other.fill('input[aria-label="Name of hoard 2"]', 'The troll bridge');
    entries[1].name = 'The troll bridge';
    await page.waitForFunction(() => document.querySelector('#LogList input[aria-label="Name of hoard 2"]').value !== '');
    assert.deepEqual(await listed(page), listing(entries, 2));
    assert.equal(await stored(page), storeOf(entries));
    await page.context().close();
  });

  test('a browser closed and opened again lists the log and goes on after its newest hoard', async () => {
    const entries = evening('AHQ');
    const page = await open(site.url);
    await roll(page, 'AH');
    const state = await page.context().storageState();
    await page.context().close();
    const again = await open(site.url, { storageState: state });
    assert.deepEqual(await listed(again), listing(entries.slice(0, 2)));
    await press(again, 'Q');
    assert.deepEqual(await listed(again), listing(entries, 2));
    await again.context().close();
  });

  test('with no network the log lists, rolls on and keeps what it rolls', async () => {
    const own = await serve(siteDir);
    const entries = evening('AHQ');
    const context = await browser.newContext({ viewport: { width: 800, height: 900 } });
    try {
      const page = await openIn(context, own.url);
      await roll(page, 'AH');
      await page.evaluate(() => navigator.serviceWorker.ready);
      await own.close();
      await context.setOffline(true);
      await page.reload();
      await waitUntilReady(page);
      // The address still holds the link of the hoard on screen.
      assert.deepEqual(await listed(page), listing(entries.slice(0, 2), 1));
      await press(page, 'Q');
      assert.deepEqual(await listed(page), listing(entries, 2));
      await page.reload();
      await waitUntilReady(page);
      assert.deepEqual(await listed(page), listing(entries, 2));
      assert.equal(await stored(page), storeOf(entries));
    } finally {
      await context.close();
      await own.close();
    }
  });

  test('two copies under two paths of one host keep a log each', async () => {
    const work = mkdtempSync(join(tmpdir(), 'gildmere-logs-'));
    for (const path of ['a', 'b']) cpSync(siteDir, join(work, path), { recursive: true });
    const server = await serve(work);
    const context = await browser.newContext();
    try {
      const tabs = {};
      for (const path of ['a', 'b']) {
        tabs[path] = await openIn(context, `${server.url}${path}/`);
      }
      await press(tabs.a, 'A');
      await press(tabs.b, 'H');
      await press(tabs.b, 'Q');
      const a = evening('A');
      const b = evening('HQ');
      for (const [path, entries] of [['a', a], ['b', b]]) {
        await tabs[path].reload();
        await waitUntilReady(tabs[path]);
        assert.deepEqual(await listed(tabs[path]), listing(entries, entries.length - 1), `/${path}/`);
        assert.equal(await stored(tabs[path]), storeOf(entries), `/${path}/`);
      }
      // "/a/index.html" is the page of "/a/", with its log.
      const index = await openIn(context, `${server.url}a/index.html`);
      assert.deepEqual(await listed(index), listing(a));
      await press(index, 'Q');
      a.push(evening('AQ')[1]); // a page just opened goes on with its log
      assert.equal(await stored(tabs.a), storeOf(a));
      await index.close();
      // Clearing one leaves the other.
      tabs.a.once('dialog', (dialog) => dialog.accept());
      await tabs.a.click('#ClearLogButton');
      await tabs.b.reload();
      await waitUntilReady(tabs.b);
      assert.deepEqual(await listed(tabs.b), listing(b, 1));
    } finally {
      await context.close();
      await server.close();
      rmSync(work, { recursive: true, force: true });
    }
  });

  test('a log kept under /index.html is taken over by the one log of the folder', async () => {
    const [first, second, third] = evening('AHQ');
    const page = await openStored({
      [OLD]: storeOf([first]),
      'gildmere-log /index.html': storeOf([{ ...second, name: 'Kept' }, third]),
    });
    const entries = [first, { ...second, name: 'Kept' }, third];
    assert.deepEqual(await listed(page), listing(entries));
    assert.equal(await page.textContent('#LogMessage'), '');
    assert.equal(await stored(page), storeOf(entries));
    // The earlier keys stay as they were, for a page of that version.
    assert.equal(await page.evaluate(() => window.localStorage.getItem('gildmere-log /index.html')),
      storeOf([{ ...second, name: 'Kept' }, third]));
    assert.equal(await page.evaluate((key) => window.localStorage.getItem(key), OLD), storeOf([first]));
    await page.goto(`${site.url}index.html`);
    await waitUntilReady(page);
    assert.deepEqual(await listed(page), listing(entries));
    // The merge never rewinds: the next press goes on after the newest of both.
    await press(page, 'Z');
    assert.deepEqual(await readHoard(page), oracle('AHQZ')[3]);
    await page.context().close();
  });

  test('another tab\'s change redraws only what changed: a name being typed keeps its box, text and caret', async () => {
    const page = await open(site.url);
    for (const letter of 'AHQ') await press(page, letter);
    const entries = evening('AHQ');
    const other = await otherTab(page);
    await markRows(other);
    const box = 'input[aria-label="Name of hoard 2"]';
    await other.click(box);
    await other.keyboard.type('Troll');
    await other.keyboard.press('ArrowLeft');
    await other.keyboard.press('ArrowLeft');
    await other.keyboard.press('ArrowLeft');

    // A press in the first tab adds a row above the rest.
    await press(page, 'Z');
    entries.push(evening('QZ', entries[2].seed)[1]);
    await other.waitForFunction(() => document.querySelectorAll('#LogList li.hoard').length === 4);
    const focus = () => other.evaluate(() => {
      const box = document.activeElement;
      return [box.getAttribute('aria-label'), box.value, box.selectionStart, box.selectionEnd];
    });
    assert.deepEqual(await focus(), ['Name of hoard 2', 'Troll', 2, 2]);
    assert.deepEqual(await keptRows(other), [undefined, 0, 1, 2]);
    await other.keyboard.type('x');
    entries[1].name = 'Trxoll';
    await page.waitForFunction(() => document.querySelector('input[aria-label="Name of hoard 2"]').value === 'Trxoll');
    assert.deepEqual(await listed(page), listing(entries, 3));
    assert.deepEqual(await listed(other), listing(entries));

    // A name typed in the first tab shows in the other, its rows kept.
    await markRows(other);
    await page.fill('input[aria-label="Name of hoard 4"]', 'Bridge');
    entries[3].name = 'Bridge';
    await other.waitForFunction(() => document.querySelector('input[aria-label="Name of hoard 4"]').value === 'Bridge');
    assert.deepEqual(await keptRows(other), [0, 1, 2, 3]);

    // A clear of the whole store from the other tab empties the list.
    await other.evaluate(() => window.localStorage.clear());
    await page.waitForFunction(() => document.querySelectorAll('#LogList li.hoard').length === 0);
    assert.equal(await page.isVisible('#LogEmpty'), true);
    assert.equal(await page.isVisible('#ClearLogButton'), false);
    await press(page, 'A');
    assert.deepEqual(await listed(page), listing([evening('ZA', entries[3].seed)[1]], 0));
    await page.context().close();
  });

  test('the damaged-log notice stays while other tabs change the log', async () => {
    const [a, b] = evening('AB');
    const notice = '1 stored line was damaged and stays stored as it was, unlisted; 2 hoards are listed.';
    const page = await openStored({ [V2]: logOf([a, '{', b]) });
    assert.equal(await page.textContent('#LogMessage'), notice);
    const other = await otherTab(page);
    await press(other, 'H');
    await other.fill('input[aria-label="Name of hoard 1"]', 'Cellar');
    await page.waitForFunction(() => document.querySelector('input[aria-label="Name of hoard 1"]').value === 'Cellar');
    assert.equal(await page.textContent('#LogMessage'), notice);
    assert.equal((await listed(page)).length, 3);
    await page.context().close();
  });

  test('a damaged stored log keeps every line, lists every sound hoard, says so in one line and the page rolls on', async () => {
    // Sound entries, as this page stores them.
    const sound = evening('ABCDEFGH', 99);
    sound[1].name = 'Crypt, "the old one"';
    sound[2].name = 'x'.repeat(100);
    // The greatest seed as gildmere-roll has it: the page's log takes it from
    // the engine, never from a copy of its own.
    const most = greatestSeed();
    const edges = evening('AZ', most);
    edges.unshift({ ...evening('A')[0] }); // seed 0
    let id = 0;
    const line = (entry) => JSON.stringify({ hoard: `s${++id}`, seed: entry.seed, type: entry.type, name: entry.name,
      evening: 'e1' });
    const [a, b, c, d, e, f, g, h] = sound.map(line);
    // A hoard line the page does not read, from its parts as text.
    const bad = (members) => `{"hoard":"b${++id}",${members},"evening":"e1"}`;
    // A sound hoard padded with a member the page keeps as it is, to `length` characters.
    const padded = (length) => {
      const text = line(sound[7]).replace(/}$/, ',"note":""}');
      return text.replace('"note":""', `"note":"${'.'.repeat(length - text.length)}"`);
    };
    // A name as long as the box takes, of one stored longer.
    const dragons = '\u{1F409}'.repeat(60);
    const huge = evening('A', 1)[0];
    huge.name = 'x'.repeat(2000000);
    const many = evening('KLMNOPQRSTUVWXYZ'.repeat(63).slice(0, 1003), 7);
    const damaged = (what, rest) => `${what} damaged and ${/ was$/.test(what) ? 'stays' : 'stay'} stored as ` +
      `${/ was$/.test(what) ? 'it was' : 'they were'}, unlisted; ${rest}.`;
    const cases = [
      ['bad JSON', [a, '{"hoard":"x","seed":1,"type":"A"', b, 'seed=1&type=A', "{'hoard':'y','seed':1}", c], [0, 1, 2],
        damaged('1 stored hoard and 2 stored lines were', 'the other 3 are listed')],
      ['not an object', ['[1,"A",""]', a, '"A"', '42', 'null', 'true', b], [0, 1],
        damaged('5 stored lines were', '2 hoards are listed')],
      [`seed not a whole number from 0 to ${most}`, [
        line(edges[0]), bad('"seed":1.5,"type":"A","name":""'), bad('"seed":"7","type":"A","name":""'),
        bad('"seed":-1,"type":"A","name":""'), bad(`"seed":${most + 1},"type":"A","name":""`),
        bad('"type":"A","name":""'), bad('"seed":null,"type":"A","name":""'), bad('"seed":1e400,"type":"A","name":""'),
        line(edges[1]), line(edges[2])], edges, damaged('7 stored hoards were', 'the other 3 are listed')],
      ['type not one capital letter', [a, bad('"seed":1,"type":"a","name":""'), bad('"seed":1,"type":"AB","name":""'),
        bad('"seed":1,"type":"","name":""'), bad('"seed":1,"type":1,"name":""'), bad('"seed":1,"type":"Ä","name":""'),
        bad('"seed":1,"name":""'), bad('"seed":1,"type":["A"],"name":""'), d], [0, 3],
      damaged('7 stored hoards were', 'the other 2 are listed')],
      ['name not a string', [c, bad('"seed":1,"type":"A","name":5'), bad('"seed":1,"type":"A","name":null'),
        bad('"seed":1,"type":"A","name":{}'), bad('"seed":1,"type":"A","name":["x"]'), b], [2, 1],
      damaged('4 stored hoards were', 'the other 2 are listed')],
      ['a hoard\'s id a second time', [a, a.replace('"seed"', '"x":0,"seed"'), b], [0, 1],
        damaged('1 stored hoard was', 'the other 2 are listed')],
      ['a hoard of the earlier format among these', [a, '{"seed":1,"type":"A","name":""}', b], [0, 1],
        damaged('1 stored hoard was', 'the other 2 are listed')],
      // Kept whole, shown as far as the name box goes: 50 of these are 100 UTF-16 units.
      ['a name longer than the name box takes', [a, line({ ...sound[3], name: dragons }), b],
        [0, { ...sound[3], name: '\u{1F409}'.repeat(50) }, 1], ''],
      ['lines of any length', [a, padded(1001), padded(5000), b], [0, 7, 7, 1], ''],
      ['a huge entry', [e, line(huge), f], [4, { ...huge, name: 'x'.repeat(100) }, 5], ''],
      ['nothing sound', ['{"hoard":"z","seed":1,"type":"A","name":'], [], damaged('1 stored hoard was', 'there is no other')],
      ['blank lines and CR LF line ends, which are sound', ['', `${a}\r`, '  ', `${g}\r`, h, ''], [0, 6, 7], ''],
      ['more than 1000 hoards, every one listed, and a damaged line among them',
        [...many.slice(0, 500).map(line), '{', ...many.slice(500).map(line)], many,
        damaged('1 stored line was', '1003 hoards are listed')],
    ];
    for (const [what, lines, keptOnes, message] of cases) {
      const kept = keptOnes.map((one) => (typeof one === 'number' ? sound[one] : one));
      // Rolled last: the hoard after the newest kept, or a fresh page's first.
      const newest = kept.at(-1);
      const pressed = newest ? evening(`${newest.type}A`, newest.seed)[1] : evening('A')[0];
      const text = [JSON.stringify({ gildmere_log: 2 }), JSON.stringify({ evening: 'e1', date: '', title: '' }), ...lines,
        ...(newest ? [JSON.stringify({ next: nextAfter(newest) })] : [])].join('\n');
      const page = await openStored({ [V2]: text });
      assert.deepEqual(await listed(page), listing(kept), what);
      assert.equal(await page.textContent('#LogMessage'), message, what);
      await press(page, 'A');
      assert.deepEqual(await readHoard(page), oracle(pressed.type, pressed.seed)[0], what);
      const after = [...kept, pressed];
      assert.deepEqual(await listed(page), listing(after, after.length - 1), what);
      // Every line stored is still there, in its order, the damaged ones too
      // (where the next press starts moved on).
      const now = (await storedText(page)).split('\n');
      let at = 0;
      for (const one of text.split('\n').filter((one) => !one.startsWith('{"next":'))) {
        while (at < now.length && now[at] !== one) at++;
        assert.ok(at < now.length, `${what}: the line ${one.slice(0, 80)} went`);
        at++;
      }
      const before = new Set(text.split('\n'));
      assert.equal(now.filter((one) => !before.has(one) && !one.startsWith('{"next":')).length, 1, what);
      await page.context().close();
      assert.deepEqual(problems, [], what);
    }
  });

  test('a line the page does not know stays in its place through a roll and a rename', async () => {
    const unknown = '{"note":"for a later page","about":"e1"}';
    const text = logText({ evening: 'e1', date: '', title: '' }, hoardLine('h1', a, 'e1'), unknown, { next: afterA });
    const page = await openStored({ [V2]: text });
    assert.equal(await page.textContent('#LogMessage'), '');
    await press(page, 'H');
    assert.deepEqual(await readHoard(page), oracle('AH')[1]);
    await page.fill('[aria-label="Name of hoard 1"]', 'Cellar');
    const lines = (await storedText(page)).split('\n');
    // The new hoard goes after its evening's last hoard; the line stays after A's.
    assert.equal(lines[4], unknown, lines.join('\n'));
    assert.deepEqual(lines.map((line) => JSON.parse(line)).filter((line) => kind(line) === 'hoard')
      .map(({ type, name }) => `${type} ${name}`), ['A Cellar', 'H ']);
    await page.reload();
    await waitUntilReady(page);
    assert.deepEqual((await evenings(page))[0].hoards, ['Hoard 2: type H', 'Hoard 1: type A Cellar']);
    await page.context().close();
  });

  test('a log of a newer version is shown, changes nothing and is never written', async () => {
    const text = ['{"gildmere_log":3}', JSON.stringify({ evening: 'e1', date: '2026-03-08', title: 'Crypt', mood: 'grim' }),
      JSON.stringify(hoardLine('h1', a, 'e1', 'Cellar')), '{"shelf":"a line kind of that version"}',
      JSON.stringify({ next: afterA })].join('\n');
    const page = await openStored({ [V2]: text });
    assert.deepEqual(await evenings(page), [{ heading: `Crypt, ${await longDay(page)}`,
      total: 'Evening total: 5625 gold in 1 hoard', hoards: ['Hoard 1: type A Cellar'] }]);
    assert.equal(await page.textContent('#LogMessage'), 'This log was written by a newer version of Gildmere: ' +
      'reload the page for that version; until then the log is shown and not changed.');
    assert.equal(await page.isVisible('[aria-label="Remove hoard 1"]'), false);
    assert.equal(await page.isVisible('#ClearLogButton'), false);
    assert.equal(await page.isDisabled('#NewEveningButton'), true);
    // Typing in its boxes and rolling change nothing in it.
    await page.click('[aria-label="Name of hoard 1"]');
    await page.keyboard.type('x');
    await page.click('[aria-label="Title of evening 1"]');
    await page.keyboard.type('y');
    await press(page, 'H');
    assert.equal((await readHoard(page)).selected, 'H');
    assert.deepEqual((await evenings(page))[0].hoards, ['Hoard 1: type A Cellar']);
    assert.equal(await storedText(page), text);
    await page.reload();
    await waitUntilReady(page);
    assert.equal(await storedText(page), text);
    await page.context().close();
  });

  test('a damaged evening line is kept in its place and named, and its hoards listed', async () => {
    const damaged = '{"evening":"e1","date":"soon","title":"Crypt"}';
    const text = logText(damaged, hoardLine('h1', a, 'e1'), { next: afterA });
    const notice = '1 stored evening was damaged and stays stored as it was, unlisted; 1 hoard is listed.';
    const page = await openStored({ [V2]: text });
    assert.equal(await page.textContent('#LogMessage'), notice);
    assert.deepEqual(await evenings(page), [{ heading: 'Evening 1, date not known',
      total: 'Evening total: 5625 gold in 1 hoard', hoards: ['Hoard 1: type A'] }]);
    await press(page, 'H');
    assert.deepEqual(await readHoard(page), oracle('AH')[1]);
    await page.fill('[aria-label="Name of hoard 2"]', 'Gate');
    const lines = (await storedText(page)).split('\n');
    assert.equal(lines[1], damaged);
    assert.equal(lines.filter((line) => line === damaged).length, 1);
    assert.equal(await page.textContent('#LogMessage'), notice);
    await page.reload();
    await waitUntilReady(page);
    assert.deepEqual((await evenings(page))[0].hoards, ['Hoard 2: type H Gate', 'Hoard 1: type A']);
    await page.context().close();
  });

  test('a name typed in one tab just before a roll in another that has not heard of it: both stay', async () => {
    const first = await open(site.url);
    await press(first, 'A');
    // The second tab hears nothing the first stores.
    await first.context().addInitScript(() => {
      window.addEventListener('storage', (event) => event.stopImmediatePropagation(), true);
    });
    const second = await otherTab(first);
    await first.fill('[aria-label="Name of hoard 1"]', 'Cellar');
    await press(first, 'Q');
    await second.evaluate(() => new Promise((done) => { setTimeout(done, 200); }));
    assert.deepEqual((await evenings(second))[0].hoards, ['Hoard 1: type A'], 'the second tab heard');
    await press(second, 'H');
    // It starts where the stored log says, after the first tab's Q.
    assert.deepEqual(await readHoard(second), oracle('AQH')[2]);
    const expected = ['Hoard 3: type H', 'Hoard 2: type Q', 'Hoard 1: type A Cellar'];
    assert.deepEqual((await evenings(second))[0].hoards, expected);
    await rowCount(first, 3);
    assert.deepEqual((await evenings(first))[0].hoards, expected);
    assert.deepEqual(await storedHoards(second), ['A Cellar', 'Q ', 'H ']);
    await first.context().close();
  });

  test('a log stored before evenings is kept as one evening of no known date, and goes on', async () => {
    const page = await openStored({ [OLD]: oldLog('AH', ['Ogre cave']) });
    assert.deepEqual(await evenings(page), [{ heading: 'Evening 1, date not known', total: A_H,
      hoards: ['Hoard 2: type H', 'Hoard 1: type A Ogre cave'] }]);
    await press(page, 'Q');
    assert.deepEqual(await readHoard(page), oracle('AHQ')[2]);
    assert.equal((await evenings(page)).length, 1, 'a roll joins the evening');
    await page.click('#NewEveningButton');
    assert.equal(await focused(page), 'Title of evening 2');
    assert.deepEqual((await evenings(page))[0], { heading: `Evening 2, ${await longDay(page)}`,
      total: 'No hoards yet: the next roll is kept here.', hoards: [] });
    const lines = await storedLines(page);
    assert.deepEqual(lines.filter((line) => kind(line) === 'evening').map(({ date, title }) => ({ date, title })),
      [{ date: '', title: '' }, { date: DAY_ISO, title: '' }]);
    assert.deepEqual(lines.filter((line) => kind(line) === 'hoard').map(({ type, name }) => `${type} ${name}`),
      ['A Ogre cave', 'H ', 'Q ']);
    assert.deepEqual(lines.filter((line) => kind(line) === 'next'), [{ next: hoards('AHQA')[3].seed }]);
    // Moved ones are "v1-" ids; the page's own are short, random and never that.
    const ids = lines.filter((line) => kind(line) === 'hoard' || kind(line) === 'evening').map((line) => line[kind(line)]);
    assert.equal(new Set(ids).size, ids.length, ids.join(' '));
    assert.deepEqual(ids.map((id) => id.startsWith('v1-')), [true, true, true, false, false], ids.join(' '));
    // The earlier key stays as it was, for a page of that version.
    assert.equal(await page.evaluate((key) => window.localStorage.getItem(key), OLD), oldLog('AH', ['Ogre cave']));
    await page.context().close();
  });

  test('a hoard a page of the earlier version adds is taken in once, and once removed stays gone', async () => {
    const page = await openStored({ [OLD]: oldLog('A') });
    assert.deepEqual((await evenings(page))[0].hoards, ['Hoard 1: type A']);
    // A tab of the earlier version, still open, rolls H and stores its log as it did.
    const [, h, a2] = hoards('AHA');
    await page.evaluate(([key, text]) => window.localStorage.setItem(key, text),
      [OLD, `${oldLog('AH')}\n${JSON.stringify({ next: a2.seed })}`]);
    assert.equal(h.type, 'H');
    await page.reload();
    await waitUntilReady(page);
    assert.deepEqual((await evenings(page))[0].hoards, ['Hoard 2: type H', 'Hoard 1: type A']);
    // That tab went on from H: so does this one.
    await press(page, 'Q');
    assert.deepEqual(await readHoard(page), oracle('AHQ')[2]);
    await page.reload();
    await waitUntilReady(page);
    assert.deepEqual((await evenings(page))[0].hoards, ['Hoard 3: type Q', 'Hoard 2: type H', 'Hoard 1: type A']);
    await page.click('[aria-label="Remove hoard 2"]');
    await page.reload();
    await waitUntilReady(page);
    assert.deepEqual((await evenings(page))[0].hoards, ['Hoard 2: type Q', 'Hoard 1: type A']);
    assert.equal((await storedLines(page)).filter((line) => kind(line) === 'taken_v1').length, 1);
    await page.context().close();
  });

  test('a hoard removed never comes back on the next press', async () => {
    const cases = [
      ['the newest removed', null, 2, false],
      ['the newest removed, then a reload', null, 2, true],
      ['the newest of a log stored before evenings removed', oldLog('AH'), 2, true],
      ['every hoard removed, then a reload', null, [2, 1], true],
    ];
    for (const [what, kept, remove, reload] of cases) {
      const page = kept ? await openStored({ [OLD]: kept }) : await open(site.url);
      if (!kept) await roll(page, 'AH');
      for (const number of [remove].flat()) await page.click(`[aria-label="Remove hoard ${number}"]`);
      if (reload) {
        await page.reload();
        await waitUntilReady(page);
      }
      // H again: where the log went on from the older hoard, this would be
      // the removed one.
      await press(page, 'H');
      assert.deepEqual(await readHoard(page), oracle('AHH')[2], what);
      await page.context().close();
    }
  });

  test('a damaged start of the next press is named, and the next press rolls no hoard of the log', async () => {
    // A and H rolled, H removed: the next line, which said "after H", is damaged.
    const text = logText({ evening: 'e1', date: '', title: '' }, hoardLine('h1', a, 'e1'), '{"next":"after H"}');
    const page = await openStored({ [V2]: text });
    assert.equal(await page.textContent('#LogMessage'), '1 stored start of the next press was damaged and stays ' +
      'stored as it was, unlisted; 1 hoard is listed.');
    await press(page, 'H');
    const shown = await readHoard(page);
    for (const [i, hoard] of oracle('AHH').entries()) assert.notDeepEqual(shown, hoard, `press ${i + 1} of AHH`);
    assert.ok((await storedText(page)).split('\n').includes('{"next":"after H"}'));
    await page.context().close();
  });

  test('where the browser keeps nothing, one line says so, and the hoards are listed and exported until it closes', async () => {
    const entries = evening('AB');
    const notKept = (why) => `This browser did not keep the log (${why}): the hoards listed stay in this tab, ` +
      'and go in once it keeps a change; save the log to a file to keep them.';
    // Nothing is written after a read that failed: what it would write could not hold what it could not read.
    const notRead = 'This browser would not read the stored log (SecurityError): the log is not being kept, ' +
      'and nothing is written to it; the hoards rolled here stay in this tab, and go in once it can read it.';
    const cases = [
      {
        what: 'storage refused, as with cookies blocked',
        init: () => Object.defineProperty(window, 'localStorage', {
          get() { throw new DOMException('The operation is insecure.', 'SecurityError'); },
        }),
        atStart: notRead,
        after: notRead,
      },
      {
        what: 'storage full',
        // Other keys of this origin take all there is.
        fill: () => {
          for (let size = 1 << 22; size >= 1; size >>= 1) {
            for (let i = 0; ; ++i) {
              try {
                window.localStorage.setItem(`other ${size} ${i}`, 'x'.repeat(size));
              } catch {
                break;
              }
            }
          }
        },
        atStart: '',
        after: notKept('QuotaExceededError'),
      },
    ];
    for (const { what, init, fill, atStart, after } of cases) {
      const context = await browser.newContext({ permissions: ['clipboard-read', 'clipboard-write'] });
      if (init) await context.addInitScript(init);
      const page = await openIn(context, site.url);
      if (fill) await page.evaluate(fill);
      assert.equal(await page.textContent('#LogMessage'), atStart, what);
      await press(page, 'A');
      await press(page, 'B');
      assert.equal(await page.textContent('#LogMessage'), after, what);
      await page.fill('input[aria-label="Name of hoard 1"]', 'Kept a while');
      entries[0].name = 'Kept a while';
      assert.deepEqual(await listed(page), listing(entries, 1), what);
      // The log still exports, from the page's own list.
      await page.selectOption('#ExportWhat', 'log');
      await page.selectOption('#ExportFormat', { label: 'JSON Lines' });
      await page.click('#CopyExportButton');
      await page.waitForFunction(() => document.getElementById('ExportStatus').textContent !== '');
      const names = (await page.evaluate(() => navigator.clipboard.readText())).trim().split('\n')
        .map((line) => JSON.parse(line).name);
      assert.deepEqual(names, ['Kept a while', undefined], what);
      await context.close();
    }
  });
});
