// What the page has beside the window, in Debian's Chromium against
// gildmere-roll: the worth, the dice and the party's shares of the hoard on
// screen; where it all stands at a desk; the printed page, read back by
// pdftotext; which messages go with the next action that works; and no
// serious accessibility fault with all of it shown.
// Run: npm test (after cmake --workflow --preset web and a release build of
// gildmere-roll).
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { hoards, press, waitUntilReady } from './support.mjs';
import { browser, newTab, open, site, testSite, useSites } from './harness.mjs';
import { reports, evening, listing, listed, roll, entryButton, V2, logOf, kind, replayLink, follow,
  shownText }
  from './log_support.mjs';

useSites({ width: 800, height: 900 });

const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

describe('beside the window', { concurrency: false }, () => {
  test('the worth, the dice and the shares of each hoard are gildmere-roll\'s', async () => {
    const page = await open(site.url);
    // Nothing to say before a hoard, whatever is asked for.
    await page.check('#DiceSwitch');
    await page.selectOption('#SplitCount', '5');
    for (const id of ['HoardWorth', 'DiceText', 'SplitText']) assert.equal(await shownText(page, id), null, id);

    // Hoards with and without gems and art objects, worth whole gold and
    // not (copper and silver only), magic items only.
    const letters = 'AJOHPQZCUSKWB';
    const expected = reports(letters, undefined, 5);
    for (let i = 0; i < letters.length; ++i) {
      await press(page, letters[i]);
      const what = `press ${i + 1} (${letters[i]})`;
      assert.equal(await shownText(page, 'HoardWorth'), expected[i].worth, what);
      assert.equal(await shownText(page, 'DiceText'), expected[i].dice, what);
      assert.equal(await shownText(page, 'SplitText'), expected[i].split, what);
    }
    assert.ok(expected.some((hoard) => hoard.worth.includes('.')), 'no hoard worth part of a gold piece');

    // The choices apply to the hoard on screen at once.
    const last = { seed: hoards(letters).at(-1).seed, type: letters.at(-1) };
    await page.selectOption('#SplitCount', '12');
    assert.equal(await shownText(page, 'SplitText'), reports(last.type, last.seed, 12)[0].split);
    await page.selectOption('#SplitCount', '0');
    assert.equal(await shownText(page, 'SplitText'), null);
    await page.uncheck('#DiceSwitch');
    assert.equal(await shownText(page, 'DiceText'), null);
    assert.equal(await shownText(page, 'HoardWorth'), expected.at(-1).worth);

    // A link's hoard, the last of its presses.
    await page.check('#DiceSwitch');
    await page.evaluate(() => { window.location.hash = 'seed=4294967295&presses=HQZ'; });
    const linked = reports('HQZ', 4294967295).at(-1);
    await page.waitForFunction((worth) => document.getElementById('HoardWorth').textContent === worth, linked.worth);
    assert.equal(await shownText(page, 'DiceText'), linked.dice);
    await page.context().close();
  });

  // The test site's row B fails.
  test('a roll that fails shows no worth, dice or shares and logs nothing; the next shows them again', async () => {
    const broken = await open(testSite.url);
    await broken.check('#DiceSwitch');
    await broken.selectOption('#SplitCount', '2');
    await press(broken, 'A');
    const first = reports('A', undefined, 2)[0];
    assert.equal(await shownText(broken, 'HoardWorth'), first.worth);
    await press(broken, 'B');
    await broken.locator('#ErrorDialog').waitFor();
    for (const id of ['HoardWorth', 'DiceText', 'SplitText']) assert.equal(await shownText(broken, id), null, id);
    assert.deepEqual(await listed(broken), listing([{ type: 'A', total: first.total, name: '' }]));
    await broken.click('#ErrorOkButton');
    await press(broken, 'A');
    assert.notEqual(await shownText(broken, 'HoardWorth'), null);
    assert.notEqual(await shownText(broken, 'SplitText'), null);
    assert.equal((await listed(broken)).length, 2);
    await broken.context().close();
  });

  test('the shares come out as worked by hand, and as gildmere-roll has them', async () => {
    const gem = {
      garnet1000: '» Garnet which is a deep red to violet crystal precious stone worth 1000 gold.',
      spinel: '» Spinel which is a red, red-brown, green or deep blue precious stone worth 1000 gold.',
      garnet250: '» Garnet which is a deep red to violet crystal precious stone worth 250 gold.',
      sardonyx: '» Sardonyx which is a red and white banded semi-precious stone worth 100 gold.',
      pearl: '» Pearl which is a pure white, rose or black fancy stone worth 90 gold.',
      rhodochrosite: '» Rhodochrosite which is a light pink ornamental stone worth 50 gold.',
      jade: '» Jade which is a light to dark green or white fancy stone worth 50 gold.',
      bloodstone: '» Bloodstone which is a dark grey, red flecked semi-precious stone worth 35 gold.',
      mossAgate: '» Moss Agate which is a pink, yellow-white, gray-green moss-like marked ornamental stone worth 20 gold.',
      eyeAgate: '» Eye Agate which is a gray, white, brown, blue and green circled ornamental stone worth 8 gold.',
      onyx: '» Onyx which is a black, white or banded semi-precious stone worth 75 gold.',
    };
    const coinsOnly = (from, to, worth) => Array.from({ length: to - from + 1 },
      (_, i) => `  Share ${from + i}, worth ${worth} gold: coins only`);
    const cases = [
      {
        what: 'coins that divide: 300 copper, 100 silver, 600 gold, 400 platinum among 4',
        seed: 2765782946, type: 'Z', shares: 4,
        text: ['Split among 4:',
          '  Coins for each share: 75 copper, 25 silver, 150 gold, 100 platinum (35 lb)',
          '  Coins left over: none',
          // 0.75 + 2.50 + 150 + 500
          ...coinsOnly(1, 4, '653.25')],
      },
      {
        what: 'coins that do not divide: 13 copper between 2',
        seed: 3544126525, type: 'J', shares: 2,
        text: ['Split among 2:', '  Coins for each share: 6 copper (0.6 lb)', '  Coins left over: 1 copper (0.1 lb)',
          ...coinsOnly(1, 2, '0.06')],
      },
      {
        what: 'one gem among three, no coins',
        seed: 2007203581, type: 'Q', shares: 3,
        text: ['Split among 3:', '  Coins for each share: none', '  Coins left over: none',
          '  Share 1, worth 8 gold:', `    ${gem.eyeAgate}`, ...coinsOnly(2, 3, '0')],
      },
      {
        what: 'one gem and 100 platinum among the most, 12',
        seed: 669777574, type: 'C', shares: 12,
        // 8 platinum each is 40 gold; 4 platinum left.
        text: ['Split among 12:', '  Coins for each share: 8 platinum (0.8 lb)', '  Coins left over: 4 platinum (0.4 lb)',
          '  Share 1, worth 115 gold:', `    ${gem.onyx}`, ...coinsOnly(2, 12, '40')],
      },
      {
        // Worth 1600, 800, 600, 300, 100, 100, 90, 80, 30, 20: after the four
        // largest each goes to the poorest share.
        what: 'ten art objects among 4',
        seed: 468379797, type: 'A', shares: 4,
        text: ['Split among 4:', '  Coins for each share: none', '  Coins left over: none',
          '  Share 1, worth 1600 gold:', '    » Crown worth 1600 gold.',
          '  Share 2, worth 800 gold:', '    » Statuette worth 800 gold.',
          // 600, then Wine at 600 against 670 on share 4, then Talisman at 630
          '  Share 3, worth 650 gold:', '    » Orb worth 600 gold.', '    » Wine worth 30 gold.',
          '    » Talisman worth 20 gold.',
          // 300 + 100 + 100 + 90 + 80: each while it stayed below 600
          '  Share 4, worth 670 gold:', '    » Goblet worth 300 gold.', '    » Medallion worth 100 gold.',
          '    » Cameo worth 100 gold.', '    » Chain worth 90 gold.', '    » Statuette worth 80 gold.'],
      },
      {
        // Three worth 1000 (two gems, then the Crown) go one to each share,
        // all equal: the gems first, each to the lowest-numbered. Coins are
        // 333 copper and 333 gold each, 336.33 gold.
        what: 'ties: equal values and equal shares, 10 gems and 3 art objects among 3',
        seed: 0, type: 'A', shares: 3,
        text: ['Split among 3:', '  Coins for each share: 333 copper, 333 gold (66.6 lb)',
          '  Coins left over: 1 copper, 1 gold (0.2 lb)',
          // Garnet 1000, then the Talisman 900 on a three-way tie
          '  Share 1, worth 2236.33 gold:', `    ${gem.garnet1000}`, '    » Talisman worth 900 gold.',
          // Spinel 1000, Garnet 250, then the first Rhodochrosite (1586.33
          // against 1596.33) and the Jade (1636.33 against 1646.33)
          '  Share 2, worth 1686.33 gold:', `    ${gem.spinel}`, `    ${gem.garnet250}`,
          `    ${gem.rhodochrosite}`, `    ${gem.jade}`,
          // Crown 1000, Sardonyx, Pearl, Painting, the second Rhodochrosite,
          // Bloodstone and Moss Agate; gems listed before art objects
          '  Share 3, worth 1701.33 gold:', `    ${gem.sardonyx}`, `    ${gem.pearl}`, `    ${gem.rhodochrosite}`,
          `    ${gem.bloodstone}`, `    ${gem.mossAgate}`, '    » Crown worth 1000 gold.',
          '    » Painting worth 70 gold.'],
      },
    ];
    const page = await open(site.url);
    for (const { what, seed, type, shares, text } of cases) {
      const byHand = text.map((line) => `${line}\n`).join('');
      const cli = reports(type, seed, shares)[0].split;
      assert.equal(cli, byHand, `gildmere-roll: ${what}`);
      await follow(page, { seed, type });
      await page.selectOption('#SplitCount', String(shares));
      assert.equal(await shownText(page, 'SplitText'), byHand, `the page: ${what}`);
      await page.selectOption('#SplitCount', '0');
    }
    await page.context().close();
  });

  test('at a desk the companion stands beside the window, and the window is as it is under a narrower one', async () => {
    // Type A from this seed: 40 gems and 7 art objects, so the lists scroll.
    const hoard = { seed: 3452992312, type: 'A' };
    const looks = {};
    for (const width of [800, 1280]) {
      const page = await open(replayLink(site.url, hoard), { viewport: { width, height: 800 } });
      await page.check('#DiceSwitch');
      await page.selectOption('#SplitCount', '3');
      await page.mouse.move(0, 0);
      const boxes = await page.evaluate(() => {
        const box = (element) => element.getBoundingClientRect().toJSON();
        const origin = box(document.getElementById('GildmereForm'));
        return {
          frame: box(document.getElementById('Frame')),
          // Every control of the window against the window's corner.
          controls: Array.from(document.querySelectorAll('#GildmereForm [id]'), (element) => {
            const r = box(element);
            return [element.id, r.left - origin.left, r.top - origin.top, r.width, r.height];
          }),
          companion: Array.from(document.querySelectorAll('main > .beside'))
            .filter((element) => element.getBoundingClientRect().height > 0)
            .map((element) => ({ id: element.id, ...box(element) })),
          pageWidth: document.documentElement.scrollWidth,
        };
      });
      looks[width] = { ...boxes, png: (await page.locator('#Frame').screenshot()).toString('base64') };
      const { frame, companion, pageWidth } = boxes;
      assert.ok(pageWidth <= width, `${width}: the page is ${pageWidth} pixels wide`);
      assert.deepEqual(companion.map((c) => c.id), ['HoardWorth', 'LinkArea', 'HoardTools', 'DiceArea', 'SplitArea',
        'ExportArea', 'LogArea', 'ScreenArea'], `${width}`);
      for (const c of companion) {
        if (width === 1280) {
          assert.ok(c.left >= frame.right + 12 && c.right <= width, `1280: ${c.id} spans ${c.left}..${c.right}`);
        } else {
          assert.ok(c.top >= frame.bottom,
            `800: ${c.id} starts at ${c.top}, in the window's ${frame.top}..${frame.bottom}`);
        }
      }
      if (width === 1280) {
        assert.equal(companion[0].top, frame.top, 'the worth level with the window\'s top');
        // Scrolled down to the log, the window stays in view beside it.
        await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
        const scrolled = await page.evaluate(() => ({
          frame: document.getElementById('Frame').getBoundingClientRect().toJSON(),
          scrollY: window.scrollY,
        }));
        assert.ok(scrolled.scrollY > 0, 'the page scrolls');
        assert.ok(scrolled.frame.top >= 0 && scrolled.frame.bottom <= 800,
          `the window at ${scrolled.frame.top} after scrolling`);
      }
      if (width === 1280) {
        // Pixel by pixel, the largest difference of a colour channel: the
        // gradients' dithering follows the screen, so where the window stands
        // moves a channel by a few levels at most; anything drawn otherwise,
        // or a pixel out of place, moves it by far more.
        const most = await page.evaluate(async (pngs) => {
          const data = await Promise.all(pngs.map(async (base64) => {
            const bitmap = await createImageBitmap(new Blob([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))]));
            const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
            canvas.getContext('2d').drawImage(bitmap, 0, 0);
            return canvas.getContext('2d').getImageData(0, 0, bitmap.width, bitmap.height);
          }));
          if (data[0].width !== data[1].width || data[0].height !== data[1].height) return Infinity;
          return data[0].data.reduce((top, value, i) => Math.max(top, Math.abs(value - data[1].data[i])), 0);
        }, [looks[800].png, looks[1280].png]);
        assert.ok(most <= 4, `the window drawn otherwise beside the companion: a channel differs by ${most}`);
      }
      await page.context().close();
    }
    assert.deepEqual(looks[1280].controls, looks[800].controls);
    assert.equal(looks[1280].frame.width, looks[800].frame.width);
    assert.equal(looks[1280].frame.height, looks[800].frame.height);
  });

  test('printed: the hoard whole, every gem and art line, and the whole log, without a control', async () => {
    const letters = 'ABCDEFGHIJKL';
    const hoard = { seed: 3452992312, type: 'A' };
    const [big] = hoards(hoard.type, hoard.seed);
    assert.equal(big.gems.length, 40);
    const page = await open(site.url, { viewport: { width: 1280, height: 800 } });
    for (const letter of letters) await press(page, letter);
    await page.fill('input[aria-label="Name of hoard 2"]', 'Crypt under the mill');
    await page.check('#DiceSwitch');
    await follow(page, hoard);
    const entries = (await listed(page)).map((row) => row.entry);

    // What print media shows of the page's controls: only the log's entries
    // and names, as plain text.
    await page.emulateMedia({ media: 'print' });
    const controls = await page.$$eval('button, select, input, textarea', (elements) => elements
      .filter((element) => element.getClientRects().length > 0 && getComputedStyle(element).visibility !== 'hidden')
      .map((element) => {
        const style = window.getComputedStyle(element);
        const plain = style.borderTopWidth === '0px' && style.backgroundColor === 'rgba(0, 0, 0, 0)';
        const kind = element.matches('#LogList .entry') ? 'entry' : element.matches('#LogList input') ? 'name' : element.id;
        return `${kind}${plain ? '' : ' as a box'}`;
      }));
    assert.deepEqual(controls.sort(), [...entries.map(() => 'entry'), 'name'].sort());
    await page.emulateMedia({ media: null });

    const work = mkdtempSync(join(tmpdir(), 'gildmere-print-'));
    try {
      const pdf = join(work, 'page.pdf');
      await page.pdf({ path: pdf, format: 'A4' });
      const text = execFileSync('pdftotext', ['-layout', pdf, '-'], { encoding: 'utf8' });
      const flat = text.replace(/\s+/g, ' ');
      const has = (line) => flat.includes(line.replace(/\s+/g, ' '));
      for (const line of [...big.gems.map((gem) => gem.line), ...big.art_objects.map((art) => art.line)]) {
        assert.ok(has(line), `the printed page lacks "${line}"`);
      }
      assert.equal(entries.length, letters.length);
      for (const line of [...entries, 'Crypt under the mill', 'Treasure Types: A ', 'Gold', 'Magic', 'Gems',
        'Art Objects', 'The dice as they fell']) {
        assert.ok(has(line), `the printed page lacks "${line}"`);
      }
      for (const control of ['Roll Treasure', 'Close', 'Copy', 'Download', 'Show the dice', 'Split among', 'Pay in',
        'Clear the log', 'name it', 'Link to this hoard', 'Treasure Types: A B']) {
        assert.ok(!has(control), `the printed page shows "${control}"`);
      }
    } finally {
      rmSync(work, { recursive: true, force: true });
    }
    await page.context().close();
  });

  test('a failed action\'s message goes with the next action that succeeds; one about what still holds stays', async () => {
    const roll = (page) => press(page, 'B');
    const download = (page) => page.click('#DownloadExportButton');
    const refuseCopies = () => {
      const refused = () => Promise.reject(new DOMException('Write permission denied.', 'NotAllowedError'));
      navigator.clipboard.writeText = refused;
      navigator.clipboard.write = refused;
    };
    const cases = [
      { what: 'an export with no hoard, then a roll', where: 'ExportStatus',
        fail: (page) => page.click('#CopyExportButton'), message: 'There is no hoard to export: roll one first.',
        then: roll, after: '' },
      { what: 'an export of an empty log, then a roll', where: 'ExportStatus',
        fail: async (page) => { await page.selectOption('#ExportWhat', 'log'); await download(page); },
        message: 'The log is empty: roll a hoard first.', then: roll, after: '' },
      { what: 'an export with no hoard, then a hoard chosen in the log', where: 'ExportStatus', stored: 'A',
        fail: (page) => page.click('#CopyExportButton'), message: 'There is no hoard to export: roll one first.',
        then: (page) => entryButton(page, 1).click(), after: '' },
      { what: 'a refused copy of an export, then a download', where: 'ExportStatus', init: refuseCopies,
        fail: async (page) => { await roll(page); await page.click('#CopyExportButton'); },
        message: 'This browser would not copy; Download gives the same text as a file.',
        then: download, after: 'Downloaded the Markdown of hoard 1 as gildmere-hoard-1-B.md.' },
      { what: 'a refused copy of the link, then a download', where: 'LinkStatus', init: refuseCopies,
        fail: async (page) => { await roll(page); await page.click('#CopyLinkButton'); },
        message: (page) => `Copy this link: ${new URL('#seed=0&presses=B', page.url()).href}`,
        then: download, after: '' },
      { what: 'a bad link, then a download', where: 'LinkError',
        fail: async (page) => {
          await roll(page);
          await page.evaluate(() => { window.location.hash = 'seed=5&presses=ABc'; });
        },
        message: '"c" (press 3) is not a treasure type: presses are capital letters A to Z (did you mean "C"?).',
        then: download, after: '' },
      { what: 'a damaged stored log, then a roll and a download', where: 'LogMessage', stored: 'A',
        damaged: true, fail: () => {},
        message: '1 stored hoard was damaged and stays stored as it was, unlisted; the other 1 is listed.',
        then: async (page) => { await roll(page); await download(page); },
        after: '1 stored hoard was damaged and stays stored as it was, unlisted; the other 1 is listed.' },
    ];
    for (const { what, where, init, stored: letters, damaged, fail, message, then, after } of cases) {
      const context = await browser.newContext({ viewport: { width: 800, height: 900 } });
      if (init) await context.addInitScript(init);
      const page = await newTab(context);
      if (letters) {
        const entries = evening(letters, 77);
        const text = logOf(damaged ? [...entries, '{"hoard":"x","seed":1,"type":"a","evening":"e1"}'] : entries);
        await context.addInitScript(([key, log]) => {
          if (!window.localStorage.getItem(key)) window.localStorage.setItem(key, log);
        }, [V2, text]);
      }
      await page.goto(site.url);
      await waitUntilReady(page);
      await fail(page);
      const expected = typeof message === 'function' ? message(page) : message;
      await page.waitForFunction((id) => document.getElementById(id).textContent !== '', where);
      assert.ok((await page.textContent(`#${where}`)).endsWith(expected), `${what}: ${await page.textContent(`#${where}`)}`);
      await then(page);
      await page.waitForFunction(([id, text]) => document.getElementById(id).textContent === text, [where, after]);
      assert.equal(await page.textContent(`#${where}`), after, what);
      await context.close();
    }
  });

  test('axe-core finds no serious or critical fault with the log, the dice and the shares shown', async () => {
    for (const viewport of [{ width: 800, height: 900 }, { width: 360, height: 640 }]) {
      const page = await open(site.url, { bypassCSP: true, viewport, permissions: ['clipboard-read', 'clipboard-write'] });
      // A message about a damaged line above the list too.
      await page.evaluate(() => window.localStorage.setItem('gildmere-log /', '{"seed":1,"type":"A","name":"Cellar"}\n{'));
      await page.reload();
      await waitUntilReady(page);
      for (const letter of 'AHQ') await press(page, letter);
      await page.check('#DiceSwitch');
      await page.selectOption('#SplitCount', '4');
      await page.fill('input[aria-label="Name of hoard 3"]', 'The bridge');
      await page.click('#CopyExportButton');
      await page.waitForFunction(() => document.getElementById('ExportStatus').textContent !== '');
      for (const id of ['LogMessage', 'DiceText', 'SplitText', 'ExportStatus']) {
        assert.notEqual(await shownText(page, id) ?? '', '', id);
      }
      await page.addScriptTag({ path: axePath });
      const result = await page.evaluate(() => window.axe.run(document));
      const bad = result.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical');
      assert.deepEqual(bad.map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target).join(', ')})`), [],
        `${viewport.width} pixels wide`);
      await page.context().close();
    }
  });
});
