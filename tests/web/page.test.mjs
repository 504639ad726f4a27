// The page's window in Debian's Chromium, against gildmere-roll as the oracle:
// it opens as the desktop window does, rolls the same hoards for the same
// presses, ends with Close, reports a roll's error, and has no serious
// accessibility fault or console error.
// Run: npm test (after cmake --workflow --preset web and a release build of
// gildmere-roll).
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { fieldIds, oracle, press, readHoard, waitUntilReady } from './support.mjs';
import { browser, open, site, testSite, useSites } from './harness.mjs';

useSites({ width: 800, height: 700 });

const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
const emptyWindow = { fields: fieldIds.map(() => ''), gems: [], art: [], selected: 'A' };

describe('the window', { concurrency: false }, () => {
  test('opens as the window does, its controls where the layout puts them', async (t) => {
    const page = await open(site.url);
    assert.deepEqual(await readHoard(page), emptyWindow);
    const rects = await page.evaluate(() => {
      const origin = document.getElementById('GildmereForm').getBoundingClientRect();
      const rect = (id) => {
        const r = document.getElementById(id).getBoundingClientRect();
        return [r.left - origin.left, r.top - origin.top, r.width, r.height].map(Math.round);
      };
      return Object.fromEntries(['GildmereForm', 'TreasureTypeRadioGroup', 'RollButton', 'CopperLabel',
        'ElectrumLabel', 'MagicItemLabel', 'GemsListMemo', 'ArtListMemo', 'CloseButton']
        .map((id) => [id, rect(id)]));
    });
    // Window coordinates: each control's place plus its panels' places.
    assert.deepEqual(rects, {
      GildmereForm: [0, 0, 520, 366],
      TreasureTypeRadioGroup: [2, 2, 438, 73],
      RollButton: [446, 8, 65, 61],
      CopperLabel: [140, 85, 84, 21],
      ElectrumLabel: [140, 129, 84, 21],
      MagicItemLabel: [40, 263, 185, 65],
      GemsListMemo: [264, 81, 252, 121],
      ArtListMemo: [264, 206, 252, 124],
      CloseButton: [440, 338, 75, 25],
    });
    const letters = await page.$$eval('#TreasureTypeRadioGroup input', (inputs) =>
      inputs.map((input) => {
        const r = input.getBoundingClientRect();
        return { letter: input.value, x: Math.round(r.left), y: Math.round(r.top) };
      }));
    assert.equal(letters.map((l) => l.letter).join(''), 'ABCDEFGHIJKLMNOPQRSTUVWXYZ');
    // Down each column first: "A" above "B", "C" right of "A".
    assert.equal(letters[0].x, letters[1].x);
    assert.ok(letters[1].y > letters[0].y);
    assert.equal(letters[2].y, letters[0].y);
    assert.ok(letters[2].x > letters[0].x);
    await page.context().close();
  });

  test('Roll Treasure stays disabled until the engine has loaded, and says why if it cannot', async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.route('**/gildmere.wasm', (route) => route.abort());
    await page.goto(site.url);
    await page.waitForFunction(() => document.getElementById('LinkError').textContent !== '');
    assert.match(await page.textContent('#LinkError'), /^Gildmere could not start its engine \(Failed to fetch\)\. Reload the page to try again; it needs a browser with WebAssembly\.$/);
    assert.equal(await page.isDisabled('#RollButton'), true);
    await context.close();
    // The failed loads this test asked for are no fault of the page.
  });

  test('the first roll of each type shows what the desktop window shows', async () => {
    for (const letter of ['A', 'Z']) {
      const page = await open(site.url);
      await press(page, letter);
      const shown = await readHoard(page);
      assert.deepEqual(shown, oracle(letter)[0]);
      // No roll gives electrum: its field stays as it opened.
      assert.equal(await page.$eval('#ElectrumLabel', (field) => field.value), '');
      if (letter === 'A') {
        // As the Qt window's test has it.
        assert.deepEqual(shown.fields, ['1000', ' ', '1000', ' ', '10', '3', 'No']);
        assert.equal(shown.gems.length, 10);
        assert.equal(shown.gems[0], '» Rhodochrosite which is a light pink ornamental stone worth 50 gold.');
        assert.deepEqual(shown.art, ['» Talisman worth 900 gold.', '» Crown worth 1000 gold.', '» Painting worth 70 gold.']);
      } else {
        assert.deepEqual(shown.fields, ['100', '100', '400', '100', '2', '4', 'No']);
      }
      await page.context().close();
    }
  });

  test('a run of presses over every letter shows the hoards gildmere-roll rolls', async () => {
    // Every letter three times, in an order that jumps about.
    let letters = '';
    for (let i = 0; i < 78; ++i) letters += String.fromCharCode(65 + ((i * 11 + Math.floor(i / 26)) % 26));
    const expected = oracle(letters);
    const page = await open(site.url);
    for (let i = 0; i < letters.length; ++i) {
      await press(page, letters[i]);
      assert.deepEqual(await readHoard(page), expected[i], `press ${i + 1} (${letters[i]})`);
    }
    await page.context().close();
  });

  test('the roll button\'s caption wraps in two lines under its picture, inside the button', async () => {
    const page = await open(site.url);
    const { button, picture, lines } = await page.evaluate(() => {
      const roll = document.getElementById('RollButton');
      const caption = [...roll.childNodes].find((node) => node.nodeType === Node.TEXT_NODE && node.textContent.trim());
      const range = document.createRange();
      range.selectNodeContents(caption);
      return {
        button: roll.getBoundingClientRect().toJSON(),
        picture: roll.querySelector('.picture').getBoundingClientRect().toJSON(),
        lines: [...range.getClientRects()].map((r) => r.toJSON()),
      };
    });
    assert.equal(lines.length, 2, `the caption's lines: ${JSON.stringify(lines)}`);
    for (const line of lines) {
      // Clear of the one-pixel edge the pointer brings, by a pixel at least.
      assert.ok(line.left >= button.left + 2 && line.right <= button.right - 2,
        `a line spans ${line.left}..${line.right} in a button at ${button.left}..${button.right}`);
      assert.ok(line.top >= picture.bottom && line.bottom <= button.bottom - 2, `a line spans ${line.top}..${line.bottom}`);
    }
    await page.context().close();
  });

  test('the lists\' text keeps a margin inside their edge', async () => {
    const page = await open(site.url);
    await press(page, 'A');
    await page.mouse.move(0, 0);
    for (const id of ['GemsListMemo', 'ArtListMemo']) {
      const png = await page.locator(`#${id}`).screenshot();
      // Clear pixels between the two-pixel edge and the first dark pixel of
      // text, left of the scroll bar.
      const clear = await page.evaluate(async (base64) => {
        const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
        const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const context = canvas.getContext('2d');
        context.drawImage(bitmap, 0, 0);
        const { data, width, height } = context.getImageData(0, 0, bitmap.width, bitmap.height);
        let left = width;
        let top = height;
        for (let y = 2; y < height - 2; ++y) {
          for (let x = 2; x < width - 24; ++x) {
            const i = (y * width + x) * 4;
            if (data[i] + data[i + 1] + data[i + 2] < 3 * 128) {
              left = Math.min(left, x);
              top = Math.min(top, y);
            }
          }
        }
        return { left: left - 2, top: top - 2 };
      }, png.toString('base64'));
      // The window's lists keep four or five clear pixels.
      assert.ok(clear.left >= 4 && clear.top >= 4, `${id}: ${clear.left} clear pixels left, ${clear.top} above`);
    }
    await page.context().close();
  });

  test('Close ends the run: the window goes and a new start goes on with the kept log', async () => {
    const page = await open(site.url);
    await press(page, 'A');
    await page.click('#CloseButton');
    await page.locator('#ClosedNotice').waitFor();
    assert.equal(await page.isVisible('#GildmereForm'), false);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'ClosedNotice');
    await page.click('text=start Gildmere again');
    await waitUntilReady(page);
    assert.deepEqual(await readHoard(page), emptyWindow);
    // The log kept the first hoard: the next is a fresh one, not it again.
    await press(page, 'A');
    assert.deepEqual(await readHoard(page), oracle('AA')[1]);
    await page.context().close();
  });

  test('a roll\'s error is reported in a box titled Gildmere and the page goes on', async () => {
    // The test site's engine rolls by a table whose row B fails after two gems.
    const page = await open(testSite.url);
    await press(page, 'A');
    const before = await readHoard(page);
    await press(page, 'B');
    const dialog = page.locator('#ErrorDialog');
    await dialog.waitFor();
    assert.equal(await page.textContent('#ErrorTitle'), 'Gildmere');
    assert.equal(await page.textContent('#ErrorText'), 'Range check error.');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'ErrorOkButton');
    const during = await readHoard(page);
    assert.deepEqual(during.fields, before.fields, 'the fields keep the roll before');
    assert.equal(during.gems.length, 2);
    assert.deepEqual(during.art, []);
    assert.equal(await page.isVisible('#HoardLink'), false);
    await page.click('#ErrorOkButton');
    await dialog.waitFor({ state: 'hidden' });
    await press(page, 'A');
    assert.equal(await dialog.isVisible(), false);
    assert.notDeepEqual((await readHoard(page)).fields, before.fields);
    assert.equal(await page.isVisible('#HoardLink'), true);
    await page.context().close();
  });

  test('axe-core finds no serious or critical fault', async () => {
    const check = async (page, what) => {
      await page.addScriptTag({ path: axePath });
      const result = await page.evaluate(() => window.axe.run(document));
      const bad = result.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical');
      assert.deepEqual(bad.map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target).join(', ')})`), [], what);
    };
    const page = await open(site.url, { bypassCSP: true });
    await check(page, 'at start');
    await press(page, 'A');
    await check(page, 'after a roll');
    await page.context().close();
    const phone = await open(site.url, { bypassCSP: true, viewport: { width: 360, height: 640 } });
    await press(phone, 'H');
    await check(phone, 'on a phone');
    await phone.context().close();
    const broken = await open(testSite.url, { bypassCSP: true });
    await press(broken, 'B');
    await broken.locator('#ErrorDialog').waitFor();
    await check(broken, 'with the error box open');
    await broken.context().close();
  });
});
