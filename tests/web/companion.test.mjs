// What the page has beside the window for the game master, in Debian's
// Chromium against gildmere-roll: the worth, the dice and the party's shares
// of the hoard on screen; the evening's log, kept in the browser through
// reloads, other tabs, a closed browser, no network and damaged storage; the
// names given there; the exports, read back by real parsers; the companion
// beside the window on a wide screen; the printed page, read back by
// pdftotext; and which messages go with the next action that works.
// Run: npm test (after cmake --workflow --preset web and a release build of
// gildmere-roll).
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { parse as parseCsv } from 'csv-parse/sync';
import { hoards, oracle, press, readHoard, rollArguments, rollCommand, serve, siteDir, waitUntilReady }
  from './support.mjs';
import { browser, newTab, open, problems, site, testSite, useSites } from './harness.mjs';

const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

// Each roll of gildmere-roll's report with its draws (and with `split`, its
// shares): the worth line, the total in gold, and the draws and shares each
// as the page shows them, every line without the report's indent.
function reports(letters, seed, split) {
  const args = ['--trace', ...(split ? ['--split', String(split)] : []), ...rollArguments(letters, seed)];
  const unindented = (lines, indent) => lines.map((line) => {
    assert.ok(line.startsWith(' '.repeat(indent)), line);
    return `${line.slice(indent)}\n`;
  }).join('');
  return rollCommand(args).split(/^Roll \d+: type [A-Z]\n/m).slice(1).map((block) => {
    const lines = block.split('\n').filter((line) => line !== '');
    assert.equal(lines[0], '  Draws:');
    const hoardAt = lines.findIndex((line, i) => i > 0 && !line.startsWith('    '));
    const worth = lines.find((line) => line.startsWith('  Worth in gold: ')).slice(2);
    const splitAt = lines.findIndex((line) => line.startsWith('  Split among '));
    return {
      worth,
      total: /, total (\S+)$/.exec(worth)[1],
      dice: unindented(lines.slice(1, hoardAt), 4),
      split: splitAt < 0 ? '' : unindented(lines.slice(splitAt), 2),
    };
  });
}

// The hoards of a run of presses as the log keeps them, oldest first: what
// rolls each again, its total, and gildmere-roll's record of it.
function evening(letters, seed) {
  const json = hoards(letters, seed);
  const text = reports(letters, seed);
  return json.map((hoard, i) => ({ seed: hoard.seed, type: hoard.type, name: '', total: text[i].total, json: hoard,
    report: text[i] }));
}

// The log as the page should list it, newest first.
function listing(entries, current = -1) {
  return entries.map((entry, i) => ({
    entry: `Hoard ${i + 1}: type ${entry.type}, worth ${entry.total} gold`,
    name: entry.name,
    label: `Name of hoard ${i + 1}`,
    current: i === current,
  })).reverse();
}

// The log as the page lists it, newest first.
function listed(page) {
  return page.$$eval('#LogList li.hoard', (rows) => rows.map((row) => {
    const button = row.querySelector('button.entry');
    const name = row.querySelector('input');
    return {
      entry: button.textContent,
      name: name.value,
      label: name.getAttribute('aria-label'),
      current: button.getAttribute('aria-current') === 'true',
    };
  }));
}

// The hoards of a log, one object a line, oldest first, as `stored` gives
// the browser's.
const storeOf = (entries) => entries.map(({ seed, type, name }) => JSON.stringify({ seed, type, name })).join('\n');

// Where the next press starts after `entry`: the seed of the press after it.
const nextAfter = (entry) => hoards(`${entry.type}A`, entry.seed)[1].seed;

// A log as the page stores it: its header, one evening of no known day,
// a line for each of `lines` (an entry is its hoard's, a string is as it
// is) and, after the newest entry, where the next press starts.
function logOf(lines) {
  const entries = lines.filter((line) => typeof line !== 'string');
  let id = 0;
  return [{ gildmere_log: 2 }, { evening: 'e1', date: '', title: '' },
    ...lines.map((line) => (typeof line === 'string' ? line
      : { hoard: `h${++id}`, seed: line.seed, type: line.type, name: line.name, evening: 'e1' })),
    ...(entries.length ? [{ next: nextAfter(entries.at(-1)) }] : []),
  ].map((line) => (typeof line === 'string' ? line : JSON.stringify(line))).join('\n');
}

// The key of the folder's log, whether opened as "/" or "/index.html".
const logKey = (folder = '/') => `gildmere-log ${folder} v2`;

// A log as the page stored it before this format, under `gildmere-log /`.
const oldStoreOf = storeOf;

// The log as the browser stores it, every line.
function storedLines(page) {
  return page.evaluate(() => window.localStorage.getItem(
    `gildmere-log ${window.location.pathname.replace(/\/index\.html$/, '/')} v2`));
}

// The hoards the browser stores, as storeOf writes them: its other lines
// left out.
async function stored(page) {
  const text = await storedLines(page);
  return text === null ? null : text.split('\n').flatMap((line) => {
    try {
      return [JSON.parse(line)];
    } catch {
      return [];
    }
  }).filter((line) => line && typeof line === 'object' && Object.keys(line)[0] === 'hoard')
    .map(({ seed, type, name }) => JSON.stringify({ seed, type, name })).join('\n');
}

// A tab of a new browser whose store holds `items` when the page first
// reads it: written by the first document of the browser before the page's
// script runs, so no storage event follows, and no write can still be on
// its way to the store (as a large one from another page can be).
async function openStored(url, items, options = {}) {
  const context = await browser.newContext({ viewport: { width: 800, height: 900 }, ...options });
  await context.addInitScript((entries) => {
    if (window.localStorage.getItem('gildmere-test-stored')) return;
    window.localStorage.setItem('gildmere-test-stored', '1');
    for (const [name, value] of entries) window.localStorage.setItem(name, value);
  }, Object.entries(items));
  const page = await newTab(context);
  await page.goto(url);
  await waitUntilReady(page);
  return page;
}

// The rows of the list, each marked, so that a later look can tell a row
// kept from one drawn again.
function markRows(page) {
  return page.$$eval('#LogList li.hoard', (rows) => rows.forEach((row, i) => { row.kept = i; }));
}
const keptRows = (page) => page.$$eval('#LogList li.hoard', (rows) => rows.map((row) => row.kept));

function entryButton(page, number) {
  return page.locator('#LogList button.entry', { hasText: new RegExp(`^Hoard ${number}: `) });
}

// Today, as the page dates an evening: the local date, "2026-12-13".
function localDay() {
  const now = new Date();
  return [now.getFullYear(), now.getMonth() + 1, now.getDate()].map((n) => String(n).padStart(2, '0')).join('-');
}

// The page's address with the fragment that rolls a hoard again.
const replayLink = (site, hoard) => `${site}#seed=${hoard.seed}&presses=${hoard.type}`;

// Gold as a number of hundredths, so that sums stay whole.
const cents = (gold) => Math.round(Number(gold) * 100);

// The blocks of a CommonMark document as `cmark -t xml` reads them: headings,
// lists (each item's text), paragraphs (their text, strong text and links).
function commonMark(markdown) {
  const xml = execFileSync('cmark', ['-t', 'xml'], { input: markdown, encoding: 'utf8' });
  const root = { tag: 'root', attributes: {}, children: [] };
  const open = [root];
  const entity = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };
  const unescape = (text) => text.replace(/&(#x[0-9a-f]+|#\d+|\w+);/gi, (whole, name) => (name[0] === '#'
    ? String.fromCodePoint(Number(name[1] === 'x' ? `0${name.slice(1)}` : name.slice(1))) : entity[name]));
  const body = xml.replace(/^<\?xml[^>]*>\s*<!DOCTYPE[^>]*>\s*/, '');
  for (const [, closing, tag, attributes, empty, text] of body.matchAll(/<(\/?)([\w:]+)([^>]*?)(\/?)>|([^<]+)/g)) {
    const parent = open.at(-1);
    if (text !== undefined) {
      if (parent.tag === 'text' || parent.tag === 'code') parent.children.push(unescape(text));
    } else if (closing) {
      assert.equal(open.pop().tag, tag);
    } else {
      const node = { tag, attributes: {}, children: [] };
      for (const [, key, value] of attributes.matchAll(/([\w:]+)="([^"]*)"/g)) node.attributes[key] = unescape(value);
      parent.children.push(node);
      if (!empty) open.push(node);
    }
  }
  const plain = (node) => (typeof node === 'string' ? node
    : node.tag === 'softbreak' ? ' ' : node.children.map(plain).join(''));
  const [document] = root.children;
  return document.children.map((block) => {
    switch (block.tag) {
      case 'heading': return [`h${block.attributes.level}`, plain(block)];
      case 'list': return ['list', block.children.map(plain)];
      case 'paragraph': return ['paragraph', block.children.map((inline) => (inline.tag === 'link'
        ? { link: inline.attributes.destination, text: plain(inline) }
        : inline.tag === 'strong' ? { strong: plain(inline) } : plain(inline)))];
      default: return [block.tag, plain(block)];
    }
  });
}

// A hoard as its Markdown should read, from gildmere-roll's record of it.
function markdownBlocks(number, hoard, name, worth, link) {
  const blocks = [
    ['h2', `Hoard ${number}: type ${hoard.type}${name ? `, ${name}` : ''}`],
    // The coin kinds it holds, then the counts.
    ['list', [...Object.entries({ Copper: hoard.copper, Silver: hoard.silver, Gold: hoard.gold,
      Platinum: hoard.platinum }).filter(([, count]) => count > 0).map(([kind, count]) => `${kind}: ${count}`),
    `Gems: ${hoard.gem_count}`, `Art objects: ${hoard.art_count}`, `Magic items: ${hoard.magic_items}`]],
  ];
  // Each gem and art line with one list mark: the Markdown's, not the line's own "» ".
  const unmarked = (line) => line.replace(/^» /, '');
  if (hoard.gems.length) {
    blocks.push(['h3', `Gems, worth ${hoard.gem_value} gold`], ['list', hoard.gems.map((gem) => unmarked(gem.line))]);
  }
  if (hoard.art_objects.length) {
    blocks.push(['h3', `Art objects, worth ${hoard.art_value} gold`],
      ['list', hoard.art_objects.map((art) => unmarked(art.line))]);
  }
  blocks.push(['paragraph', [{ strong: worth }]],
    ['paragraph', [`Coins weigh ${hoard.coin_weight_lb} lb, at 10 coins to the pound`]],
    ['paragraph', [{ link, text: 'Roll this hoard again' }]]);
  return blocks;
}

useSites({ width: 800, height: 900 });

// Follows a link in the tab, as pasting it into the address bar does.
async function follow(page, hoard) {
  const fragment = `#seed=${hoard.seed}&presses=${hoard.type}`;
  await page.evaluate((hash) => { window.location.hash = hash; }, fragment);
  await page.waitForFunction((href) => document.getElementById('HoardLink').getAttribute('href') === href, fragment);
}

const shownText = (page, id) => page.evaluate((which) => {
  const element = document.getElementById(which);
  return element.closest('[hidden]') ? null : element.textContent;
}, id);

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

    // A roll that fails shows no worth, dice or shares, and adds nothing to
    // the log; the next one shows them again. (The test site's row B fails.)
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

  test('the log keeps each press through a reload, other tabs, a closed browser and no network', async () => {
    const own = await serve(siteDir);
    const letters = 'AHQZC';
    const entries = evening(letters);
    const first = await browser.newContext({ viewport: { width: 800, height: 900 } });
    let second;
    try {
      const page = await newTab(first);
      await page.goto(own.url);
      await waitUntilReady(page);
      assert.deepEqual(await listed(page), []);
      assert.equal(await page.isVisible('#LogEmpty'), true);
      assert.equal(await page.isVisible('#ClearLogButton'), false);
      for (const letter of letters) await press(page, letter);
      assert.deepEqual(await listed(page), listing(entries, 4));
      assert.equal(await stored(page), storeOf(entries));
      assert.equal(await page.isVisible('#LogEmpty'), false);
      // A link rolls a hoard without adding it.
      await follow(page, entries[1]);
      assert.deepEqual(await listed(page), listing(entries, 1));

      await page.reload();
      await waitUntilReady(page);
      assert.deepEqual(await listed(page), listing(entries, 1), 'after a reload');

      // Another tab lists the same, and each follows what the other does.
      const other = await newTab(first);
      await other.goto(own.url);
      await waitUntilReady(other);
      assert.deepEqual(await listed(other), listing(entries));
      // The link was a look back: the next press goes on after the newest.
      await press(page, 'K');
      entries.push(evening(`${letters}K`)[5]);
      await other.waitForFunction((count) => document.querySelectorAll('#LogList li.hoard').length === count, 6);
      assert.deepEqual(await listed(other), listing(entries));
      await other.fill('input[aria-label="Name of hoard 2"]', 'The troll bridge');
      entries[1].name = 'The troll bridge';
      await page.waitForFunction(() => document.querySelector('#LogList input[aria-label="Name of hoard 2"]').value !== '');
      assert.deepEqual(await listed(page), listing(entries, 5));
      assert.equal(await stored(page), storeOf(entries));

      // The browser closed and opened again, with what it had stored.
      const state = await first.storageState();
      await first.close();
      second = await browser.newContext({ viewport: { width: 800, height: 900 }, storageState: state });
      const again = await newTab(second);
      await again.goto(own.url);
      await waitUntilReady(again);
      assert.deepEqual(await listed(again), listing(entries), 'in a new browser');

      // With no network, from the service worker.
      await again.evaluate(() => navigator.serviceWorker.ready);
      await own.close();
      await second.setOffline(true);
      await again.reload();
      await waitUntilReady(again);
      assert.deepEqual(await listed(again), listing(entries), 'offline');
      // A new browser goes on with the evening: no hoard comes again.
      await press(again, 'A');
      entries.push(evening(`${letters}KA`)[6]);
      assert.deepEqual(await listed(again), listing(entries, 6), 'a press offline');
      await again.goto(own.url);
      await waitUntilReady(again);
      assert.deepEqual(await listed(again), listing(entries), 'offline, after a reload');
      assert.equal(await stored(again), storeOf(entries));
    } finally {
      await first.close();
      await second?.close();
      await own.close();
    }
  });

  test('two copies under two paths of one host keep a log each', async () => {
    const work = mkdtempSync(join(tmpdir(), 'gildmere-logs-'));
    for (const path of ['a', 'b']) cpSync(siteDir, join(work, path), { recursive: true });
    const server = await serve(work);
    const context = await browser.newContext();
    try {
      const tabs = {};
      for (const path of ['a', 'b']) {
        tabs[path] = await newTab(context);
        await tabs[path].goto(`${server.url}${path}/`);
        await waitUntilReady(tabs[path]);
      }
      await press(tabs.a, 'A');
      await press(tabs.b, 'H');
      await press(tabs.b, 'Q');
      const a = evening('A');
      const b = evening('HQ');
      for (const [path, entries] of [['a', a], ['b', b]]) {
        await tabs[path].reload();
        await waitUntilReady(tabs[path]);
        assert.deepEqual(await listed(tabs[path]), listing(entries, entries.length - 1), `/${path}/`);
        assert.equal(await stored(tabs[path]), storeOf(entries), `/${path}/`);
      }
      // "/a/index.html" is the page of "/a/", with its log.
      const index = await newTab(context);
      await index.goto(`${server.url}a/index.html`);
      await waitUntilReady(index);
      assert.deepEqual(await listed(index), listing(a));
      await press(index, 'Q');
      a.push(evening('AQ')[1]); // a page just opened goes on with its log
      assert.equal(await stored(tabs.a), storeOf(a));
      await index.close();
      // Clearing one leaves the other.
      tabs.a.once('dialog', (dialog) => dialog.accept());
      await tabs.a.click('#ClearLogButton');
      await tabs.b.reload();
      await waitUntilReady(tabs.b);
      assert.deepEqual(await listed(tabs.b), listing(b, 1));
    } finally {
      await context.close();
      await server.close();
      rmSync(work, { recursive: true, force: true });
    }
  });

  test('a log kept under /index.html is taken over by the one log of the folder', async () => {
    const [first, second, third] = evening('AHQ');
    const page = await openStored(site.url, {
      'gildmere-log /': oldStoreOf([first]),
      'gildmere-log /index.html': oldStoreOf([{ ...second, name: 'Kept' }, third]),
    });
    const entries = [first, { ...second, name: 'Kept' }, third];
    assert.deepEqual(await listed(page), listing(entries));
    assert.equal(await page.textContent('#LogMessage'), '');
    assert.equal(await stored(page), storeOf(entries));
    // The earlier keys stay as they were, for a page of that version.
    assert.equal(await page.evaluate(() => window.localStorage.getItem('gildmere-log /index.html')),
      oldStoreOf([{ ...second, name: 'Kept' }, third]));
    assert.equal(await page.evaluate(() => window.localStorage.getItem('gildmere-log /')), oldStoreOf([first]));
    await page.goto(`${site.url}index.html`);
    await waitUntilReady(page);
    assert.deepEqual(await listed(page), listing(entries));
    await page.context().close();
  });

  test('another tab\'s change redraws only what changed: a name being typed keeps its box, text and caret', async () => {
    const page = await open(site.url);
    for (const letter of 'AHQ') await press(page, letter);
    const entries = evening('AHQ');
    const other = await newTab(page.context());
    await other.goto(site.url);
    await waitUntilReady(other);
    await markRows(other);
    const box = 'input[aria-label="Name of hoard 2"]';
    await other.click(box);
    await other.keyboard.type('Troll');
    await other.keyboard.press('ArrowLeft');
    await other.keyboard.press('ArrowLeft');
    await other.keyboard.press('ArrowLeft');

    // A press in the first tab adds a row above the rest.
    await press(page, 'Z');
    entries.push(evening('QZ', entries[2].seed)[1]);
    await other.waitForFunction(() => document.querySelectorAll('#LogList li.hoard').length === 4);
    const focus = () => other.evaluate(() => {
      const box = document.activeElement;
      return [box.getAttribute('aria-label'), box.value, box.selectionStart, box.selectionEnd];
    });
    assert.deepEqual(await focus(), ['Name of hoard 2', 'Troll', 2, 2]);
    assert.deepEqual(await keptRows(other), [undefined, 0, 1, 2]);
    await other.keyboard.type('x');
    entries[1].name = 'Trxoll';
    await page.waitForFunction(() => document.querySelector('input[aria-label="Name of hoard 2"]').value === 'Trxoll');
    assert.deepEqual(await listed(page), listing(entries, 3));
    assert.deepEqual(await listed(other), listing(entries));

    // A name typed in the first tab shows in the other, its rows kept.
    await markRows(other);
    await page.fill('input[aria-label="Name of hoard 4"]', 'Bridge');
    entries[3].name = 'Bridge';
    await other.waitForFunction(() => document.querySelector('input[aria-label="Name of hoard 4"]').value === 'Bridge');
    assert.deepEqual(await keptRows(other), [0, 1, 2, 3]);

    // A clear of the whole store from the other tab empties the list.
    await other.evaluate(() => window.localStorage.clear());
    await page.waitForFunction(() => document.querySelectorAll('#LogList li.hoard').length === 0);
    assert.equal(await page.isVisible('#LogEmpty'), true);
    assert.equal(await page.isVisible('#ClearLogButton'), false);
    await press(page, 'A');
    assert.deepEqual(await listed(page), listing([evening('ZA', entries[3].seed)[1]], 0));
    await page.context().close();
  });

  test('the damaged-log notice stays while other tabs change the log', async () => {
    const [a, b] = evening('AB');
    const notice = '1 stored line was damaged and stays stored as it was, unlisted; 2 hoards are listed.';
    const page = await openStored(site.url, { [logKey()]: logOf([a, '{', b]) });
    assert.equal(await page.textContent('#LogMessage'), notice);
    const other = await newTab(page.context());
    await other.goto(site.url);
    await waitUntilReady(other);
    await press(other, 'H');
    await other.fill('input[aria-label="Name of hoard 1"]', 'Cellar');
    await page.waitForFunction(() => document.querySelector('input[aria-label="Name of hoard 1"]').value === 'Cellar');
    assert.equal(await page.textContent('#LogMessage'), notice);
    assert.equal((await listed(page)).length, 3);
    await page.context().close();
  });

  test('the hoard marked current is the newest entry that rolls it', async () => {
    // A log that holds one hoard twice: choosing either marks the newer.
    const [first, second] = evening('AA');
    const entries = [first, second, { ...first }];
    const page = await openStored(site.url, { [logKey()]: logOf(entries) });
    await entryButton(page, 1).click();
    assert.deepEqual(await listed(page), listing(entries, 2));
    await entryButton(page, 2).click();
    assert.deepEqual(await listed(page), listing(entries, 1));
    await page.context().close();
  });

  test('the link carries the split: written as the split changes, and a link with one chooses it', async () => {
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
    // Choosing a split rolls nothing and logs nothing.
    assert.deepEqual(await readHoard(page), shown);
    assert.equal((await listed(page)).length, 1);

    // Opened fresh, as a link from elsewhere is: the split chosen, the
    // shares shown, and the address the link of the last press.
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

    // A link without a split leaves the one chosen, and the address says so.
    await page.selectOption('#SplitCount', '4');
    await page.evaluate(() => { window.location.hash = 'seed=9&presses=J'; });
    await page.waitForFunction(() => document.getElementById('HoardLink').getAttribute('href') === '#seed=9&presses=J&split=4');
    assert.equal(await page.inputValue('#SplitCount'), '4');
    assert.equal(new URL(page.url()).hash, '#seed=9&presses=J&split=4');
    assert.equal(await shownText(page, 'SplitText'), reports('J', 9, 4)[0].split);
    // A log entry shown again keeps the split chosen too.
    await entryButton(page, 1).click();
    assert.equal(new URL(page.url()).hash, '#seed=0&presses=A&split=4');
    assert.deepEqual(await readHoard(page), shown);
    await page.context().close();
  });

  test('with a split chosen, every export carries the shares as gildmere-roll --split writes them', async () => {
    const letters = 'AHZ';
    const page = await open(site.url, { permissions: ['clipboard-read', 'clipboard-write'] });
    for (const letter of letters) await press(page, letter);
    await page.selectOption('#SplitCount', '3');
    const copied = async (what, format) => {
      await page.selectOption('#ExportWhat', what);
      await page.selectOption('#ExportFormat', { label: format });
      await page.evaluate(() => { document.getElementById('ExportStatus').textContent = ''; });
      await page.click('#CopyExportButton');
      await page.waitForFunction(() => document.getElementById('ExportStatus').textContent.startsWith('Copied'));
      return page.evaluate(() => navigator.clipboard.readText());
    };
    // gildmere-roll's, byte for byte, but for the links, which lead to this page.
    const cli = (flag) => rollCommand(['--split', '3', flag, letters]).replaceAll('https://gildmere.github.io/gildmere/',
      site.url);
    const json = {};
    for (const [format, flag] of [['Markdown', '--markdown'], ['CSV', '--csv'], ['JSON Lines', '--json']]) {
      let text = await copied('log', format);
      if (format === 'Markdown') {
        // The evening's heading and total around the hoards, which are gildmere-roll's.
        assert.match(text, /^# Evening 1, \d{4}\\-\d\d\\-\d\d\n\n/);
        assert.match(text, /\n\*\*Evening total: [0-9.]+ gold in 3 hoards\*\*\n\n$/);
        text = text.slice(text.indexOf('\n\n') + 2, text.lastIndexOf('**Evening total'));
      }
      assert.equal(text, cli(flag), `the log as ${format}`);
      json[format] = text;
    }
    // The hoard on screen alone: the last of them.
    assert.equal(await copied('hoard', 'JSON Lines'), `${cli('--json').trim().split('\n')[2]}\n`);

    // Hoard 1, from the random state 0, as worked by hand in the shares'
    // test above: 1000 copper and 1000 gold a third each, one of each left.
    const { split } = JSON.parse(json['JSON Lines'].split('\n')[0]);
    assert.equal(split.among, 3);
    assert.deepEqual(split.coins_each, { copper: 333, silver: 0, gold: 333, platinum: 0 });
    assert.deepEqual(split.coins_left, { copper: 1, silver: 0, gold: 1, platinum: 0 });
    assert.deepEqual(split.shares.map((share) => share.value), [2236.33, 1686.33, 1701.33]);
    const markdown = json.Markdown.split('\n');
    assert.deepEqual(markdown.filter((line) => line.startsWith('### Split among')),
      ['### Split among 3', '### Split among 3', '### Split among 3']);
    const rows = parseCsv(json.CSV, { record_delimiter: '\r\n', columns: true });
    assert.deepEqual([...new Set(rows.filter((row) => row.item === 'share').map((row) => row.hoard))], ['1', '2', '3']);

    // No split, no shares.
    await page.selectOption('#SplitCount', '0');
    assert.equal(await copied('log', 'JSON Lines'), rollCommand(['--json', letters])
      .replaceAll('https://gildmere.github.io/gildmere/', site.url));
    await page.context().close();
  });

  test('names with control characters and formulas stay inert text in every export, and every export is whole', async () => {
    const entries = evening('AHQ');
    const names = ['=HYPERLINK("http://evil.example/","click")', 'a\u0000b\u001b[31m\tc', '{onclick="alert(1)"} ~~x~~'];
    const kept = ['=HYPERLINK("http://evil.example/","click")', 'ab[31m c', '{onclick="alert(1)"} ~~x~~'];
    const page = await openStored(site.url, { [logKey()]: logOf(entries.map((entry, i) => ({ ...entry, name: names[i] }))) },
      { permissions: ['clipboard-read', 'clipboard-write'] });
    assert.deepEqual((await listed(page)).map((row) => row.name), [...kept].reverse());
    // Typed or pasted into a name box, a control character goes and the caret stays.
    await page.click('input[aria-label="Name of hoard 2"]');
    await page.keyboard.press('End');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.insertText('\u0007\t!');
    assert.deepEqual(await page.evaluate(() => [document.activeElement.value, document.activeElement.selectionStart]),
      ['ab[31m  !c', 9]);
    kept[1] = 'ab[31m  !c';
    assert.equal((await stored(page)).split('\n').map((line) => JSON.parse(line).name)[1], kept[1]);

    await page.selectOption('#ExportWhat', 'log');
    const exported = {};
    for (const format of ['Markdown', 'CSV', 'JSON Lines']) {
      await page.selectOption('#ExportFormat', { label: format });
      await page.click('#CopyExportButton');
      await page.waitForFunction((status) => document.getElementById('ExportStatus').textContent === status,
        `Copied the ${format} of 3 hoards.`);
      exported[format] = await page.evaluate(() => navigator.clipboard.readText());
      assert.doesNotMatch(exported[format], /[\u0000-\u0009\u000b\u000c\u000e-\u001f\u007f-\u009f]/, format);
    }
    const rows = parseCsv(exported.CSV, { record_delimiter: '\r\n', columns: true });
    assert.deepEqual([...new Set(rows.map((row) => row.hoard))], ['1', '2', '3']);
    assert.deepEqual([...new Set(rows.map((row) => row.name))], [`'${kept[0]}`, kept[1], kept[2]]);
    assert.deepEqual(commonMark(exported.Markdown).filter(([block]) => block === 'h2'),
      entries.map((entry, i) => ['h2', `Hoard ${i + 1}: type ${entry.type}, ${kept[i]}`]));
    assert.deepEqual(exported['JSON Lines'].trim().split('\n').map((line) => JSON.parse(line).name), kept);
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

  test('clearing asks first: No keeps the log, Yes empties it and the store', async () => {
    const entries = evening('AB');
    const page = await open(site.url);
    const asked = [];
    await press(page, 'A');
    // A log of one hoard is asked about in the singular.
    page.once('dialog', (dialog) => { asked.push(dialog.message()); dialog.dismiss(); });
    await page.click('#ClearLogButton');
    assert.deepEqual(asked, ['Clear the 1 hoard from the log? It cannot be brought back.']);
    await press(page, 'B');
    // Another tab of the same browser follows.
    const other = await newTab(page.context());
    await other.goto(site.url);
    await waitUntilReady(other);
    assert.deepEqual(await listed(other), listing(entries));
    page.once('dialog', (dialog) => { asked.push(dialog.message()); dialog.dismiss(); });
    await page.click('#ClearLogButton');
    assert.equal(asked[1], 'Clear all 2 hoards from the log? They cannot be brought back.');
    assert.deepEqual(await listed(page), listing(entries, 1));
    assert.equal(await stored(page), storeOf(entries));

    page.once('dialog', (dialog) => { asked.push(dialog.message()); dialog.accept(); });
    await page.click('#ClearLogButton');
    assert.equal(asked.length, 3);
    assert.deepEqual(await listed(page), []);
    assert.equal(await stored(page), '');
    assert.equal(await page.isVisible('#LogEmpty'), true);
    assert.equal(await page.isVisible('#ClearLogButton'), false);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'LogTitle');
    await other.waitForFunction(() => document.querySelectorAll('#LogList li.hoard').length === 0);
    assert.equal(await other.isVisible('#LogEmpty'), true);
    await other.close();
    // The hoard on screen stays; the log is gone for good.
    assert.deepEqual(await readHoard(page), oracle('AB')[1]);
    await page.reload();
    await waitUntilReady(page);
    assert.deepEqual(await listed(page), []);
    await press(page, 'Q');
    assert.deepEqual(await listed(page), listing([evening('BQ', entries[1].seed)[1]], 0));
    await page.context().close();
  });

  test('names stay through a reload and go into every export, read back by a CSV parser, cmark and JSON', async () => {
    const letters = 'AJHQS';
    const entries = evening(letters);
    // gildmere-roll --stats AJHQS: a whole hoard is worth 4552.02 gold on
    // the mean; the five hoards' total_value add up to 22760.08.
    const ajhqsTotal = '22760.08';
    // Commas and quotes for CSV, Markdown's own characters, letters past
    // ASCII, and no name at all.
    const names = ['Ogre cave, "the big one"', '', 'Sir Ødegård’s «vault» 🐉', '*Lich* [tomb] <b>#1</b> \\ _x_ `y` | z',
      'Mimic! 50% off; 1. 2. - + = ~'];
    const page = await open(site.url, { permissions: ['clipboard-read', 'clipboard-write'] });

    // Nothing to export yet: one line says so.
    for (const [what, status] of [['hoard', 'There is no hoard to export: roll one first.'],
      ['log', 'The log is empty: roll a hoard first.']]) {
      await page.selectOption('#ExportWhat', what);
      await page.click('#CopyExportButton');
      assert.equal(await page.textContent('#ExportStatus'), status);
    }

    for (const letter of letters) await press(page, letter);
    for (const [i, name] of names.entries()) {
      await page.fill(`input[aria-label="Name of hoard ${i + 1}"]`, name);
      entries[i].name = name;
    }
    assert.equal(await stored(page), storeOf(entries));
    await page.reload();
    await waitUntilReady(page);
    assert.deepEqual(await listed(page), listing(entries, 4), 'after a reload');
    // No more than 100 characters are taken.
    await page.fill('input[aria-label="Name of hoard 2"]', '');
    await page.type('input[aria-label="Name of hoard 2"]', 'y'.repeat(104));
    assert.equal(JSON.parse((await stored(page)).split('\n')[1]).name, 'y'.repeat(100));
    await page.fill('input[aria-label="Name of hoard 2"]', '');

    // This hoard: the third.
    await entryButton(page, 3).click();
    const formats = await page.$$eval('#ExportFormat option', (options) => options.map((option) =>
      ({ value: option.value, caption: option.textContent, extension: option.dataset.extension })));
    assert.deepEqual(formats.map((format) => format.caption),
      ['Markdown', 'CSV', 'JSON Lines', 'HTML', 'Foundry VTT journal']);
    const exported = {};
    for (const [what, file, of] of [['hoard', 'gildmere-hoard-3-H', 'hoard 3'], ['log', 'gildmere-hoards', '5 hoards']]) {
      await page.selectOption('#ExportWhat', what);
      for (const format of formats) {
        await page.selectOption('#ExportFormat', format.value);
        const label = `${format.caption} of ${of}`;
        await page.click('#CopyExportButton');
        await page.waitForFunction((status) => document.getElementById('ExportStatus').textContent === status,
          `Copied the ${label}.`);
        const copied = Buffer.from(await page.evaluate(() => navigator.clipboard.readText()), 'utf8');
        const [download] = await Promise.all([page.waitForEvent('download'), page.click('#DownloadExportButton')]);
        const name = `${file}.${format.extension}`;
        assert.equal(download.suggestedFilename(), name);
        assert.equal(await page.textContent('#ExportStatus'), `Downloaded the ${label} as ${name}.`);
        const bytes = readFileSync(await download.path());
        assert.ok(bytes.equals(copied), `${label}: the clipboard holds what the download holds`);
        exported[`${what} ${format.caption}`] = bytes.toString('utf8');
      }
    }
    const chosen = { hoard: [entries[2]], log: entries };
    const numberOf = (entry) => entries.indexOf(entry) + 1;

    // CSV: as gildmere-roll writes it, with the names given and links to
    // this page; its values add up to the hoards' worth.
    const header = ['hoard', 'name', 'type', 'seed', 'item', 'what', 'count', 'value', 'line', 'link', 'copper',
      'coin_weight_lb'];
    const readCsv = (text) => {
      assert.ok(text.endsWith('\r\n'));
      const [head, ...rows] = parseCsv(text, { record_delimiter: '\r\n' });
      assert.deepEqual(head, header);
      return rows.map((row) => Object.fromEntries(header.map((column, i) => [column, row[i]])));
    };
    const cliRows = readCsv(rollCommand(['--csv', letters]));
    for (const what of ['hoard', 'log']) {
      const rows = readCsv(exported[`${what} CSV`]);
      const numbers = chosen[what].map((entry) => String(numberOf(entry)));
      assert.deepEqual(rows, cliRows.filter((row) => numbers.includes(row.hoard)).map((row) => {
        const entry = entries[Number(row.hoard) - 1];
        return { ...row, name: entry.name, link: replayLink(site.url, entry) };
      }), `${what}: the rows of gildmere-roll --csv`);
      for (const entry of chosen[what]) {
        const { json } = entry;
        const own = rows.filter((row) => row.hoard === String(numberOf(entry)));
        const of = (item) => own.filter((row) => row.item === item);
        const sum = (list) => list.reduce((total, row) => total + cents(row.value), 0);
        assert.equal(sum(own), cents(json.total_value), `${what}: hoard ${numberOf(entry)} in all`);
        assert.deepEqual(own.map((row) => row.copper), own.map((row) => (row.value ? String(cents(row.value)) : '')));
        assert.equal(sum(of('coins')), cents(json.coin_value));
        assert.deepEqual(of('coins').map((row) => [row.what.toLowerCase(), Number(row.count)]),
          Object.entries({ copper: json.copper, silver: json.silver, gold: json.gold, platinum: json.platinum })
            .filter(([, count]) => count > 0));
        assert.deepEqual(of('gem').map((row) => [row.what, cents(row.value) / 100, row.line]),
          json.gems.map((gem) => [gem.stone, gem.value, gem.line]));
        assert.equal(sum(of('gem')), cents(json.gem_value));
        assert.deepEqual(of('art object').map((row) => [row.what, cents(row.value) / 100, row.line]),
          json.art_objects.map((art) => [art.kind, art.value, art.line]));
        assert.equal(sum(of('art object')), cents(json.art_value));
        assert.deepEqual(of('magic items').map((row) => row.what), json.magic_items === 'No' ? [] : [json.magic_items]);
        for (const row of own) {
          assert.deepEqual([row.name, row.type, Number(row.seed), row.link],
            [entry.name, json.type, json.seed, replayLink(site.url, entry)]);
        }
      }
    }

    // Markdown, as cmark reads it: the headings, lists, figures and links
    // of gildmere-roll's, with the names given and links to this page.
    const blocks = (list, at, named) => list.flatMap((entry) => markdownBlocks(numberOf(entry), entry.json,
      named ? entry.name : '', entry.report.worth, replayLink(at, entry)));
    assert.deepEqual(commonMark(rollCommand(['--markdown', letters])),
      blocks(entries, 'https://gildmere.github.io/gildmere/', false), 'gildmere-roll --markdown');
    assert.deepEqual(commonMark(exported['hoard Markdown']), blocks(chosen.hoard, site.url, true), 'hoard');
    // Every evening: the one evening, under its heading, with its total.
    assert.deepEqual(commonMark(exported['log Markdown']), [['h1', `Evening 1, ${localDay()}`],
      ...blocks(entries, site.url, true), ['paragraph', [{ strong: `Evening total: ${ajhqsTotal} gold in 5 hoards` }]]],
    'log');

    // JSON Lines: gildmere-roll's objects, but for the link and the name.
    for (const what of ['hoard', 'log']) {
      const text = exported[`${what} JSON Lines`];
      assert.ok(text.endsWith('\n'));
      const objects = text.slice(0, -1).split('\n').map((line) => JSON.parse(line));
      assert.equal(objects.length, chosen[what].length);
      objects.forEach((object, i) => {
        const entry = chosen[what][i];
        const { link, name, ...rest } = object;
        const { link: cliLink, ...cli } = entry.json;
        assert.deepEqual(rest, cli, `${what}: hoard ${numberOf(entry)}`);
        assert.equal(link, replayLink(site.url, entry));
        assert.equal(name, entry.name || undefined);
      });
    }
    await page.context().close();
  });

  // A name holding a reference ("&amp;", "&copy;", "&#42;") must not read
  // as the character it names.
  test('a name reads in the Markdown as it was typed, "&" too', async () => {
    const page = await open(site.url, { permissions: ['clipboard-read', 'clipboard-write'] });
    await press(page, 'Q');
    const name = 'Fish &amp; chips &#42; &copy;';
    await page.fill('input[aria-label="Name of hoard 1"]', name);
    await page.click('#CopyExportButton');
    await page.waitForFunction(() => document.getElementById('ExportStatus').textContent !== '');
    const markdown = await page.evaluate(() => navigator.clipboard.readText());
    assert.deepEqual(commonMark(markdown)[0], ['h2', `Hoard 1: type Q, ${name}`]);
    await page.context().close();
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

  test('where the browser keeps or copies nothing, one line says so and the page goes on', async () => {
    const entries = evening('AB');
    const notKept = (why) => `This browser did not keep the log (${why}): the hoards listed go when the page closes.`;
    const cases = [
      {
        what: 'storage refused, as with cookies blocked',
        init: () => Object.defineProperty(window, 'localStorage', {
          get() { throw new DOMException('The operation is insecure.', 'SecurityError'); },
        }),
        atStart: 'This browser keeps no log for this page (SecurityError): hoards are listed until it closes.',
        after: notKept('SecurityError'),
      },
      {
        what: 'storage full',
        // Other keys of this origin take all there is.
        fill: () => {
          for (let size = 1 << 22; size >= 1; size >>= 1) {
            for (let i = 0; ; ++i) {
              try {
                window.localStorage.setItem(`other ${size} ${i}`, 'x'.repeat(size));
              } catch {
                break;
              }
            }
          }
        },
        atStart: '',
        after: notKept('QuotaExceededError'),
      },
    ];
    for (const { what, init, fill, atStart, after } of cases) {
      const context = await browser.newContext({ permissions: ['clipboard-read', 'clipboard-write'] });
      if (init) await context.addInitScript(init);
      const page = await newTab(context);
      await page.goto(site.url);
      await waitUntilReady(page);
      if (fill) await page.evaluate(fill);
      assert.equal(await page.textContent('#LogMessage'), atStart, what);
      await press(page, 'A');
      await press(page, 'B');
      assert.equal(await page.textContent('#LogMessage'), after, what);
      await page.fill('input[aria-label="Name of hoard 1"]', 'Kept a while');
      entries[0].name = 'Kept a while';
      assert.deepEqual(await listed(page), listing(entries, 1), what);
      // The log still exports, from the page's own list.
      await page.selectOption('#ExportWhat', 'log');
      await page.selectOption('#ExportFormat', { label: 'JSON Lines' });
      await page.click('#CopyExportButton');
      await page.waitForFunction(() => document.getElementById('ExportStatus').textContent !== '');
      const names = (await page.evaluate(() => navigator.clipboard.readText())).trim().split('\n')
        .map((line) => JSON.parse(line).name);
      assert.deepEqual(names, ['Kept a while', undefined], what);
      await context.close();
    }

    // A browser that will not copy, or has no clipboard for a page (as over
    // plain HTTP): Download gives the same.
    for (const refuse of [
      () => {
        const refused = () => Promise.reject(new DOMException('Write permission denied.', 'NotAllowedError'));
        navigator.clipboard.writeText = refused;
        navigator.clipboard.write = refused;
      },
      () => Object.defineProperty(Navigator.prototype, 'clipboard', { get: () => undefined }),
    ]) {
      const context = await browser.newContext();
      await context.addInitScript(refuse);
      const page = await newTab(context);
      await page.goto(site.url);
      await waitUntilReady(page);
      await press(page, 'A');
      await page.click('#CopyExportButton');
      await page.waitForFunction(() => document.getElementById('ExportStatus').textContent !== '');
      assert.equal(await page.textContent('#ExportStatus'),
        'This browser would not copy; Download gives the same text as a file.');
      await context.close();
    }
  });

  test('a damaged stored log keeps every line, lists every sound hoard, says so in one line and the page rolls on', async () => {
    // Sound entries, as this page stores them.
    const sound = evening('ABCDEFGH', 99);
    sound[1].name = 'Crypt, "the old one"';
    sound[2].name = 'x'.repeat(100);
    const edges = evening('AZ', 4294967295);
    edges.unshift({ ...evening('A')[0] }); // seed 0
    let id = 0;
    const line = (entry) => JSON.stringify({ hoard: `s${++id}`, seed: entry.seed, type: entry.type, name: entry.name,
      evening: 'e1' });
    const [a, b, c, d, e, f, g, h] = sound.map(line);
    // A hoard line the page does not read, from its parts as text.
    const bad = (members) => `{"hoard":"b${++id}",${members},"evening":"e1"}`;
    // A sound hoard padded with a member the page keeps as it is, to `length` characters.
    const padded = (length) => {
      const text = line(sound[7]).replace(/}$/, ',"note":""}');
      return text.replace('"note":""', `"note":"${'.'.repeat(length - text.length)}"`);
    };
    // A name as long as the box takes, of one stored longer.
    const dragons = '\u{1F409}'.repeat(60);
    const huge = evening('A', 1)[0];
    huge.name = 'x'.repeat(2000000);
    const many = evening('KLMNOPQRSTUVWXYZ'.repeat(63).slice(0, 1003), 7);
    const damaged = (what, rest) => `${what} damaged and ${/ was$/.test(what) ? 'stays' : 'stay'} stored as ` +
      `${/ was$/.test(what) ? 'it was' : 'they were'}, unlisted; ${rest}.`;
    const cases = [
      ['bad JSON', [a, '{"hoard":"x","seed":1,"type":"A"', b, 'seed=1&type=A', "{'hoard':'y','seed':1}", c], [0, 1, 2],
        damaged('1 stored hoard and 2 stored lines were', 'the other 3 are listed')],
      ['not an object', ['[1,"A",""]', a, '"A"', '42', 'null', 'true', b], [0, 1],
        damaged('5 stored lines were', '2 hoards are listed')],
      ['seed not a whole number from 0 to 4294967295', [
        line(edges[0]), bad('"seed":1.5,"type":"A","name":""'), bad('"seed":"7","type":"A","name":""'),
        bad('"seed":-1,"type":"A","name":""'), bad('"seed":4294967296,"type":"A","name":""'),
        bad('"type":"A","name":""'), bad('"seed":null,"type":"A","name":""'), bad('"seed":1e400,"type":"A","name":""'),
        line(edges[1]), line(edges[2])], edges, damaged('7 stored hoards were', 'the other 3 are listed')],
      ['type not one capital letter', [a, bad('"seed":1,"type":"a","name":""'), bad('"seed":1,"type":"AB","name":""'),
        bad('"seed":1,"type":"","name":""'), bad('"seed":1,"type":1,"name":""'), bad('"seed":1,"type":"Ä","name":""'),
        bad('"seed":1,"name":""'), bad('"seed":1,"type":["A"],"name":""'), d], [0, 3],
      damaged('7 stored hoards were', 'the other 2 are listed')],
      ['name not a string', [c, bad('"seed":1,"type":"A","name":5'), bad('"seed":1,"type":"A","name":null'),
        bad('"seed":1,"type":"A","name":{}'), bad('"seed":1,"type":"A","name":["x"]'), b], [2, 1],
      damaged('4 stored hoards were', 'the other 2 are listed')],
      ['a hoard\'s id a second time', [a, a.replace('"seed"', '"x":0,"seed"'), b], [0, 1],
        damaged('1 stored hoard was', 'the other 2 are listed')],
      ['a hoard of the earlier format among these', [a, '{"seed":1,"type":"A","name":""}', b], [0, 1],
        damaged('1 stored hoard was', 'the other 2 are listed')],
      // Kept whole, shown as far as the name box goes: 50 of these are 100 UTF-16 units.
      ['a name longer than the name box takes', [a, line({ ...sound[3], name: dragons }), b],
        [0, { ...sound[3], name: '\u{1F409}'.repeat(50) }, 1], ''],
      ['lines of any length', [a, padded(1001), padded(5000), b], [0, 7, 7, 1], ''],
      ['a huge entry', [e, line(huge), f], [4, { ...huge, name: 'x'.repeat(100) }, 5], ''],
      ['nothing sound', ['{"hoard":"z","seed":1,"type":"A","name":'], [], damaged('1 stored hoard was', 'there is no other')],
      ['blank lines and CR LF line ends, which are sound', ['', `${a}\r`, '  ', `${g}\r`, h, ''], [0, 6, 7], ''],
      ['more than 1000 hoards, every one listed, and a damaged line among them',
        [...many.slice(0, 500).map(line), '{', ...many.slice(500).map(line)], many,
        damaged('1 stored line was', '1003 hoards are listed')],
    ];
    for (const [what, lines, keptOnes, message] of cases) {
      const kept = keptOnes.map((one) => (typeof one === 'number' ? sound[one] : one));
      // Rolled last: the hoard after the newest kept, or a fresh page's first.
      const newest = kept.at(-1);
      const pressed = newest ? evening(`${newest.type}A`, newest.seed)[1] : evening('A')[0];
      const text = [JSON.stringify({ gildmere_log: 2 }), JSON.stringify({ evening: 'e1', date: '', title: '' }), ...lines,
        ...(newest ? [JSON.stringify({ next: nextAfter(newest) })] : [])].join('\n');
      const page = await openStored(site.url, { [logKey()]: text });
      assert.deepEqual(await listed(page), listing(kept), what);
      assert.equal(await page.textContent('#LogMessage'), message, what);
      await press(page, 'A');
      assert.deepEqual(await readHoard(page), oracle(pressed.type, pressed.seed)[0], what);
      const after = [...kept, pressed];
      assert.deepEqual(await listed(page), listing(after, after.length - 1), what);
      // Every line stored is still there, in its order, the damaged ones too
      // (where the next press starts moved on).
      const now = (await storedLines(page)).split('\n');
      let at = 0;
      for (const one of text.split('\n').filter((one) => !one.startsWith('{"next":'))) {
        while (at < now.length && now[at] !== one) at++;
        assert.ok(at < now.length, `${what}: the line ${one.slice(0, 80)} went`);
        at++;
      }
      const before = new Set(text.split('\n'));
      assert.equal(now.filter((one) => !before.has(one) && !one.startsWith('{"next":')).length, 1, what);
      await page.context().close();
      assert.deepEqual(problems, [], what);
    }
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
      for (const control of ['Roll Treasure', 'Close', 'Copy', 'Download', 'Show the dice', 'Split among',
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
        }, [logKey(), text]);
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
});
