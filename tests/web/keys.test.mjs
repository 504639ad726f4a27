// The keyboard, in Debian's Chromium: Alt+R rolls once, by one handler; Tab
// reaches every control of the window in its order and every control beside
// it, and each works from the keyboard alone.
// Run: npm test (after cmake --workflow --preset web and a release build of
// gildmere-roll).
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { parse as parseCsv } from 'csv-parse/sync';
import { fieldIds, oracle, readHoard } from './support.mjs';
import { open, problems, site, useSites } from './harness.mjs';
import { reports, evening, listing, listed, storeOf, stored, shownText } from './log_support.mjs';

const emptyWindow = { fields: fieldIds.map(() => ''), gems: [], art: [], selected: 'A' };

useSites({ width: 800, height: 900 });

describe('keys', { concurrency: false }, () => {
  test('Alt with any printable key presses only the button whose access key it is', async () => {
    const page = await open(site.url);
    let rolls = 0;
    for (let code = 0x20; code < 0x7f; ++code) {
      const key = String.fromCharCode(code);
      if (key === 'c' || key === 'C') continue; // Close's, last
      await page.keyboard.down('Alt');
      await page.keyboard.press(key);
      await page.keyboard.up('Alt');
      assert.deepEqual(problems, [], `Alt+${key}`);
      if (key === 'r' || key === 'R') ++rolls;
      assert.deepEqual(await readHoard(page), rolls ? oracle('A'.repeat(rolls))[rolls - 1] : emptyWindow, `Alt+${key}`);
      assert.equal(await page.isVisible('#GildmereForm'), true, `Alt+${key}`);
    }
    assert.equal(rolls, 2);
    await page.keyboard.press('Alt+Shift+C');
    await page.locator('#ClosedNotice').waitFor();
    await page.context().close();
  });

  test('one Alt+R is one roll and one log entry, and none where something took the key first', async () => {
    // What took the key before the page heard of it: nothing, or a handler
    // of the browser's or an extension's that marked it handled.
    const cases = [['nothing', 1], ['handled', 0]];
    for (const [browserDid, rolls] of cases) {
      const page = await open(site.url);
      assert.equal(await page.locator('[accesskey]').count(), 0, 'no access key for the browser to press');
      await page.evaluate((did) => {
        window.addEventListener('keydown', (event) => {
          if (did === 'nothing' || !event.altKey || event.key !== 'r') return;
          event.preventDefault();
        }, true);
      }, browserDid);
      await page.keyboard.press('Alt+r');
      // The focus stays on the letter, where Enter rolls nothing.
      await page.keyboard.press('Enter');
      assert.equal(await page.locator('#LogList .entry').count(), rolls, browserDid);
      assert.deepEqual(await readHoard(page), rolls ? oracle('A')[0] : emptyWindow, browserDid);
      assert.equal(await page.evaluate(() => document.activeElement.value), 'A', browserDid);
      await page.context().close();
    }
  });

  test('the keyboard reaches and works every control, in the window\'s order', async () => {
    const page = await open(site.url);
    const focused = () => page.evaluate(() => {
      const el = document.activeElement;
      return el.type === 'radio' ? `radio ${el.value}` : el.id;
    });
    // It opens with the focus on the first control, as the window does.
    assert.equal(await focused(), 'radio A');
    await page.keyboard.press('ArrowRight');
    assert.equal(await focused(), 'radio B');
    await page.keyboard.press('ArrowRight');
    assert.equal(await focused(), 'radio C');
    // One Tab goes where the window's focus order goes: the roll button,
    // like the window's, is not in it.
    await page.keyboard.press('Tab');
    assert.equal(await focused(), 'ArtListMemo');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await focused(), 'radio C');
    // Alt+R rolls; the focus stays on the letter, where Enter rolls nothing.
    await page.keyboard.press('Alt+r');
    assert.equal(await focused(), 'radio C');
    await page.keyboard.press('Enter');
    assert.deepEqual(await readHoard(page), oracle('C')[0]);
    // A click rolls and leaves the focus where it was: the next Enter does
    // not roll again.
    await page.click('#RollButton');
    assert.equal(await focused(), 'radio C');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Space');
    assert.deepEqual(await readHoard(page), oracle('CC')[1]);
    await page.keyboard.press('Tab');
    assert.equal(await focused(), 'ArtListMemo');
    await page.keyboard.press('Tab');
    assert.equal(await focused(), 'GemsListMemo');
    // Typed text stays until the next roll empties the list.
    await page.keyboard.press('Control+End');
    await page.keyboard.type(' my note');
    assert.match(await page.inputValue('#GemsListMemo'), / my note$/);
    await page.keyboard.press('Tab');
    assert.equal(await focused(), 'CloseButton');
    await page.click('#RollButton');
    assert.deepEqual(await readHoard(page), oracle('CCC')[2]);
    // Alt+C is Close's access key.
    await page.keyboard.press('Alt+c');
    await page.locator('#ClosedNotice').waitFor();
    await page.context().close();
  });

  test('the keyboard alone reaches and works every control beside the window', async () => {
    const page = await open(site.url, { permissions: ['clipboard-read', 'clipboard-write'] });
    const focused = () => page.evaluate(() => {
      const el = document.activeElement;
      return el.type === 'radio' ? `radio ${el.value}` : el.id || el.getAttribute('aria-label') || el.textContent;
    });
    const tab = async (to, keys = 'Tab') => {
      await page.keyboard.press(keys);
      assert.equal(await focused(), to, `${keys} to ${to}`);
    };
    const entries = evening('ABC');
    const caption = (i) => listing(entries)[entries.length - 1 - i].entry;
    // Three hoards, A, B and C, by Alt+R and the arrows.
    assert.equal(await focused(), 'radio A');
    await page.keyboard.press('Alt+r');
    for (const letter of 'BC') {
      await tab(`radio ${letter}`, 'ArrowRight');
      await page.keyboard.press('Alt+r');
    }
    assert.deepEqual(await listed(page), listing(entries, 2));

    for (const to of ['ArtListMemo', 'GemsListMemo', 'CloseButton', 'HoardLink', 'CopyLinkButton', 'DiceSwitch']) {
      await tab(to);
    }
    await page.keyboard.press('Space');
    assert.equal(await shownText(page, 'DiceText'), entries[2].report.dice);
    await tab('SplitCount');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowUp');
    assert.equal(await page.inputValue('#SplitCount'), '2');
    assert.equal(await shownText(page, 'SplitText'), reports('ABC', undefined, 2)[2].split);
    await tab('PayIn');
    await page.keyboard.press('ArrowDown');
    assert.equal(await page.inputValue('#PayIn'), '15');
    assert.match(await shownText(page, 'PaidCoins'), /^Paid in the fewest coins: /);
    await page.keyboard.press('ArrowUp');
    assert.equal(await shownText(page, 'PaidCoins'), null);
    await tab('DiceText');
    await tab('SplitText');
    await tab('DiceText', 'Shift+Tab');
    await tab('SplitText');
    await tab('ExportWhat');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    await tab('ExportFormat');
    await page.keyboard.press('ArrowDown');
    await tab('CopyExportButton');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.getElementById('ExportStatus').textContent === 'Copied the CSV of 3 hoards.');
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    await tab('DownloadExportButton');
    const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Space')]);
    assert.equal(download.suggestedFilename(), 'gildmere-hoards.csv');
    assert.equal(readFileSync(await download.path(), 'utf8'), copied);
    assert.equal(parseCsv(copied, { columns: true }).at(-1).hoard, '3');

    // The evening's title, then the entries, newest first, each with its
    // name and its Remove.
    await tab('NewEveningButton');
    await tab('Title of evening 1');
    await tab(caption(2));
    await tab('Name of hoard 3');
    await page.keyboard.type('Gate');
    await tab('Remove hoard 3');
    await tab(caption(1));
    await page.keyboard.press('Enter');
    assert.deepEqual(await readHoard(page), oracle('AB')[1]);
    assert.equal(await focused(), caption(1));
    await tab('Remove hoard 3', 'Shift+Tab');
    await tab(caption(1));
    await tab('Name of hoard 2');
    await page.keyboard.type('Moat');
    await tab('Remove hoard 2');
    await tab(caption(0));
    await page.keyboard.press('Space');
    assert.deepEqual(await readHoard(page), oracle('A')[0]);
    await tab('Name of hoard 1');
    await tab('Remove hoard 1');
    entries[1].name = 'Moat';
    entries[2].name = 'Gate';
    assert.deepEqual(await listed(page), listing(entries, 0));
    assert.equal(await stored(page), storeOf(entries));

    await tab('ClearLogButton');
    page.once('dialog', (dialog) => dialog.dismiss());
    await page.keyboard.press('Enter');
    assert.deepEqual(await listed(page), listing(entries, 0));
    page.once('dialog', (dialog) => dialog.accept());
    await page.keyboard.press('Space');
    assert.deepEqual(await listed(page), []);
    assert.equal(await focused(), 'LogTitle');
    await page.context().close();
  });
});
