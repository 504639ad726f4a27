// The log as evenings, in Debian's Chromium against gildmere-roll: a kept log
// goes on with fresh hoards after a reload, a look back or a removal; evenings
// keep their day, title and total; a hoard shown again from the log; Remove
// and Undo, which never undoes another tab's work; and Clear.
// Run: npm test (after cmake --workflow --preset web and a release build of
// gildmere-roll).
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { hoards, oracle, press, readHoard, waitUntilReady } from './support.mjs';
import { browser, newTab, open, site, useSites } from './harness.mjs';
import { A_H, Q_AFTER_AH, evening, listing, listed, evenings, roll, entryButton, rowCount, V2, logOf, logText, storeOf,
  storedText, storedLines, stored, kind, DAY_ISO, openStored, longDay, otherTab, shownText, focused }
  from './log_support.mjs';
import { exported } from './export_support.mjs';

useSites({ width: 800, height: 900 });

describe('evenings', { concurrency: false }, () => {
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
    const second = await otherTab(first);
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

  test('each evening shows its total, titled or dated, through a reload', async () => {
    const page = await openStored();
    await roll(page, 'A');
    const day = await longDay(page);
    // The first roll of an empty log began evening 1 by itself.
    assert.deepEqual(await evenings(page), [{ heading: `Evening 1, ${day}`,
      total: 'Evening total: 5625 gold in 1 hoard', hoards: ['Hoard 1: type A'] }]);
    await roll(page, 'H');
    // A tab and a line break are spaces; other control characters go.
    await page.fill('[aria-label="Title of evening 1"]', 'Dragon\u0007s\tlair');
    await page.click('#NewEveningButton');
    await roll(page, 'Q');
    const expected = [
      { heading: `Evening 2, ${day}`, total: Q_AFTER_AH, hoards: ['Hoard 3: type Q'] },
      { heading: `Dragons lair, ${day}`, total: A_H, hoards: ['Hoard 2: type H', 'Hoard 1: type A'] },
    ];
    assert.deepEqual(await evenings(page), expected);
    await page.reload();
    await waitUntilReady(page);
    assert.deepEqual(await evenings(page), expected, 'after a reload');
    await page.context().close();
  });

  test('names stay through a reload, each of at most 100 characters', async () => {
    const entries = evening('AH');
    const page = await open(site.url);
    await roll(page, 'AH');
    await page.fill('input[aria-label="Name of hoard 1"]', 'Ogre cave, "the big one"');
    entries[0].name = 'Ogre cave, "the big one"';
    await page.type('input[aria-label="Name of hoard 2"]', 'y'.repeat(104));
    entries[1].name = 'y'.repeat(100);
    assert.equal(await stored(page), storeOf(entries));
    await page.reload();
    await waitUntilReady(page);
    assert.deepEqual(await listed(page), listing(entries, 1));
    await page.context().close();
  });
  test('an evening with a title and no hoard stays through a reload; one with neither goes', async () => {
    const page = await openStored();
    await press(page, 'A');
    await page.click('#NewEveningButton');
    await page.keyboard.type('Crypt');
    await page.click('#NewEveningButton');
    await page.click('#NewEveningButton');
    const day = await longDay(page);
    const expected = [
      { heading: `Evening 3, ${day}`, total: 'No hoards yet: the next roll is kept here.', hoards: [] },
      { heading: `Crypt, ${day}`, total: 'No hoards yet: the next roll is kept here.', hoards: [] },
      { heading: `Evening 1, ${day}`, total: 'Evening total: 5625 gold in 1 hoard', hoards: ['Hoard 1: type A'] },
    ];
    assert.deepEqual(await evenings(page), expected);
    await page.reload();
    await waitUntilReady(page);
    assert.deepEqual(await evenings(page), expected, 'after a reload');
    assert.deepEqual((await storedLines(page)).filter((line) => kind(line) === 'evening')
      .map(({ date, title }) => `${date} ${title}`), [`${DAY_ISO} `, `${DAY_ISO} Crypt`, `${DAY_ISO} `]);
    await page.context().close();
  });

  test('the hoard marked current is the newest entry that rolls it', async () => {
    // A log that holds one hoard twice: choosing either marks the newer.
    const [first, second] = evening('AA');
    const entries = [first, second, { ...first }];
    const page = await openStored({ [V2]: logOf(entries) });
    await entryButton(page, 1).click();
    assert.deepEqual(await listed(page), listing(entries, 2));
    await entryButton(page, 2).click();
    assert.deepEqual(await listed(page), listing(entries, 1));
    await page.context().close();
  });

  test('choosing an entry shows that hoard again, as gildmere-roll --seed S L rolls it, and keeps the log', async () => {
    const letters = 'AHQZC';
    const entries = evening(letters);
    const page = await open(site.url);
    for (const letter of letters) await press(page, letter);
    await page.check('#DiceSwitch');
    const store = await stored(page);
    for (const index of [1, 3, 0, 4, 2]) {
      const entry = entries[index];
      await entryButton(page, index + 1).click();
      const what = `hoard ${index + 1}`;
      assert.deepEqual(await readHoard(page), oracle(entry.type, entry.seed)[0], what);
      assert.equal(await shownText(page, 'HoardWorth'), entry.report.worth, what);
      assert.equal(await shownText(page, 'DiceText'), entry.report.dice, what);
      assert.equal(new URL(page.url()).hash, `#seed=${entry.seed}&presses=${entry.type}`, what);
      assert.deepEqual(await listed(page), listing(entries, index), what);
      assert.equal(await stored(page), store, what);
    }
    // Choosing was a look back: rolling on goes on after the newest hoard.
    await press(page, 'C');
    const next = evening(`${letters}C`)[5];
    assert.deepEqual(await readHoard(page), oracle(`${letters}C`)[5]);
    assert.deepEqual(await listed(page), listing([...entries, next], 5));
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

  test('Undo after another tab cleared the log puts nothing back', async () => {
    const first = await open(site.url);
    await roll(first, 'AH');
    const other = await otherTab(first);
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
    const other = await otherTab(first);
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

  test('Clear asks first, in the singular for one hoard, and No keeps the log', async () => {
    const asked = [];
    const page = await open(site.url);
    page.on('dialog', (dialog) => { asked.push(dialog.message()); dialog.dismiss(); });
    await press(page, 'A');
    await page.click('#ClearLogButton');
    await press(page, 'B');
    await page.click('#ClearLogButton');
    assert.deepEqual(asked, ['Clear the 1 hoard from the log? It cannot be brought back.',
      'Clear all 2 hoards from the log? They cannot be brought back.']);
    const entries = evening('AB');
    assert.deepEqual(await listed(page), listing(entries, 1));
    assert.equal(await stored(page), storeOf(entries));
    await page.context().close();
  });

  test('Yes empties the log here, in the store and in another tab, and the hoard on screen stays', async () => {
    const page = await open(site.url);
    await roll(page, 'AB');
    const other = await otherTab(page);
    page.once('dialog', (dialog) => dialog.accept());
    await page.click('#ClearLogButton');
    assert.deepEqual(await listed(page), []);
    assert.equal(await stored(page), '');
    assert.equal(await page.isVisible('#LogEmpty'), true);
    assert.equal(await page.isVisible('#ClearLogButton'), false);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'LogTitle');
    assert.deepEqual(await readHoard(page), oracle('AB')[1]);
    await rowCount(other, 0);
    assert.equal(await other.isVisible('#LogEmpty'), true);
    await page.reload();
    await waitUntilReady(page);
    assert.deepEqual(await listed(page), []);
    await page.context().close();
  });

  test('after Clear the next press goes on past every hoard this browser rolled', async () => {
    const page = await open(site.url);
    await roll(page, 'AB');
    page.once('dialog', (dialog) => dialog.accept());
    await page.click('#ClearLogButton');
    await page.reload();
    await waitUntilReady(page);
    await press(page, 'Q');
    assert.deepEqual(await readHoard(page), oracle('ABQ')[2]);
    assert.deepEqual(await listed(page), listing([evening('ABQ')[2]], 0));
    await page.context().close();
  });

  test('a year of evenings: the newest drawn at once, older ones as asked, every hoard numbered and exported', async () => {
    const [a] = hoards('A');
    const lines = [];
    for (let week = 0; week < 52; ++week) {
      lines.push({ evening: `w${week}`, date: '', title: `Week ${week + 1}` });
      for (let i = 0; i < 8; ++i) lines.push({ hoard: `y${week * 8 + i}`, seed: a.seed, type: 'A', name: '', evening: `w${week}` });
    }
    const page = await openStored({ [V2]: logText(...lines, { next: hoards('AA')[1].seed }) });
    const drawn = () => page.$$eval('#LogList > li.evening h3', (headings) => headings.map((h) => h.textContent.split(',')[0]));
    assert.deepEqual(await drawn(), ['Week 52', 'Week 51', 'Week 50', 'Week 49']);
    assert.match(await page.textContent('#LogList li.hoard .entry'), /^Hoard 416: type A/);
    // Asked for, and as the end of the list comes into sight: some, not all.
    await page.click('#OlderEveningsButton');
    const more = (await drawn()).length;
    assert.ok(more >= 12 && more < 52, `${more} evenings drawn`);
    // The exports and the count in Clear's question go by the log, not by what is drawn.
    assert.equal((await exported(page, 'log', 'JSON Lines')).text.trim().split('\n').length, 416);
    await press(page, 'A');
    assert.match(await page.textContent('#LogList li.hoard .entry'), /^Hoard 417: type A/);
    await page.context().close();
  });
});
