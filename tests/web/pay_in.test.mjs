// The coins paid in chosen kinds, in Debian's Chromium against
// gildmere-roll --pay-in: the "Pay in" control beside the split, the line
// and the shares it shows, the link that carries it, and a link whose choice
// cannot be read, which opens as rolled and says so.
// Run: npm test (after cmake --workflow --preset web and a release build of
// gildmere-roll).
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { hoards, oracle, press, readHoard, rollArguments, rollCommand } from './support.mjs';
import { open, site, useSites } from './harness.mjs';
import { shownText } from './log_support.mjs';
import { copied } from './export_support.mjs';

useSites({ width: 800, height: 900 });

// gildmere-roll's text of the last hoard of `letters` from `seed`, paid in
// `pay` and split among `shares`: its "Paid in" line and its shares.
function paidReport(letters, seed, pay, shares) {
  const text = rollCommand(['--pay-in', pay, '--split', String(shares), ...rollArguments(letters, seed)]);
  const last = text.split(/^Roll \d+: type [A-Z]\n/m).at(-1).split('\n');
  const splitAt = last.findIndex((line) => line.startsWith('  Split among '));
  return {
    paid: last.find((line) => line.startsWith('  Paid in ')).slice(2),
    split: last.slice(splitAt).filter((line) => line !== '').map((line) => `${line.slice(2)}\n`).join(''),
  };
}

// The control's value for a choice as gildmere-roll takes it.
const kinds = { fewest: '15', copper: '1', gold: '4', 'silver,gold': '6', 'copper,platinum': '9' };

describe('pay in', { concurrency: false }, () => {
  test('each choice shows the coins and the shares as gildmere-roll --pay-in pays them, and the link carries it', async () => {
    const page = await open(site.url);
    const letters = 'AHZ';
    for (const letter of letters) await press(page, letter);
    const last = hoards(letters).at(-1);
    assert.equal(await shownText(page, 'PaidCoins'), null, 'as rolled, nothing paid');
    await page.selectOption('#SplitCount', '3');
    for (const [pay, value] of Object.entries(kinds)) {
      await page.selectOption('#PayIn', value);
      const want = paidReport(letters, undefined, pay, 3);
      assert.equal(await shownText(page, 'PaidCoins'), want.paid, pay);
      assert.equal(await shownText(page, 'SplitText'), want.split, pay);
      // The link is gildmere-roll's, on this site.
      const cli = hoards(letters).at(-1).link;
      const json = JSON.parse(rollCommand(['--json', '--pay-in', pay, '--split', '3', ...rollArguments(letters)])
        .trim().split('\n').at(-1));
      const fragment = json.link.slice(json.link.indexOf('#'));
      assert.equal(await page.getAttribute('#HoardLink', 'href'), fragment, pay);
      assert.equal(page.url(), `${site.url}${fragment}`);
      assert.ok(!cli.includes('pay='));
    }
    // As rolled again: no line, and the link says nothing of coins.
    await page.selectOption('#PayIn', '0');
    assert.equal(await shownText(page, 'PaidCoins'), null);
    assert.equal(await page.getAttribute('#HoardLink', 'href'), `#seed=${last.seed}&presses=Z&split=3`);
    await page.context().close();
  });

  test('every export of the page pays as gildmere-roll --pay-in writes it', async () => {
    const letters = 'AHZ';
    const page = await open(site.url, { permissions: ['clipboard-read', 'clipboard-write'] });
    for (const letter of letters) await press(page, letter);
    await page.selectOption('#SplitCount', '2');
    await page.selectOption('#PayIn', kinds['copper,platinum']);
    // gildmere-roll's, byte for byte, but for the links, which lead to this page.
    const cli = (flag) => rollCommand(['--pay-in', 'copper,platinum', '--split', '2', flag, letters])
      .replaceAll('https://gildmere.github.io/gildmere/', site.url);
    for (const [format, flag] of [['CSV', '--csv'], ['JSON Lines', '--json']]) {
      assert.equal(await copied(page, 'log', format), cli(flag), format);
    }
    const markdown = await copied(page, 'hoard', 'Markdown');
    assert.equal(markdown, cli('--markdown').slice(cli('--markdown').lastIndexOf('## Hoard 3')));
    assert.match(markdown, /\n\nPaid in copper and platinum: [^\n]+ platinum \([0-9.]+ lb\)\n\n/);
    await page.context().close();
  });

  test('a link opens with its choice, and one that cannot be read opens as rolled and says so in one line', async () => {
    const page = await open(`${site.url}#seed=42&presses=KM&split=2&pay=gold,silver`);
    assert.deepEqual(await readHoard(page), oracle('KM', 42).at(-1));
    assert.equal(await page.inputValue('#PayIn'), '6');
    assert.equal(await shownText(page, 'PaidCoins'), paidReport('KM', 42, 'silver,gold', 2).paid);
    assert.equal(await page.textContent('#LinkError'), '');
    // The hoard's own link, with the choice as the exports write it.
    const { seed } = hoards('KM', 42).at(-1);
    assert.equal(await page.getAttribute('#HoardLink', 'href'), `#seed=${seed}&presses=M&split=2&pay=silver,gold`);

    for (const [bad, why] of [
      ['electrum', '"electrum" is not a coin kind; give fewest, or coin kinds joined by commas: copper, silver, gold, platinum.'],
      ['gold,gold', 'gold is named twice; name each kind once.'],
      ['fewest,gold', 'fewest stands alone, without coin kinds.'],
      ['', 'it names no coins; give fewest, or coin kinds joined by commas: copper, silver, gold, platinum.'],
      ['%3Cimg%20src=x%20onerror=alert(1)%3E', '"<img src=x onerror=a…" is not a coin kind; give fewest, or coin kinds joined by commas: copper, silver, gold, platinum.'],
    ]) {
      await page.selectOption('#PayIn', '15');
      await press(page, 'A');
      assert.equal(await page.textContent('#LinkError'), '');
      await page.evaluate((hash) => { window.location.hash = hash; }, `seed=7&presses=QH&pay=${bad}`);
      await page.waitForFunction(() => document.getElementById('LinkError').textContent !== '');
      assert.equal(await page.textContent('#LinkError'), `This link pays as rolled: ${why}`, bad);
      assert.deepEqual(await readHoard(page), oracle('QH', 7).at(-1), bad);
      assert.equal(await page.inputValue('#PayIn'), '0', bad);
      assert.equal(await shownText(page, 'PaidCoins'), null, bad);
      assert.equal(await page.$('#LinkError img'), null, 'the link is text, never markup');
    }
    // The line goes with the next action that works.
    await press(page, 'A');
    assert.equal(await page.textContent('#LinkError'), '');
    await page.context().close();
  });
});
