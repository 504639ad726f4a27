// The browser page in Debian's Chromium, against gildmere-roll as the oracle:
// the same hoards for the same presses and seeds, links that replay them,
// bad links refused, rolls offline, updates that arrive whole behind a server
// with ordinary caching headers, two copies on one host, the error report,
// keyboard use, and no serious accessibility fault or console error.
// Run: npm test (after cmake --workflow --preset web and a release build of
// gildmere-roll).
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { appendFileSync, cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, utimesSync,
  writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fieldIds, oracle, press, readHoard, repo, serve, siteDir, waitUntilReady } from './support.mjs';
import { browser, newTab, open, problems, site, testSite, useSites } from './harness.mjs';

const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

const emptyWindow = { fields: fieldIds.map(() => ''), gems: [], art: [], selected: 'A' };

useSites({ width: 800, height: 700 });

// A later build of the site: index.html, the script, the style and the
// module with other bytes, put together by the build's own step, so that its
// worker lists them with their digests under a new name.
function laterBuild(work, from, tag) {
  const files = join(work, `${tag}-files`);
  cpSync(from, files, { recursive: true });
  rmSync(join(files, 'sw.js'));
  const mark = `build ${tag}`;
  const html = join(files, 'index.html');
  writeFileSync(html, readFileSync(html, 'utf8').replace('<head>', `<head>\n<!-- ${mark} -->`));
  appendFileSync(join(files, 'gildmere.js'), `\n// ${mark}\n`);
  appendFileSync(join(files, 'gildmere.css'), `\n/* ${mark} */\n`);
  // A custom section, which the engine skips.
  const name = Buffer.from('build');
  const text = Buffer.from(tag);
  appendFileSync(join(files, 'gildmere.wasm'),
    Buffer.concat([Buffer.from([0, 1 + name.length + text.length, name.length]), name, text]));
  const out = join(work, tag);
  execFileSync('cmake', [`-DOUT=${out}`, `-DFILES=${readdirSync(files).map((f) => join(files, f)).join(';')}`,
    `-DSW_TEMPLATE=${join(repo, 'web/page/sw.js.in')}`, '-P', join(repo, 'web/assemble_site.cmake')]);
  return out;
}

// Gives every file of `dir` the date `days` ago.
function dated(dir, days) {
  const when = new Date(Date.now() - days * 86400000);
  for (const file of readdirSync(dir)) utimesSync(join(dir, file), when, when);
}

// What a site's worker should hold: each file's SHA-256 by its path under
// `base`, the folder's own address being its index.html.
function digestsOf(dir, base = '/') {
  const digest = (file) => createHash('sha256').update(readFileSync(join(dir, file))).digest('hex');
  const result = { [base]: digest('index.html') };
  for (const file of readdirSync(dir)) if (file !== 'sw.js') result[base + file] = digest(file);
  return result;
}

// The caches that hold files of the page's scope, each as its files'
// SHA-256 by path.
function cachedFiles(page) {
  return page.evaluate(async () => {
    const scope = (await navigator.serviceWorker.ready).scope;
    const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
    const result = [];
    for (const name of await caches.keys()) {
      const cache = await caches.open(name);
      const requests = await cache.keys();
      if (!requests.some((request) => request.url.startsWith(scope))) continue;
      const files = {};
      for (const request of requests) {
        // The worker's own note that the version is complete.
        if (request.url.endsWith('/.complete')) continue;
        const bytes = await (await cache.match(request)).arrayBuffer();
        files[new URL(request.url).pathname] = hex(await crypto.subtle.digest('SHA-256', bytes));
      }
      result.push(files);
    }
    return result;
  });
}

const updateNotice = 'A new version of Gildmere is ready: reload to use it.';

describe('the page', { concurrency: false }, () => {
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
    const form = 'Links read #seed=N&presses=LETTERS, and &split=SHARES (2 to 12) where the hoard is shared out.';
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
      ['seed=5&presses=A&colour=red', `it has "colour", which is not seed, presses or split. ${form}`],
      ['Seed=5&presses=A', `it has "Seed", which is not seed, presses or split. ${form}`],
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

  test('it can be installed, and after one visit it opens and rolls with no network', async () => {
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

  test('a redeploy reaches the page whole, past the HTTP cache, and the hoard on screen stays', async () => {
    const work = mkdtempSync(join(tmpdir(), 'gildmere-deploy-'));
    const v1 = join(work, 'v1');
    cpSync(siteDir, v1, { recursive: true });
    const v2 = laterBuild(work, v1, 'v2');
    const v3 = laterBuild(work, v2, 'v3');
    // An upload cut short: v2's worker and page beside v1's script, style and module.
    const half = join(work, 'half');
    cpSync(v1, half, { recursive: true });
    for (const file of ['sw.js', 'index.html']) cpSync(join(v2, file), join(half, file));
    // Each deployed a day after the one before, as their files' dates say.
    dated(v1, 4);
    dated(half, 3);
    dated(v2, 2);
    dated(v3, 1);
    const server = await serve(v1);
    const context = await browser.newContext({ viewport: { width: 800, height: 700 } });
    try {
      const page = await newTab(context);
      await page.goto(server.url);
      await waitUntilReady(page);
      await page.evaluate(() => navigator.serviceWorker.ready);
      await press(page, 'H');
      await press(page, 'Q');
      const hoard = await readHoard(page);
      assert.deepEqual(await cachedFiles(page), [digestsOf(v1)]);

      // Controlled by v1 from now on.
      await page.reload();
      await waitUntilReady(page);
      server.deploy(half);
      const outcome = await page.evaluate(async () => {
        const registration = await navigator.serviceWorker.ready;
        const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
        const found = new Promise((done) => {
          registration.addEventListener('updatefound', () => done(registration.installing), { once: true });
        });
        await registration.update();
        const worker = await Promise.race([found, sleep(10000)]);
        if (!worker) return 'no new worker';
        while (worker.state === 'installing') await sleep(50);
        return worker.state;
      });
      assert.equal(outcome, 'redundant', 'a version with files of another installed');
      assert.deepEqual(await cachedFiles(page), [digestsOf(v1)]);
      assert.equal(await page.textContent('#UpdateNotice'), '');

      // The whole of v2, found while the page is open (as the browser's own
      // checks find it): the page says so, and a reload brings it.
      server.deploy(v2);
      await page.evaluate(async () => (await navigator.serviceWorker.ready).update());
      await page.waitForFunction(() => document.getElementById('UpdateNotice').textContent !== '');
      assert.equal(await page.textContent('#UpdateNotice'), updateNotice);
      // One line under the window, its button beside the text.
      const at = await page.evaluate(() => Object.fromEntries(['Frame', 'UpdateNotice', 'UpdateButton']
        .map((id) => [id, document.getElementById(id).getBoundingClientRect().toJSON()])));
      assert.ok(at.UpdateNotice.top >= at.Frame.bottom && at.UpdateButton.top < at.UpdateNotice.bottom &&
        at.UpdateButton.left > at.UpdateNotice.right, JSON.stringify(at));
      assert.deepEqual(await readHoard(page), hoard);
      await page.reload();
      await waitUntilReady(page);
      assert.ok(await page.evaluate(() => document.head.innerHTML.includes('build v2')), 'v1 after a reload');
      assert.deepEqual(await readHoard(page), hoard);
      assert.equal(await page.textContent('#UpdateNotice'), '');
      // v1's files stay until v2's worker takes over, once no tab is open;
      // v2's are all there, whole.
      assert.deepEqual((await cachedFiles(page)).filter((files) => files['/'] !== digestsOf(v1)['/']), [digestsOf(v2)]);

      // v3 while two tabs are open: both say so; once they are closed, the
      // next tab opens on v3.
      const other = await newTab(context);
      await other.goto(server.url);
      await waitUntilReady(other);
      server.deploy(v3);
      await other.evaluate(async () => (await navigator.serviceWorker.ready).update());
      for (const tab of [page, other]) {
        await tab.waitForFunction(() => document.getElementById('UpdateNotice').textContent !== '');
        assert.equal(await tab.textContent('#UpdateNotice'), updateNotice);
      }
      await page.close();
      await other.close();
      const reopened = await newTab(context);
      await reopened.goto(server.url);
      await waitUntilReady(reopened);
      assert.ok(await reopened.evaluate(() => document.head.innerHTML.includes('build v3')), 'v2 in a new tab');
      assert.deepEqual(await cachedFiles(reopened), [digestsOf(v3)]);
      // The log kept H and Q: the new version goes on after them.
      await press(reopened, 'A');
      assert.deepEqual(await readHoard(reopened), oracle('HQA')[2]);
    } finally {
      await context.close();
      await server.close();
      rmSync(work, { recursive: true, force: true });
    }
  });

  test('two copies under two paths of one origin both keep working offline', async () => {
    const work = mkdtempSync(join(tmpdir(), 'gildmere-scopes-'));
    cpSync(siteDir, join(work, 'a'), { recursive: true });
    // The other copy of another build, as a site and its trial run would be.
    cpSync(laterBuild(work, siteDir, 'later'), join(work, 'b'), { recursive: true });
    const server = await serve(work);
    const context = await browser.newContext({ viewport: { width: 800, height: 700 } });
    try {
      const tabs = {};
      for (const path of ['a', 'b']) {
        tabs[path] = await newTab(context);
        await tabs[path].goto(`${server.url}${path}/`);
        await waitUntilReady(tabs[path]);
        await tabs[path].evaluate(async () => {
          const worker = (await navigator.serviceWorker.ready).active;
          while (worker.state !== 'activated') await new Promise((done) => setTimeout(done, 50));
        });
        if (path === 'a') {
          // Caches as earlier builds named them, one of each copy: /b/'s
          // worker removes its own only.
          await tabs.a.evaluate(async (base) => {
            await (await caches.open('gildmere-00aa')).put(`${base}a/`, new Response('an earlier /a/'));
            await (await caches.open('gildmere-00bb')).put(`${base}b/`, new Response('an earlier /b/'));
          }, server.url);
        }
      }
      const names = await tabs.a.evaluate(() => caches.keys());
      assert.ok(names.includes('gildmere-00aa') && !names.includes('gildmere-00bb'), names.join(', '));
      await tabs.a.evaluate(() => caches.delete('gildmere-00aa'));
      await context.setOffline(true);
      for (const path of ['a', 'b']) {
        await tabs[path].reload();
        await waitUntilReady(tabs[path]);
        await press(tabs[path], 'K');
        assert.deepEqual(await readHoard(tabs[path]), oracle('K')[0], `/${path}/ offline`);
      }
      assert.deepEqual(await cachedFiles(tabs.a), [digestsOf(join(work, 'a'), '/a/')]);
      assert.deepEqual(await cachedFiles(tabs.b), [digestsOf(join(work, 'b'), '/b/')]);
    } finally {
      await context.close();
      await server.close();
      rmSync(work, { recursive: true, force: true });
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
