// Links, in Debian's Chromium against gildmere-roll: a link replays the last
// hoard of its presses, with its split; the page offers the link of the hoard
// on screen and keeps it in the address; a bad link rolls nothing and says
// why, until the next action.
// Run: npm test (after cmake --workflow --preset web and a release build of
// gildmere-roll).
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { fieldIds, hoards, oracle, press, readHoard } from './support.mjs';
import { open, site, useSites } from './harness.mjs';
import { reports, listed, entryButton, shownText } from './log_support.mjs';

useSites({ width: 800, height: 900 });

const emptyWindow = { fields: fieldIds.map(() => ''), gems: [], art: [], selected: 'A' };

describe('links', { concurrency: false }, () => {
  test('links replay the last hoard of gildmere-roll --seed N, with its letter selected', async () => {
    const many = 'ZYXWVUTSRQPONMLKJIHGFEDCBA'.repeat(400).slice(0, 10000);
    const plain = (seed, presses) => [`seed=${seed}&presses=${presses}`, seed, presses];
    const cases = [
      plain(0, 'A'), plain(1, 'H'), plain(7, 'QQQ'), plain(123456789, 'ABCDEFGHIJKLMNOPQRSTUVWXYZ'),
      plain(2147483648, 'S'), plain(4294967295, 'Z'), plain(31337, many),
      // Percent-encoded, as some programs pass links on: read as decoded.
      ['seed=%34%32&presses=%4B%4d', 42, 'KM'], ['se%65d=7&pr%65sses=QQ%51', 7, 'QQQ'],
      ['presses=%41&seed=0', 0, 'A'],
    ];
    const page = await open(site.url);
    for (const [fragment, seed, presses] of cases) {
      // A new fragment in the same tab, as pasting a link does.
      await page.evaluate((hash) => { window.location.hash = hash; }, fragment);
      const want = oracle(presses, seed).at(-1);
      await page.waitForFunction((fields) => document.getElementById('MagicItemLabel').value === fields[6] &&
        document.getElementById('CopperLabel').value === fields[0], want.fields);
      assert.deepEqual(await readHoard(page), want, `seed ${seed}, ${presses.length} presses`);
      assert.equal(await page.textContent('#LinkError'), '');
    }
    await page.context().close();

    // Opened fresh, as a link from elsewhere is.
    const fresh = await open(`${site.url}#seed=4294967295&presses=HQZ`);
    assert.deepEqual(await readHoard(fresh), oracle('HQZ', 4294967295).at(-1));
    await fresh.context().close();
  });

  test('the page offers a link that rolls the hoard on screen again', async () => {
    const page = await open(site.url, { permissions: ['clipboard-read', 'clipboard-write'] });
    assert.equal(await page.isVisible('#HoardLink'), false);
    for (const letter of 'AHZQ') await press(page, letter);
    const shown = await readHoard(page);
    const href = await page.getAttribute('#HoardLink', 'href');
    const match = /^#seed=(\d+)&presses=([A-Z])$/.exec(href);
    assert.ok(match, href);
    // The address holds it too, so a reload shows it again.
    assert.equal(page.url(), `${site.url}${href}`);
    assert.equal(match[2], 'Q');
    assert.deepEqual(oracle('Q', Number(match[1]))[0], shown);
    await page.click('#CopyLinkButton');
    await page.waitForFunction(() => document.getElementById('LinkStatus').textContent === 'Link copied.');
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    assert.equal(copied, `${site.url}${href}`);
    const again = await open(copied);
    assert.deepEqual(await readHoard(again), shown);
    await again.context().close();
    await page.context().close();
  });

  test('a bad link rolls nothing and says what is wrong', async () => {
    const form = 'Links read #seed=N&presses=LETTERS, and &split=SHARES (2 to 12) where the hoard is shared out, ' +
      '&pay=COINS where it is paid in chosen coins.';
    const cases = [
      ['seed=4294967296&presses=A', 'the seed 4294967296 is out of range: it must be from 0 to 4294967295.'],
      ['seed=99999999999999999999999&presses=A', 'the seed 99999999999999999999… is out of range: it must be from 0 to 4294967295.'],
      ['seed=-1&presses=A', 'the seed "-1" is not a whole number from 0 to 4294967295.'],
      ['seed=12x&presses=A', 'the seed "12x" is not a whole number from 0 to 4294967295.'],
      ['seed=&presses=A', 'the seed "" is not a whole number from 0 to 4294967295.'],
      ['seed=5&presses=ABa', '"a" (press 3) is not a treasure type: presses are capital letters A to Z (did you mean "A"?).'],
      ['seed=+5&presses=A', 'the seed "+5" is not a whole number from 0 to 4294967295.'],
      // Percent-encoding is decoded first: a message names what was meant.
      ['seed=5&presses=A%20B', '" " (press 2) is not a treasure type: presses are capital letters A to Z.'],
      ['seed=5&presses=%61', '"a" (press 1) is not a treasure type: presses are capital letters A to Z (did you mean "A"?).'],
      ['seed=5&presses=A%26B', '"&" (press 2) is not a treasure type: presses are capital letters A to Z.'],
      ['seed=5&presses=A%F0%9F%92%8E', '"💎" (press 2) is not a treasure type: presses are capital letters A to Z.'],
      ['seed=5&presses=AB%0A', 'U+000A (press 3) is not a treasure type: presses are capital letters A to Z.'],
      ['seed=%2D1&presses=A', 'the seed "-1" is not a whole number from 0 to 4294967295.'],
      [`seed=5&presses=${'%41'.repeat(10001)}`, 'it has 10,001 presses; a link holds at most 10,000.'],
      ['seed=5&presses=%E0%A4%A', `it has "presses=%E0%A4%A", where a "%" starts no whole character. ${form}`],
      ['se%65d=5&presses=A&seed=6', `it gives seed twice. ${form}`],
      ['seed=5&presses=A1', '"1" (press 2) is not a treasure type: presses are capital letters A to Z.'],
      [`seed=5&presses=${'A'.repeat(10001)}`, 'it has 10,001 presses; a link holds at most 10,000.'],
      ['seed=5&presses=', 'it has no presses: give 1 to 10,000 capital letters A to Z.'],
      ['seed=5', `it has no presses. ${form}`],
      ['presses=A', `it has no seed. ${form}`],
      ['seed=5&presses=A&seed=6', `it gives seed twice. ${form}`],
      ['seed=5&presses=A&colour=red', `it has "colour", which is not seed, presses, split or pay. ${form}`],
      ['Seed=5&presses=A', `it has "Seed", which is not seed, presses, split or pay. ${form}`],
      // The split, checked as the seed is: one of the split's own choices.
      ['seed=5&presses=A&split=1', 'the split 1 is out of range: it must be from 2 to 12.'],
      ['seed=5&presses=A&split=13', 'the split 13 is out of range: it must be from 2 to 12.'],
      ['seed=5&presses=A&split=0', 'the split 0 is out of range: it must be from 2 to 12.'],
      ['seed=5&presses=A&split=99999999999999999999999', 'the split 99999999999999999999… is out of range: it must be from 2 to 12.'],
      ['seed=5&presses=A&split=', 'the split "" is not a whole number from 2 to 12.'],
      ['seed=5&presses=A&split=-3', 'the split "-3" is not a whole number from 2 to 12.'],
      ['seed=5&presses=A&split=2.5', 'the split "2.5" is not a whole number from 2 to 12.'],
      ['seed=5&presses=A&split=three', 'the split "three" is not a whole number from 2 to 12.'],
      ['seed=5&presses=A&split=%203', 'the split " 3" is not a whole number from 2 to 12.'],
      ['seed=5&presses=A&split', 'the split "" is not a whole number from 2 to 12.'],
      ['split=3&seed=5&presses=A&split=4', `it gives split twice. ${form}`],
      ['split=3&presses=A', `it has no seed. ${form}`],
      // A bad seed or presses is named first, whatever the split.
      ['seed=x&presses=A&split=3', 'the seed "x" is not a whole number from 0 to 4294967295.'],
    ];
    for (const [fragment, message] of cases) {
      const page = await open(`${site.url}#${fragment}`);
      assert.equal(await page.textContent('#LinkError'), `This link rolls nothing: ${message}`, fragment.slice(0, 60));
      assert.deepEqual(await readHoard(page), emptyWindow, fragment.slice(0, 60));
      assert.equal(await page.inputValue('#SplitCount'), '0', fragment.slice(0, 60));
      await page.context().close();
    }

    // Pasted over a hoard on screen, a bad link leaves it, the split chosen
    // and the random state alone.
    const page = await open(site.url);
    await press(page, 'C');
    await page.selectOption('#SplitCount', '4');
    const shown = await readHoard(page);
    for (const [fragment, what] of [['seed=5&presses=ABc', 'press 3'], ['seed=5&presses=A&split=13', 'split 13']]) {
      await page.evaluate((hash) => { window.location.hash = hash; }, fragment);
      await page.waitForFunction((part) => document.getElementById('LinkError').textContent.includes(part), what);
      assert.deepEqual(await readHoard(page), shown, fragment);
      assert.equal(await page.inputValue('#SplitCount'), '4', fragment);
    }
    await press(page, 'C');
    assert.deepEqual(await readHoard(page), oracle('CC')[1]);
    await page.context().close();
  });

  test('a bad link\'s message goes at the next roll, a good link or an empty fragment', async () => {
    const cases = [
      ['a click on Roll Treasure', (page) => page.click('#RollButton'), oracle('A')[0]],
      ['Alt+R', (page) => page.keyboard.press('Alt+r'), oracle('A')[0]],
      ['a good link', (page) => page.evaluate(() => { window.location.hash = 'seed=9&presses=J'; }), oracle('J', 9)[0]],
      ['an empty fragment', (page) => page.evaluate(() => { window.location.hash = ''; }), emptyWindow],
    ];
    for (const [what, action, hoard] of cases) {
      const page = await open(`${site.url}#seed=5&presses=ABc`);
      assert.match(await page.textContent('#LinkError'), /^This link rolls nothing/);
      await action(page);
      // A fragment is read when the browser says it changed, a moment later.
      await page.waitForFunction(() => document.getElementById('LinkError').textContent === '', null);
      assert.equal(await page.textContent('#LinkError'), '', `after ${what}`);
      assert.deepEqual(await readHoard(page), hoard, `after ${what}`);
      await page.context().close();
    }
  });

  test('the link carries the split chosen, written into the address as it changes, and rolls nothing', async () => {
    const page = await open(site.url, { permissions: ['clipboard-read', 'clipboard-write'] });
    await press(page, 'A');
    const shown = await readHoard(page);
    await page.click('#CopyLinkButton');
    await page.waitForFunction(() => document.getElementById('LinkStatus').textContent === 'Link copied.');
    const address = async () => [await page.getAttribute('#HoardLink', 'href'), new URL(page.url()).hash];
    // The first press starts from the random state 0.
    for (const [choice, fragment] of [['3', '#seed=0&presses=A&split=3'], ['12', '#seed=0&presses=A&split=12'],
      ['0', '#seed=0&presses=A']]) {
      await page.selectOption('#SplitCount', choice);
      assert.deepEqual(await address(), [fragment, fragment], `split ${choice}`);
      // What was copied is the link before.
      assert.equal(await page.textContent('#LinkStatus'), '', `split ${choice}`);
    }
    assert.deepEqual(await readHoard(page), shown);
    assert.equal((await listed(page)).length, 1);
    await page.context().close();
  });

  test('a link with a split, opened fresh, chooses it and shows the shares', async () => {
    const last = hoards('HQZ', 4294967295).at(-1);
    const cases = [
      ['seed=4294967295&presses=HQZ&split=7', 'HQZ', 4294967295, '7', `#seed=${last.seed}&presses=Z&split=7`],
      ['split=02&presses=J&seed=9', 'J', 9, '2', '#seed=9&presses=J&split=2'],
      ['seed=%39&presses=J&split=%31%32', 'J', 9, '12', '#seed=9&presses=J&split=12'],
    ];
    for (const [fragment, presses, seed, split, kept] of cases) {
      const linked = await open(`${site.url}#${fragment}`);
      assert.equal(await linked.textContent('#LinkError'), '', fragment);
      assert.deepEqual(await readHoard(linked), oracle(presses, seed).at(-1), fragment);
      assert.equal(await linked.inputValue('#SplitCount'), split, fragment);
      assert.equal(await shownText(linked, 'SplitText'), reports(presses, seed, Number(split)).at(-1).split, fragment);
      assert.equal(new URL(linked.url()).hash, kept, fragment);
      assert.equal(await linked.getAttribute('#HoardLink', 'href'), kept, fragment);
      await linked.context().close();
    }
  });

  test('a link without a split, and a hoard shown again from the log, keep the split chosen', async () => {
    const page = await open(site.url);
    await press(page, 'A');
    const shown = await readHoard(page);
    await page.selectOption('#SplitCount', '4');
    await page.evaluate(() => { window.location.hash = 'seed=9&presses=J'; });
    await page.waitForFunction(() => document.getElementById('HoardLink').getAttribute('href') === '#seed=9&presses=J&split=4');
    assert.equal(await page.inputValue('#SplitCount'), '4');
    assert.equal(new URL(page.url()).hash, '#seed=9&presses=J&split=4');
    assert.equal(await shownText(page, 'SplitText'), reports('J', 9, 4)[0].split);
    await entryButton(page, 1).click();
    assert.equal(new URL(page.url()).hash, '#seed=0&presses=A&split=4');
    assert.deepEqual(await readHoard(page), shown);
    await page.context().close();
  });
});
