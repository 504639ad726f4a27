// The page as a screen reader and the keyboard meet it: what each roll and
// each hoard shown again is told as, where the lists' carets and the chosen
// log entry are left, and the names of the texts and controls beside the
// window.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { hoards, rollArguments, rollCommand, toldAfter } from './support.mjs';
import { open, site, useSites } from './harness.mjs';

const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

useSites({ width: 800, height: 900 });

// What the page should say of hoard `index` of gildmere-roll's run of
// `letters`: how it came, each field by its caption, and its worth line.
function told(letters, index, how, seed) {
  const hoard = hoards(letters, seed)[index];
  const count = (value) => (value ? String(value) : '');
  const fields = [['Copper', count(hoard.copper)], ['Silver', count(hoard.silver)], ['Gold', count(hoard.gold)],
    ['Platinum', count(hoard.platinum)], ['Gems', count(hoard.gem_count)], ['Art Objects', count(hoard.art_count)],
    ['Magic Items', hoard.magic_items]];
  const worth = rollCommand(rollArguments(letters, seed)).split('\n').map((line) => line.trim())
    .filter((line) => line.startsWith('Worth in gold: '))[index];
  assert.ok(worth, `no worth line for hoard ${index + 1} of ${letters}`);
  return `${how}${hoard.type}: ${fields.filter(([, value]) => value).map((f) => f.join(' ')).join(', ')}. ${worth}.`;
}

const said = (page) => page.evaluate(() => document.getElementById('RollStatus').textContent);

// Where each list's caret is and how far it is scrolled.
const carets = (page) => page.evaluate(() => ['GemsListMemo', 'ArtListMemo'].map((id) => {
  const list = document.getElementById(id);
  return { id, start: list.selectionStart, end: list.selectionEnd, scrolled: list.scrollTop };
}));

describe('read aloud', { concurrency: false }, () => {
  test('a press, a hoard chosen from the log and a link are each told whole, with the worth', async () => {
    const page = await open(site.url);
    // Alt+R from inside the gem list: the caret of both lists goes to their
    // first line, where a hoard is read from, and the focus stays.
    await page.focus('#GemsListMemo');
    await page.keyboard.press('Alt+r');
    assert.equal(await said(page), told('A', 0, 'Rolled type '));
    // The sentence the other windows say, then the worth.
    assert.ok((await said(page)).startsWith(`${toldAfter('A')} Worth in gold: `), await said(page));
    assert.deepEqual(await carets(page), ['GemsListMemo', 'ArtListMemo'].map((id) => ({ id, start: 0, end: 0, scrolled: 0 })));
    assert.equal(await page.evaluate(() => document.activeElement.id), 'GemsListMemo');

    // Once scrolled down and with the caret at the end, the next roll
    // brings both back to the first line.
    await page.check('#TreasureTypeRadioGroup input[value="H"]');
    await page.evaluate(() => {
      for (const list of document.querySelectorAll('textarea')) {
        list.setSelectionRange(list.value.length, list.value.length);
        list.scrollTop = list.scrollHeight;
      }
    });
    await page.keyboard.press('Alt+r');
    assert.equal(await said(page), told('AH', 1, 'Rolled type '));
    assert.deepEqual(await carets(page), ['GemsListMemo', 'ArtListMemo'].map((id) => ({ id, start: 0, end: 0, scrolled: 0 })));

    // A hoard of the log shown again says which it is.
    await page.locator('#LogList button.entry', { hasText: /^Hoard 1: / }).click();
    assert.equal(await said(page), told('A', 0, 'Showing hoard 1, type '));
    await page.locator('#LogList button.entry', { hasText: /^Hoard 2: / }).click();
    assert.equal(await said(page), told('AH', 1, 'Showing hoard 2, type '));
    // A link rolls its presses.
    await page.evaluate(() => { window.location.hash = '#seed=7&presses=QZ'; });
    await page.waitForFunction(() => document.getElementById('HoardLink').getAttribute('href') !== '#');
    await page.waitForFunction(() => document.getElementById('RollStatus').textContent.includes('type Z'));
    assert.equal(await said(page), told('QZ', 1, 'Rolled type ', 7));
    await page.context().close();
  });

  test('an older entry chosen with the dice shown stays in view', async () => {
    const page = await open(site.url);
    for (let i = 0; i < 8; i++) await page.keyboard.press('Alt+r');
    await page.check('#DiceSwitch');
    // Chosen from the keyboard, as the focus walks down the log.
    for (const number of [1, 5, 8, 2]) {
      const entry = page.locator('#LogList button.entry', { hasText: new RegExp(`^Hoard ${number}: `) });
      await entry.focus();
      await page.keyboard.press('Enter');
      const where = await entry.evaluate((button) => {
        const box = button.getBoundingClientRect();
        return { top: box.top, bottom: box.bottom, height: window.innerHeight, focused: document.activeElement === button };
      });
      assert.ok(where.focused, `hoard ${number} lost the focus`);
      // A part of a pixel over is the browser's rounding.
      assert.ok(where.top >= 0 && where.bottom <= where.height + 1,
        `hoard ${number} is at ${where.top} to ${where.bottom} in a ${where.height} pixel view`);
    }
    await page.context().close();
  });

  test('the format select, the dice and the shares have names of their own', async () => {
    const page = await open(site.url, { bypassCSP: true });
    await page.keyboard.press('Alt+r');
    await page.check('#DiceSwitch');
    await page.selectOption('#SplitCount', '3');
    const named = [
      ['combobox', 'Export format', 'ExportFormat'],
      ['region', 'The dice as they fell', 'DiceText'],
      ['region', 'The party\'s shares', 'SplitText'],
    ];
    for (const [role, name, id] of named) {
      const found = page.getByRole(role, { name, exact: true });
      assert.equal(await found.count(), 1, `${role} "${name}"`);
      assert.equal(await found.getAttribute('id'), id, `${role} "${name}"`);
    }
    // Each text is reached by Tab and holds what it shows.
    assert.match(await page.locator('#DiceText').textContent(), /\S/);
    assert.equal(await page.locator('#DiceText').getAttribute('tabindex'), '0');
    assert.equal(await page.locator('#SplitText').getAttribute('tabindex'), '0');
    // axe-core has nothing to say of them, not even that it cannot tell.
    await page.addScriptTag({ path: axePath });
    const result = await page.evaluate(() => window.axe.run(document));
    const about = (entries) => entries.flatMap((entry) => entry.nodes
      .filter((node) => node.target.some((target) => /#(DiceText|SplitText|ExportFormat)\b/.test(target)))
      .map((node) => `${entry.id}: ${node.target}`));
    assert.deepEqual(about(result.violations), []);
    assert.deepEqual(about(result.incomplete), []);
    await page.context().close();
  });
});
