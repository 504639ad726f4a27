// The browser page in Debian's Chromium, against gildmere-roll as the oracle:
// the same hoards for the same presses and seeds, links that replay them,
// bad links refused, rolls offline, the error report, keyboard use, and no
// serious accessibility fault or console error.
// Run: npm test (after cmake --workflow --preset web and a release build of
// gildmere-roll).
import { after, afterEach, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { fieldIds, launch, readHoard, repo, serve, siteDir, testSiteDir, waitUntilReady } from './support.mjs';

const gildmereRoll = process.env.GILDMERE_ROLL ?? join(repo, 'build/release/cli/gildmere-roll');
const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

// The hoards gildmere-roll rolls for `letters`, as the window shows them.
function oracle(letters, seed) {
  // It takes at most 1000 letters an argument.
  const args = ['--json', ...(seed === undefined ? [] : ['--seed', String(seed)]), ...letters.match(/.{1,1000}/g)];
  const out = execFileSync(gildmereRoll, args, { encoding: 'utf8', maxBuffer: 256 << 20 });
  const count = (n) => (n === 0 ? ' ' : String(n));
  return out.trim().split('\n').map((line) => {
    const roll = JSON.parse(line);
    return {
      fields: [roll.copper, roll.silver, roll.gold, roll.platinum, roll.gem_count, roll.art_count]
        .map(count).concat(roll.magic_items),
      gems: roll.gems.map((gem) => gem.line),
      art: roll.art_objects.map((art) => art.line),
      selected: roll.type,
    };
  });
}

const emptyWindow = { fields: fieldIds.map(() => ''), gems: [], art: [], selected: 'A' };

let browser;
let site;
let testSite;
let problems; // console errors and uncaught exceptions of the current test's pages

before(async () => {
  for (const needed of [gildmereRoll, join(siteDir, 'index.html'), join(testSiteDir, 'index.html')]) {
    assert.ok(existsSync(needed), `${needed} is missing: build the release and web presets first`);
  }
  browser = await launch();
  site = await serve(siteDir);
  testSite = await serve(testSiteDir);
});

after(async () => {
  await browser?.close();
  await site?.close();
  await testSite?.close();
});

afterEach(() => {
  assert.deepEqual(problems, [], 'the page reported errors');
});

async function open(url, options = {}) {
  problems = problems ?? [];
  const context = await browser.newContext({ viewport: { width: 800, height: 700 }, ...options });
  const page = await context.newPage();
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`uncaught: ${error.message}`));
  await page.goto(url);
  await waitUntilReady(page);
  return page;
}

async function press(page, letter) {
  await page.check(`#TreasureTypeRadioGroup input[value="${letter}"]`);
  await page.click('#RollButton');
}

describe('the page', { concurrency: false }, () => {
  test('opens as the window does, its controls where the layout puts them', async (t) => {
    problems = [];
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
    problems = [];
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.route('**/gildmere.wasm', (route) => route.abort());
    await page.goto(site.url);
    await page.waitForFunction(() => document.getElementById('LinkError').textContent !== '');
    assert.match(await page.textContent('#LinkError'), /^Gildmere could not start its engine \(Failed to fetch\)\. Reload the page to try again; it needs a browser with WebAssembly\.$/);
    assert.equal(await page.isDisabled('#RollButton'), true);
    await context.close();
    // The failed loads this test asked for are no fault of the page.
    problems = [];
  });

  test('fits a phone held upright, scaled down whole', async () => {
    problems = [];
    const page = await open(site.url, { viewport: { width: 360, height: 640 }, isMobile: true, hasTouch: true });
    const { window, close, pageWidth } = await page.evaluate(() => {
      const box = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
      return { window: box('GildmereForm'), close: box('CloseButton'), pageWidth: document.documentElement.scrollWidth };
    });
    assert.ok(pageWidth <= 360, `the page is ${pageWidth} pixels wide`);
    assert.ok(window.left >= 0 && window.right <= 360, `the window spans ${window.left}..${window.right}`);
    const scale = window.width / 520;
    assert.ok(scale < 1 && scale > 0.6, `scale ${scale}`);
    assert.ok(Math.abs(window.height - 366 * scale) < 1.5);
    assert.ok(Math.abs(close.left - window.left - 440 * scale) < 1.5);
    assert.ok(Math.abs(close.width - 75 * scale) < 1.5);
    await page.context().close();
  });

  test('the first roll of each type shows what the desktop window shows', async () => {
    problems = [];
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
    problems = [];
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

  test('links replay the last hoard of gildmere-roll --seed N, with its letter selected', async () => {
    problems = [];
    const many = 'ZYXWVUTSRQPONMLKJIHGFEDCBA'.repeat(400).slice(0, 10000);
    const cases = [
      [0, 'A'], [1, 'H'], [7, 'QQQ'], [123456789, 'ABCDEFGHIJKLMNOPQRSTUVWXYZ'],
      [2147483648, 'S'], [4294967295, 'Z'], [31337, many],
    ];
    const page = await open(site.url);
    for (const [seed, presses] of cases) {
      // A new fragment in the same tab, as pasting a link does.
      await page.evaluate((hash) => { window.location.hash = hash; }, `seed=${seed}&presses=${presses}`);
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
    problems = [];
    const page = await open(site.url, { permissions: ['clipboard-read', 'clipboard-write'] });
    assert.equal(await page.isVisible('#HoardLink'), false);
    for (const letter of 'AHZQ') await press(page, letter);
    const shown = await readHoard(page);
    const href = await page.getAttribute('#HoardLink', 'href');
    const match = /^#seed=(\d+)&presses=([A-Z])$/.exec(href);
    assert.ok(match, href);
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
    problems = [];
    const form = 'Links read #seed=N&presses=LETTERS.';
    const cases = [
      ['seed=4294967296&presses=A', 'the seed 4294967296 is out of range: it must be from 0 to 4294967295.'],
      ['seed=99999999999999999999999&presses=A', 'the seed 99999999999999999999… is out of range: it must be from 0 to 4294967295.'],
      ['seed=-1&presses=A', 'the seed "-1" is not a whole number from 0 to 4294967295.'],
      ['seed=12x&presses=A', 'the seed "12x" is not a whole number from 0 to 4294967295.'],
      ['seed=&presses=A', 'the seed "" is not a whole number from 0 to 4294967295.'],
      ['seed=5&presses=ABa', '"a" (press 3) is not a treasure type: presses are capital letters A to Z (did you mean "A"?).'],
      ['seed=5&presses=A%20B', '"%" (press 2) is not a treasure type: presses are capital letters A to Z.'],
      ['seed=5&presses=A1', '"1" (press 2) is not a treasure type: presses are capital letters A to Z.'],
      [`seed=5&presses=${'A'.repeat(10001)}`, 'it has 10,001 presses; a link holds at most 10,000.'],
      ['seed=5&presses=', 'it has no presses: give 1 to 10,000 capital letters A to Z.'],
      ['seed=5', `it has no presses. ${form}`],
      ['presses=A', `it has no seed. ${form}`],
      ['seed=5&presses=A&seed=6', `it gives seed twice. ${form}`],
      ['seed=5&presses=A&colour=red', `it has "colour", which is neither seed nor presses. ${form}`],
      ['Seed=5&presses=A', `it has "Seed", which is neither seed nor presses. ${form}`],
    ];
    for (const [fragment, message] of cases) {
      const page = await open(`${site.url}#${fragment}`);
      assert.equal(await page.textContent('#LinkError'), `This link rolls nothing: ${message}`, fragment.slice(0, 60));
      assert.deepEqual(await readHoard(page), emptyWindow, fragment.slice(0, 60));
      await page.context().close();
    }

    // Pasted over a hoard on screen, a bad link leaves it and the random state alone.
    const page = await open(site.url);
    await press(page, 'C');
    const shown = await readHoard(page);
    await page.evaluate(() => { window.location.hash = 'seed=5&presses=ABc'; });
    await page.waitForFunction(() => document.getElementById('LinkError').textContent !== '');
    assert.deepEqual(await readHoard(page), shown);
    await press(page, 'C');
    assert.deepEqual(await readHoard(page), oracle('CC')[1]);
    await page.context().close();
  });

  test('it can be installed, and after one visit it opens and rolls with no network', async () => {
    problems = [];
    const own = await serve(siteDir);
    const page = await open(own.url);
    await page.evaluate(() => navigator.serviceWorker.ready);
    // Chromium would offer to install it as an app: nothing is wrong with its
    // manifest, icons or service worker. (Playwright's profiles are private
    // ones, where Chromium installs nothing at all.)
    const cdp = await page.context().newCDPSession(page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors.filter((e) => e.errorId !== 'in-incognito'), []);
    await own.close();
    await page.context().setOffline(true);
    await page.reload();
    await waitUntilReady(page);
    await press(page, 'A');
    assert.deepEqual(await readHoard(page), oracle('A')[0]);
    // A link works offline too.
    await page.goto(`${own.url}#seed=42&presses=KM`);
    await page.reload();
    await waitUntilReady(page);
    await page.waitForFunction(() => document.getElementById('CopperLabel').value !== '');
    assert.deepEqual(await readHoard(page), oracle('KM', 42).at(-1));
    await page.context().close();
  });

  test('the keyboard reaches and works every control, in the window\'s order', async () => {
    problems = [];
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
    // The roll button takes the focus here, unlike the desktop's: a page's
    // only action must be reachable without a pointer.
    await page.keyboard.press('Tab');
    assert.equal(await focused(), 'RollButton');
    await page.keyboard.press('Space');
    await page.keyboard.press('Enter');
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

  test('Close ends the run: the window goes and a new start rolls from the beginning', async () => {
    problems = [];
    const page = await open(site.url);
    await press(page, 'A');
    await page.click('#CloseButton');
    await page.locator('#ClosedNotice').waitFor();
    assert.equal(await page.isVisible('#GildmereForm'), false);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'ClosedNotice');
    await page.click('text=start Gildmere again');
    await waitUntilReady(page);
    assert.deepEqual(await readHoard(page), emptyWindow);
    await press(page, 'A');
    assert.deepEqual(await readHoard(page), oracle('A')[0]);
    await page.context().close();
  });

  test('a roll\'s error is reported in a box titled Gildmere and the page goes on', async () => {
    problems = [];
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
    problems = [];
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
