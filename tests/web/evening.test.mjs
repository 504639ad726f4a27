// The log as evenings, in Debian's Chromium against gildmere-roll: a kept
// log goes on with fresh hoards after a reload, a look back or a removal;
// evenings keep their day, title and total; a hoard removed comes back with
// Undo until the next action; and the exports of a hoard, an evening or
// every evening, read back by cmark and a CSV parser.
// Run: node --test evening.test.mjs (after cmake --workflow --preset web and
// a release build of gildmere-roll).
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { parse as parseCsv } from 'csv-parse/sync';
import { hoards, oracle, press, readHoard, waitUntilReady } from './support.mjs';
import { browser, newTab, open, site, useSites } from './harness.mjs';

useSites({ width: 800, height: 900 });

// gildmere-roll --json AHQ from seed 0: A is worth 5625 gold, H 11000 and
// Q 6000; Q rolled first from 0 is worth 1450.
const A_H = 'Evening total: 16625 gold in 2 hoards';
const Q_AFTER_AH = 'Evening total: 6000 gold in 1 hoard';

async function roll(page, letters) {
  for (const letter of letters) await press(page, letter);
}

const entryButton = (page, number) =>
  page.locator('#LogList button.entry', { hasText: new RegExp(`^Hoard ${number}: `) });

// The evenings as the page lists them, newest first: heading, total, and
// each hoard's number and type.
function evenings(page) {
  return page.$$eval('#LogList > li.evening', (list) => list.map((li) => ({
    heading: li.querySelector('h3').textContent,
    total: li.querySelector('.total').textContent,
    hoards: Array.from(li.querySelectorAll('li.hoard'), (row) =>
      row.querySelector('.entry').textContent.replace(/,.*/, '') +
      (row.querySelector('input').value ? ` ${row.querySelector('input').value}` : '')),
  })));
}

// Today as the page keeps it, and as it shows it.
function today(page) {
  return page.evaluate(() => {
    const now = new Date();
    return {
      iso: [now.getFullYear(), now.getMonth() + 1, now.getDate()].map((n) => String(n).padStart(2, '0')).join('-'),
      long: now.toLocaleDateString(undefined, { dateStyle: 'long' }),
    };
  });
}

const V2 = 'gildmere-log / v2';
const OLD = 'gildmere-log /';

// The log as the browser stores it, its text and its lines as objects.
const storedText = (page) => page.evaluate((key) => window.localStorage.getItem(key), V2);
const storedLines = async (page) => ((await storedText(page)) ?? '').split('\n').filter(Boolean)
  .map((line) => JSON.parse(line));
// A stored line's kind: its first key.
const kind = (line) => Object.keys(line)[0];

// A tab of a new browser whose store holds `items` (key: text) when the
// page first reads it; `before(context)` runs first.
async function openStored(items, before) {
  const context = await browser.newContext({ viewport: { width: 800, height: 900 } });
  await before?.(context);
  await context.addInitScript((entries) => {
    if (window.localStorage.getItem('gildmere-test-stored')) return;
    window.localStorage.setItem('gildmere-test-stored', '1');
    for (const [key, value] of entries) window.localStorage.setItem(key, value);
  }, Object.entries(items));
  const page = await newTab(context);
  await page.goto(site.url);
  await waitUntilReady(page);
  return page;
}

// A log as the page stored it before evenings: one hoard a line.
const oldLog = (letters, names = []) => hoards(letters).map((hoard, i) =>
  JSON.stringify({ seed: hoard.seed, type: hoard.type, name: names[i] ?? '' })).join('\n');

// A log in the page's own format: `lines` after its header.
const logOf = (...lines) => [{ gildmere_log: 2 }, ...lines].map((line) =>
  (typeof line === 'string' ? line : JSON.stringify(line))).join('\n');

const rowCount = (page, count) => page.waitForFunction((n) => document.querySelectorAll('#LogList li.hoard').length === n,
  count);

const focused = (page) => page.evaluate(() => document.activeElement.id || document.activeElement.getAttribute('aria-label'));

// The export chosen, as Download writes it.
async function exported(page, what, format) {
  await page.selectOption('#ExportWhat', what);
  await page.selectOption('#ExportFormat', { label: format });
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#DownloadExportButton')]);
  return { file: download.suggestedFilename(), text: readFileSync(await download.path(), 'utf8') };
}

// The headings and bold lines of a Markdown text as cmark reads them, and
// whether any of it read as markup other than those.
function markdownOutline(markdown) {
  const xml = execFileSync('cmark', ['-t', 'xml'], { input: markdown, encoding: 'utf8' });
  const entity = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };
  const text = (inner) => Array.from(inner.matchAll(/<text[^>]*>([^<]*)<\/text>/g), (m) => m[1]).join('')
    .replace(/&(#x[0-9a-f]+|#\d+|\w+);/gi, (whole, name) => (name[0] === '#'
      ? String.fromCodePoint(Number(name[1] === 'x' ? `0${name.slice(1)}` : name.slice(1))) : entity[name]));
  const outline = Array.from(xml.matchAll(/<heading level="(\d)">([\s\S]*?)<\/heading>|<strong>([\s\S]*?)<\/strong>/g),
    (m) => (m[1] ? `h${m[1]} ${text(m[2])}` : `** ${text(m[3])}`));
  return { outline, markup: /<(html_inline|html_block|emph|image)\b/.test(xml) };
}

describe('evenings in the log', { concurrency: false }, () => {
  test('a kept log goes on where its newest hoard left off', async () => {
    const cases = [
      ['a reload', async (page) => { await page.reload(); }],
      ['the browser closed and opened again', async (page) => {
        const state = await page.context().storageState();
        const again = await newTab(await browser.newContext({ viewport: { width: 800, height: 900 }, storageState: state }));
        await page.context().close();
        await again.goto(site.url);
        return again;
      }],
      ['Close, then "start Gildmere again"', async (page) => {
        await page.click('#CloseButton');
        await page.click('#ClosedNotice a');
      }],
    ];
    for (const [what, leave] of cases) {
      let page = await open(site.url);
      await roll(page, 'AH');
      page = (await leave(page)) ?? page;
      await waitUntilReady(page);
      await press(page, 'Q');
      assert.deepEqual(await readHoard(page), oracle('AHQ')[2], what);
      assert.deepEqual((await evenings(page))[0].hoards, ['Hoard 3: type Q', 'Hoard 2: type H', 'Hoard 1: type A'], what);
      await page.context().close();
    }
  });

  test('a look back shows that hoard, and the next press goes on with the evening', async () => {
    const [, h] = hoards('AH');
    const cases = [
      ['an entry chosen', (page) => entryButton(page, 1).click(), oracle('A')[0]],
      ['a link to a hoard of the log', (page) => page.evaluate(() => { window.location.hash = 'seed=0&presses=A'; }),
        oracle('A')[0]],
      ['a link to another hoard', (page) => page.evaluate(() => { window.location.hash = 'seed=99&presses=QZ'; }),
        oracle('QZ', 99)[1]],
      ['the newest entry chosen', (page) => entryButton(page, 2).click(), oracle('H', h.seed)[0]],
    ];
    for (const [what, lookBack, shown] of cases) {
      const page = await open(site.url);
      await roll(page, 'AH');
      await lookBack(page);
      await page.waitForFunction((type) => document.querySelector(`#TreasureTypeRadioGroup input[value="${type}"]`).checked,
        shown.selected);
      assert.deepEqual(await readHoard(page), shown, what);
      await press(page, 'Q');
      assert.deepEqual(await readHoard(page), oracle('AHQ')[2], what);
      await page.context().close();
    }
  });

  test('tabs share the evening: each goes on after the other\'s newest hoard and sees its evenings', async () => {
    const first = await open(site.url);
    const second = await newTab(first.context());
    await second.goto(site.url);
    await waitUntilReady(second);
    await press(first, 'A');
    await second.waitForFunction(() => document.querySelectorAll('#LogList li.hoard').length === 1);
    await press(second, 'H');
    assert.deepEqual(await readHoard(second), oracle('AH')[1]);
    await first.waitForFunction(() => document.querySelectorAll('#LogList li.hoard').length === 2);
    await first.click('#NewEveningButton');
    await first.keyboard.type('Crypt');
    await second.waitForFunction(() => document.querySelector('#LogList h3').textContent.startsWith('Crypt, '));
    await press(second, 'Q');
    await first.waitForFunction(() => document.querySelectorAll('#LogList li.hoard').length === 3);
    assert.deepEqual((await evenings(first)).map((evening) => evening.hoards),
      [['Hoard 3: type Q'], ['Hoard 2: type H', 'Hoard 1: type A']]);
    await press(first, 'C');
    assert.deepEqual(await readHoard(first), oracle('AHQC')[3]);
    await first.context().close();
  });

  test('a hoard removed never comes back on the next press', async () => {
    const cases = [
      ['the newest removed', null, 2, false],
      ['the newest removed, then a reload', null, 2, true],
      ['the newest of a log stored before evenings removed', oldLog('AH'), 2, true],
      ['every hoard removed, then a reload', null, [2, 1], true],
    ];
    for (const [what, stored, remove, reload] of cases) {
      const page = stored ? await openStored({ [OLD]: stored }) : await open(site.url);
      if (!stored) await roll(page, 'AH');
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

  test('a log stored before evenings is kept as one evening of no known date, and goes on', async () => {
    const page = await openStored({ [OLD]: oldLog('AH', ['Ogre cave']) });
    assert.deepEqual(await evenings(page), [{ heading: 'Evening 1, date not known', total: A_H,
      hoards: ['Hoard 2: type H', 'Hoard 1: type A Ogre cave'] }]);
    await press(page, 'Q');
    assert.deepEqual(await readHoard(page), oracle('AHQ')[2]);
    assert.equal((await evenings(page)).length, 1, 'a roll joins the evening');
    await page.click('#NewEveningButton');
    assert.equal(await focused(page), 'Title of evening 2');
    const day = await today(page);
    assert.deepEqual((await evenings(page))[0], { heading: `Evening 2, ${day.long}`,
      total: 'No hoards yet: the next roll is kept here.', hoards: [] });
    const lines = await storedLines(page);
    assert.deepEqual(lines.filter((line) => kind(line) === 'evening').map(({ date, title }) => ({ date, title })),
      [{ date: '', title: '' }, { date: day.iso, title: '' }]);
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

  test('each evening shows its total, titled or dated, and the export takes a hoard, an evening or every one', async () => {
    const page = await open(site.url);
    await roll(page, 'A');
    const day = await today(page);
    // The first roll of an empty log began evening 1 by itself.
    assert.deepEqual(await evenings(page), [{ heading: `Evening 1, ${day.long}`,
      total: 'Evening total: 5625 gold in 1 hoard', hoards: ['Hoard 1: type A'] }]);
    await roll(page, 'H');
    // A tab and a line break are spaces; other control characters go.
    await page.fill('[aria-label="Title of evening 1"]', 'Dragon\u0007s\tlair');
    await page.click('#NewEveningButton');
    await roll(page, 'Q');
    assert.deepEqual(await evenings(page), [
      { heading: `Evening 2, ${day.long}`, total: Q_AFTER_AH, hoards: ['Hoard 3: type Q'] },
      { heading: `Dragons lair, ${day.long}`, total: A_H, hoards: ['Hoard 2: type H', 'Hoard 1: type A'] },
    ]);
    await page.reload();
    await waitUntilReady(page);
    assert.equal((await evenings(page))[1].heading, `Dragons lair, ${day.long}`, 'after a reload');

    const hoard = (n, type) => `h2 Hoard ${n}: type ${type}`;
    const cases = [
      ['hoard', 'gildmere-hoard-3-Q', [hoard(3, 'Q')], ['3']],
      ['evening', `gildmere-evening-${day.iso}`,
        [`h1 Evening 2, ${day.iso}`, hoard(3, 'Q'), `** ${Q_AFTER_AH}`], ['3']],
      ['log', 'gildmere-hoards', [`h1 Dragons lair, ${day.iso}`, hoard(1, 'A'), hoard(2, 'H'), `** ${A_H}`,
        `h1 Evening 2, ${day.iso}`, hoard(3, 'Q'), `** ${Q_AFTER_AH}`], ['1', '2', '3']],
    ];
    for (const [what, file, outline, numbers] of cases) {
      const markdown = await exported(page, what, 'Markdown');
      assert.equal(markdown.file, `${file}.md`, what);
      // The hoards' own parts and worth lines left out.
      assert.deepEqual(markdownOutline(markdown.text).outline.filter((line) => /^(h1|h2|\*\* Evening) /.test(line)),
        outline, what);
      const csv = await exported(page, what, 'CSV');
      const rows = parseCsv(csv.text, { columns: true, record_delimiter: '\r\n' });
      assert.deepEqual([...new Set(rows.map((row) => row.hoard))], numbers, `${what}: CSV`);
      const json = await exported(page, what, 'JSON Lines');
      assert.deepEqual(json.text.trim().split('\n').map((line) => String(JSON.parse(line).hoard)), numbers,
        `${what}: JSON Lines`);
    }
    // A new evening with no hoard yet has nothing to export.
    await page.click('#NewEveningButton');
    await page.selectOption('#ExportWhat', 'evening');
    await page.click('#CopyExportButton');
    assert.equal(await page.textContent('#ExportStatus'), 'This evening has no hoard yet: roll one first.');
    await page.context().close();
  });

  test('a hostile evening title stays plain text in the Markdown', async () => {
    const page = await open(site.url);
    await press(page, 'A');
    const title = '=HYPERLINK("x") <script>alert(1)</script> *em* [a](javascript:x) # \\ `c` &amp;';
    // A NUL typed or pasted goes, as every control character does.
    await page.fill('[aria-label="Title of evening 1"]', `${title}\u0000`);
    const { iso } = await today(page);
    const { text } = await exported(page, 'log', 'Markdown');
    const read = markdownOutline(text);
    assert.equal(read.outline[0], `h1 ${title}, ${iso}`);
    assert.equal(read.markup, false, text);
    await page.context().close();
  });

  test('Remove takes one hoard out at once, and Undo puts it back in its place with its name', async () => {
    const page = await open(site.url);
    await roll(page, 'AH');
    await page.click('#NewEveningButton');
    await roll(page, 'Q');
    await page.fill('[aria-label="Name of hoard 2"]', 'Troll bridge');
    const before = await evenings(page);
    const lines = await storedLines(page);

    // The hoard in the middle: the next older takes its place, and the focus.
    await page.click('[aria-label="Remove hoard 2"]');
    assert.deepEqual((await evenings(page)).flatMap((evening) => evening.hoards), ['Hoard 2: type Q', 'Hoard 1: type A']);
    assert.equal((await evenings(page))[1].total, 'Evening total: 5625 gold in 1 hoard');
    assert.equal(await page.textContent('#LogStatus'), 'Removed hoard 2, Troll bridge (type H).');
    assert.equal(await focused(page), 'Remove hoard 1');
    await page.click('#UndoButton');
    assert.deepEqual(await evenings(page), before);
    assert.deepEqual(await storedLines(page), lines);
    assert.equal(await focused(page), null);
    assert.match(await page.evaluate(() => document.activeElement.textContent), /^Hoard 2: type H/);
    assert.equal(await page.isVisible('#UndoButton'), false);
    assert.equal(await page.textContent('#LogStatus'), '');

    // The only hoard of evening 2: the evening goes with it and comes back.
    await page.click('[aria-label="Remove hoard 3"]');
    assert.equal((await evenings(page)).length, 2, 'the newest evening stays, for the next roll');
    await page.click('[aria-label="Remove hoard 1"]');
    assert.equal(await focused(page), 'Remove hoard 1');
    await page.click('[aria-label="Remove hoard 1"]');
    assert.equal(await focused(page), 'UndoButton', 'none left: the focus goes to Undo');
    await page.keyboard.press('Enter');
    assert.deepEqual((await evenings(page)).flatMap((evening) => evening.hoards), ['Hoard 1: type H Troll bridge']);
    await page.context().close();
  });

  test('Undo lasts until the next action', async () => {
    const cases = [
      ['a roll', (page) => press(page, 'C')],
      ['a new evening', (page) => page.click('#NewEveningButton')],
      ['an export', (page) => exported(page, 'log', 'CSV')],
      ['a hoard shown again', (page) => entryButton(page, 1).click()],
      ['a link', (page) => page.evaluate(() => { window.location.hash = 'seed=5&presses=B'; })],
      ['another removal', (page) => page.click('[aria-label="Remove hoard 1"]'), 'Removed hoard 1 (type H).'],
    ];
    for (const [what, action, status = ''] of cases) {
      const page = await open(site.url);
      await roll(page, 'AH');
      await page.click('[aria-label="Remove hoard 1"]');
      assert.equal(await page.isVisible('#UndoButton'), true, what);
      await action(page);
      await page.waitForFunction((text) => document.getElementById('LogStatus').textContent === text, status);
      assert.equal(await page.textContent('#LogStatus'), status, what);
      assert.equal(await page.isVisible('#UndoButton'), status !== '', what);
      await page.context().close();
    }
  });
});

describe('the stored log', { concurrency: false }, () => {
  const [a] = hoards('A');
  const afterA = hoards('AH')[1].seed;
  const hoardLine = (id, hoard, evening, name = '') => ({ hoard: id, seed: hoard.seed, type: hoard.type, name, evening });
  const longDay = (page, iso) => page.evaluate((day) => {
    const [y, m, d] = day.split('-').map(Number);
    return new Date(y, m - 1, d).toLocaleDateString(undefined, { dateStyle: 'long' });
  }, iso);

  test('a line the page does not know stays in its place through a roll and a rename', async () => {
    const unknown = '{"note":"for a later page","about":"e1"}';
    const text = logOf({ evening: 'e1', date: '', title: '' }, hoardLine('h1', a, 'e1'), unknown, { next: afterA });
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
    assert.deepEqual(await evenings(page), [{ heading: `Crypt, ${await longDay(page, '2026-03-08')}`,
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
    const text = logOf(damaged, hoardLine('h1', a, 'e1'), { next: afterA });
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

  test('an evening with a title and no hoard stays through a reload; one with neither goes', async () => {
    const context = await browser.newContext({ viewport: { width: 800, height: 900 } });
    const page = await newTab(context);
    await page.clock.setFixedTime(new Date(2026, 2, 8, 20, 30));
    await page.goto(site.url);
    await waitUntilReady(page);
    await press(page, 'A');
    await page.click('#NewEveningButton');
    await page.keyboard.type('Crypt');
    await page.click('#NewEveningButton');
    await page.click('#NewEveningButton');
    const day = await today(page);
    assert.equal(day.iso, '2026-03-08');
    const expected = [
      { heading: `Evening 3, ${day.long}`, total: 'No hoards yet: the next roll is kept here.', hoards: [] },
      { heading: `Crypt, ${day.long}`, total: 'No hoards yet: the next roll is kept here.', hoards: [] },
      { heading: `Evening 1, ${day.long}`, total: 'Evening total: 5625 gold in 1 hoard', hoards: ['Hoard 1: type A'] },
    ];
    assert.deepEqual(await evenings(page), expected);
    await page.reload();
    await waitUntilReady(page);
    assert.deepEqual(await evenings(page), expected, 'after a reload');
    assert.deepEqual((await storedLines(page)).filter((line) => kind(line) === 'evening')
      .map(({ date, title }) => `${date} ${title}`), ['2026-03-08 ', '2026-03-08 Crypt', '2026-03-08 ']);
    await context.close();
  });

  test('a name typed in one tab just before a roll in another that has not heard of it: both stay', async () => {
    const first = await open(site.url);
    await press(first, 'A');
    // The second tab hears nothing the first stores.
    await first.context().addInitScript(() => {
      window.addEventListener('storage', (event) => event.stopImmediatePropagation(), true);
    });
    const second = await newTab(first.context());
    await second.goto(site.url);
    await waitUntilReady(second);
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
    assert.deepEqual((await storedLines(second)).filter((line) => kind(line) === 'hoard')
      .map(({ type, name }) => `${type} ${name}`), ['A Cellar', 'Q ', 'H ']);
    await first.context().close();
  });

  test('Undo after another tab cleared the log puts nothing back', async () => {
    const first = await open(site.url);
    await roll(first, 'AH');
    const other = await newTab(first.context());
    await other.goto(site.url);
    await waitUntilReady(other);
    await first.click('[aria-label="Remove hoard 1"]');
    assert.equal(await first.isVisible('#UndoButton'), true);
    other.once('dialog', (dialog) => dialog.accept());
    await other.click('#ClearLogButton');
    await rowCount(first, 0);
    await first.waitForFunction(() => document.getElementById('UndoButton').hidden);
    assert.equal(await first.textContent('#LogStatus'), '');
    assert.deepEqual((await storedLines(first)).filter((line) => kind(line) === 'hoard'), []);
    await first.reload();
    await waitUntilReady(first);
    assert.deepEqual(await evenings(first), []);
    await first.context().close();
  });

  test('Undo puts a hoard back among its own evening\'s hoards, whatever another tab added and named', async () => {
    const first = await open(site.url);
    await roll(first, 'AH');
    await first.click('#NewEveningButton');
    await press(first, 'Q');
    const other = await newTab(first.context());
    await other.goto(site.url);
    await waitUntilReady(other);
    await press(other, 'C');
    await other.fill('[aria-label="Name of hoard 1"]', 'Gate');
    await first.waitForFunction(() => document.querySelector('[aria-label="Name of hoard 1"]')?.value === 'Gate' &&
      document.querySelectorAll('#LogList li.hoard').length === 4);
    const before = await evenings(first);
    assert.deepEqual(before.map((evening) => evening.hoards), [['Hoard 4: type C', 'Hoard 3: type Q'],
      ['Hoard 2: type H', 'Hoard 1: type A Gate']]);
    const lines = await storedText(first);
    await first.click('[aria-label="Remove hoard 2"]');
    assert.deepEqual((await evenings(first)).map((evening) => evening.hoards), [['Hoard 3: type C', 'Hoard 2: type Q'],
      ['Hoard 1: type A Gate']]);
    await first.click('#UndoButton');
    assert.deepEqual(await evenings(first), before);
    assert.equal(await storedText(first), lines);
    await other.waitForFunction(() => document.querySelectorAll('#LogList li.hoard').length === 4);
    assert.deepEqual(await evenings(other), before);
    await first.context().close();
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
});
