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

const storedLines = (page) => page.evaluate(() => (window.localStorage.getItem('gildmere-log /') ?? '')
  .split('\n').filter(Boolean).map((line) => JSON.parse(line)));

// A tab of a new browser whose store holds `text` as the log when the page
// first reads it.
async function openStored(text) {
  const context = await browser.newContext({ viewport: { width: 800, height: 900 } });
  await context.addInitScript((log) => {
    if (window.localStorage.getItem('gildmere-test-stored')) return;
    window.localStorage.setItem('gildmere-test-stored', '1');
    window.localStorage.setItem('gildmere-log /', log);
  }, text);
  const page = await newTab(context);
  await page.goto(site.url);
  await waitUntilReady(page);
  return page;
}

// A log as the page stored it before evenings: one hoard a line.
const oldLog = (letters, names = []) => hoards(letters).map((hoard, i) =>
  JSON.stringify({ seed: hoard.seed, type: hoard.type, name: names[i] ?? '' })).join('\n');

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
      const page = stored ? await openStored(stored) : await open(site.url);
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
    const page = await openStored(oldLog('AH', ['Ogre cave']));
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
    assert.deepEqual((await storedLines(page)).filter((line) => !('seed' in line)), [
      { evening: 0, date: '', title: '' }, { evening: 1, date: day.iso, title: '' },
      { next: hoards('AHQA')[3].seed }]);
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
      await page.waitForFunction((text) => document.getElementById('LogStatus').textContent === text, status,
        { timeout: 2000 }).catch(() => {});
      assert.equal(await page.textContent('#LogStatus'), status, what);
      assert.equal(await page.isVisible('#UndoButton'), status !== '', what);
      await page.context().close();
    }
  });
});
