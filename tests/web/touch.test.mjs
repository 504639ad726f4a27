// The page on phones and tablets, by touch, served by nginx as a static host
// serves it (compressed, with a cache lifetime): at each size nothing
// scrolls sideways, every control is big enough for a finger and every text
// big enough to read, each letter tapped at its centre is the one selected,
// taps roll gildmere-roll's hoards, and Share hands on the hoard's link.
// Keep the screen on is taken, remembered and taken again when the page
// comes back into view.
// Run: npm test (after cmake --workflow --preset web and a release build of
// gildmere-roll).
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { oracle, readHoard, serveNginx, siteDir, waitUntilReady } from './support.mjs';
import { browser, openIn, site, testSite, useSites } from './harness.mjs';

const sizes = [[320, 568], [360, 780], [412, 915], [780, 360], [768, 1024], [1024, 768]];

useSites(undefined, serveNginx);

// A phone or tablet of `width` × `height`, `init` run in the page before
// its own scripts.
async function openTouch(url, [width, height], init) {
  const context = await browser.newContext({ viewport: { width, height }, isMobile: true, hasTouch: true });
  if (init) await context.addInitScript(init);
  return openIn(context, url);
}

// Taps the middle of what `selector` finds, brought into view first.
async function tapCentre(page, selector) {
  const target = page.locator(selector);
  await target.scrollIntoViewIfNeeded();
  const box = await target.boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

async function tapPress(page, letter) {
  await tapCentre(page, `#TreasureTypeRadioGroup label:nth-of-type(${letter.charCodeAt(0) - 64})`);
  await tapCentre(page, '#RollButton');
}

// Every visible control smaller than 44 × 44 (a radio or check box counts
// as the label it sits in, which takes its taps), and every visible text
// under 12 px, and the pixel size of the window's texts.
function measure(page) {
  return page.evaluate(() => {
    const shown = (el) => el.getClientRects().length > 0 && getComputedStyle(el).visibility !== 'hidden';
    const small = [];
    for (const control of document.querySelectorAll('button, select, textarea, input, a[href]')) {
      if (!shown(control)) continue;
      const target = control.matches('[type=radio], [type=checkbox]') ? control.closest('label') : control;
      const r = target.getBoundingClientRect();
      if (r.width < 44 || r.height < 44) small.push(`${control.id || control.value || control.textContent}: ${r.width}×${r.height}`);
    }
    const tiny = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const el = node.parentElement;
      if (!node.textContent.trim() || !shown(el) || el.closest('.unseen, noscript')) continue;
      const size = parseFloat(getComputedStyle(el).fontSize);
      if (size < 12) tiny.push(`${node.textContent.trim().slice(0, 20)}: ${size}px`);
    }
    const px = (selector) => Math.min(...[...document.querySelectorAll(selector)]
      .map((el) => parseFloat(getComputedStyle(el).fontSize)));
    return {
      small, tiny,
      letters: px('#TreasureTypeRadioGroup label'),
      fields: px('#GildmereForm .field, #GildmereForm .caption'),
      lists: px('#GildmereForm .list, #LogList button, #LogList input'),
      sideways: document.documentElement.scrollWidth - window.innerWidth,
    };
  });
}

describe('the page by touch', { concurrency: false }, () => {
  test('nginx serves the site as a static host does: each type named, text and module compressed, a cache lifetime', async () => {
    const types = { html: 'text/html; charset=utf-8', css: 'text/css; charset=utf-8', js: 'text/javascript; charset=utf-8',
      wasm: 'application/wasm', png: 'image/png', webmanifest: 'application/manifest+json; charset=utf-8' };
    for (const file of readdirSync(siteDir)) {
      const response = await fetch(site.url + file, { headers: { 'Accept-Encoding': 'gzip' } });
      const type = types[file.split('.').pop()];
      assert.deepEqual([response.status, response.headers.get('content-type'), response.headers.get('content-encoding'),
        response.headers.get('cache-control')], [200, type, type === 'image/png' ? null : 'gzip', 'max-age=600'], file);
      assert.deepEqual(Buffer.from(await response.arrayBuffer()), readFileSync(join(siteDir, file)), file);
    }
  });

  for (const size of sizes) {
    test(`at ${size.join(' × ')}: big targets, readable text, taps roll gildmere-roll's hoards, Share`, async () => {
      const shares = [];
      const page = await openTouch(site.url, size, () => {
        window.shared = [];
        navigator.share = (data) => { window.shared.push(data); return Promise.resolve(); };
      });
      assert.equal(await page.evaluate(() => matchMedia('(pointer: coarse)').matches), true);

      // Each key, tapped at its centre, selects its own letter.
      const keys = await page.$$eval('#TreasureTypeRadioGroup label', (labels) => labels.map((label) => label.textContent));
      assert.equal(keys.join(''), 'ABCDEFGHIJKLMNOPQRSTUVWXYZ');
      for (const letter of [...keys].reverse()) {
        await tapCentre(page, `#TreasureTypeRadioGroup label:nth-of-type(${letter.charCodeAt(0) - 64})`);
        assert.equal(await page.$eval('#TreasureTypeRadioGroup input:checked', (input) => input.value), letter);
      }
      // Still one radio group: the arrow keys move the one selection.
      await page.focus('#TreasureTypeRadioGroup input[value="A"]');
      await page.keyboard.press('ArrowRight');
      assert.deepEqual(await page.$$eval('input[name="TreasureTypeRadioGroup"]:checked', (inputs) =>
        inputs.map((input) => input.value)), ['B']);

      // Roll Treasure is large and, wherever the page stands in the window,
      // in view with nothing over it.
      await page.evaluate(() => window.scrollTo(0, 0));
      const roll = await page.evaluate(() => {
        const button = document.getElementById('RollButton');
        const r = button.getBoundingClientRect();
        const top = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
        return { width: r.width, height: r.height, inView: r.top >= 0 && r.bottom <= window.innerHeight, clear: button.contains(top) };
      });
      assert.ok(roll.width >= 200 && roll.height >= 56 && roll.inView && roll.clear, JSON.stringify(roll));

      const letters = 'AHZQC';
      const expected = oracle(letters);
      for (let i = 0; i < letters.length; ++i) {
        await tapPress(page, letters[i]);
        assert.deepEqual(await readHoard(page), expected[i], `tap ${i + 1} (${letters[i]})`);
      }
      await tapCentre(page, '#ShareButton');
      await page.waitForFunction(() => window.shared.length === 1);
      shares.push(...await page.evaluate(() => window.shared));
      const link = await page.$eval('#HoardLink', (a) => a.href);
      assert.equal(shares[0].url, link);
      assert.equal(shares[0].url, `${site.url}#seed=${/seed=(\d+)/.exec(link)[1]}&presses=C`);
      const worth = await page.textContent('#HoardWorth');
      for (const line of [worth, ...expected.at(-1).gems, ...expected.at(-1).art]) {
        assert.ok(shares[0].text.includes(line), `the shared text lacks "${line}"`);
      }

      // A hoard with both lists long: each shows whole, at full width, with
      // nothing to scroll sideways.
      await tapPress(page, 'H');
      const sizesNow = await measure(page);
      assert.equal(sizesNow.sideways, 0, 'the page scrolls sideways');
      assert.deepEqual(sizesNow.small, [], 'controls under 44 × 44');
      assert.deepEqual(sizesNow.tiny, [], 'text under 12 px');
      assert.ok(sizesNow.letters >= 18, `letters at ${sizesNow.letters}px`);
      assert.ok(sizesNow.fields >= 16 && sizesNow.lists >= 16, JSON.stringify(sizesNow));
      const lists = await page.evaluate(() => ['GemsListMemo', 'ArtListMemo'].map((id) => {
        const list = document.getElementById(id);
        const form = document.getElementById('GildmereForm').getBoundingClientRect();
        return { id, scrolls: list.scrollHeight > list.clientHeight + 1, share: list.getBoundingClientRect().width / form.width };
      }));
      for (const list of lists) assert.ok(!list.scrolls && list.share > 0.85, JSON.stringify(list));
      // Still a list to copy from and write in.
      await tapCentre(page, '#GemsListMemo');
      await page.keyboard.press('Control+End');
      await page.keyboard.type(' my note');
      assert.match(await page.inputValue('#GemsListMemo'), / my note$/);

      // Close fits on the screen.
      const close = await page.$eval('#CloseButton', (b) => b.getBoundingClientRect().toJSON());
      assert.ok(close.left >= 0 && close.right <= size[0], JSON.stringify(close));
      await page.context().close();
    });
  }

  test('the error box fits a phone, and turning the phone keeps the hoard shown', async () => {
    for (const size of [[320, 568], [780, 360]]) {
      const page = await openTouch(testSite.url, size);
      await tapPress(page, 'B');
      await page.locator('#ErrorDialog').waitFor();
      const box = await page.evaluate(() => ['ErrorDialog', 'ErrorOkButton']
        .map((id) => document.getElementById(id).getBoundingClientRect().toJSON()));
      assert.ok(box[0].left >= 0 && box[0].right <= size[0] && box[0].bottom <= size[1], JSON.stringify(box[0]));
      assert.ok(box[1].width >= 44 && box[1].height >= 44, JSON.stringify(box[1]));
      await tapCentre(page, '#ErrorOkButton');
      await page.context().close();
    }
    const page = await openTouch(site.url, [360, 780]);
    await tapPress(page, 'Z');
    await page.setViewportSize({ width: 780, height: 360 });
    assert.deepEqual(await readHoard(page), oracle('Z')[0]);
    assert.equal(await page.evaluate(() => document.documentElement.scrollWidth), 780);
    await page.context().close();
  });

  test('without the Web Share API there is no Share button', async () => {
    const page = await openTouch(site.url, [360, 780], () => { delete Navigator.prototype.share; });
    await tapPress(page, 'A');
    assert.equal(await page.isVisible('#CopyLinkButton'), true);
    assert.equal(await page.isVisible('#ShareButton'), false);
    await page.context().close();
  });

  test('Keep the screen on: off at first, then taken, remembered, and taken again on coming back', async () => {
    // A stand-in for the browser's wake lock that counts what is taken.
    const stub = () => {
      window.locks = { taken: 0, held: null };
      Object.defineProperty(navigator, 'wakeLock', {
        value: {
          request: async (type) => {
            if (type !== 'screen') throw new TypeError(type);
            const sentinel = new EventTarget();
            sentinel.release = async () => { window.locks.held = null; sentinel.dispatchEvent(new Event('release')); };
            window.locks.taken++;
            window.locks.held = sentinel;
            return sentinel;
          },
        },
      });
    };
    const page = await openTouch(site.url, [360, 780], stub);
    const locks = () => page.evaluate(() => ({ taken: window.locks.taken, held: window.locks.held !== null }));
    assert.equal(await page.isChecked('#WakeLockSwitch'), false);
    assert.deepEqual(await locks(), { taken: 0, held: false });
    await tapCentre(page, '#ScreenArea label');
    await page.waitForFunction(() => window.locks.held !== null);
    assert.equal(await page.isChecked('#WakeLockSwitch'), true);

    // Out of view the browser lets the lock go; back in view it is taken again.
    await page.evaluate(async () => {
      await window.locks.held.release();
      Object.defineProperty(document, 'visibilityState', { value: 'visible', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await page.waitForFunction(() => window.locks.held !== null);
    assert.deepEqual(await locks(), { taken: 2, held: true });

    // Remembered: the next visit takes it at once.
    await page.reload();
    await waitUntilReady(page);
    await page.waitForFunction(() => window.locks.held !== null);
    assert.equal(await page.isChecked('#WakeLockSwitch'), true);
    await tapCentre(page, '#ScreenArea label');
    await page.waitForFunction(() => window.locks.held === null);
    await page.reload();
    await waitUntilReady(page);
    assert.equal(await page.isChecked('#WakeLockSwitch'), false);
    assert.deepEqual(await locks(), { taken: 0, held: false });
    await page.context().close();
  });
});
