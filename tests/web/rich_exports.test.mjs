// The exports made for other tools, in Debian's Chromium against
// gildmere-roll: the HTML document and the Foundry VTT journal entry as
// downloads, read back by the browser's own HTML parser; Copy's two
// flavours, and what a paste into a rich editor gets of them; the plain
// copy where the browser has no ClipboardItem; and what the coins weigh.
// Run: npm test (after cmake --workflow --preset web and a release build of
// gildmere-roll).
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { hoards, press } from './support.mjs';
import { open, site, useSites } from './harness.mjs';
import { DAY_ISO, openStored } from './log_support.mjs';

useSites({ width: 800, height: 900 });

const clipboard = { permissions: ['clipboard-read', 'clipboard-write'] };

// What a browser reads of HTML: the text of each element of the kinds asked
// for, and every element's name and attributes, parsed by DOMParser in a
// blank tab, where the page's own security policy has no say.
async function readHtml(page, html) {
  const blank = await page.context().newPage();
  const read = await blank.evaluate((text) => {
    const document = new DOMParser().parseFromString(text, 'text/html');
    const texts = (tag) => [...document.querySelectorAll(tag)].map((element) => element.textContent.trim());
    return {
      title: document.title,
      h1: texts('h1'),
      h2: texts('h2'),
      li: texts('li'),
      p: texts('p'),
      td: texts('td'),
      elements: [...document.querySelectorAll('*')].map((element) => [element.localName,
        ...[...element.attributes].map((attribute) => attribute.name)]),
    };
  }, html);
  await blank.close();
  return read;
}

// The hoard as the HTML lists it: its counts, then each gem and art line
// without the line's own mark.
const listed = (hoard) => [`Gems: ${hoard.gem_count}`, `Art objects: ${hoard.art_count}`,
  `Magic items: ${hoard.magic_items}`, ...[...hoard.gems, ...hoard.art_objects].map((item) =>
    item.line.replace(/^» /, ''))];

async function download(page, what, format) {
  await page.selectOption('#ExportWhat', what);
  await page.selectOption('#ExportFormat', { label: format });
  const [file] = await Promise.all([page.waitForEvent('download'), page.click('#DownloadExportButton')]);
  return { name: file.suggestedFilename(), text: readFileSync(await file.path(), 'utf8') };
}

describe('exports for other tools', { concurrency: false }, () => {
  test('every evening as an HTML document holds each hoard whole, and nothing a browser would run', async () => {
    const rolled = hoards('AH');
    const page = await openStored();
    await press(page, 'A');
    await press(page, 'H');
    await page.fill('input[aria-label="Name of hoard 2"]', '<img src=x onerror=alert(1)>');
    const { name, text } = await download(page, 'log', 'HTML');
    assert.equal(name, 'gildmere-hoards.html');
    assert.ok(text.startsWith('<!DOCTYPE html>') && text.endsWith('</html>\n'));
    const read = await readHtml(page, text);
    const evening = read.h1[0];
    assert.equal(evening, `Evening 1, ${DAY_ISO}`);
    assert.equal(read.title, evening);
    assert.deepEqual(read.h2, ['Hoard 1: type A', 'Hoard 2: type H, <img src=x onerror=alert(1)>']);
    assert.deepEqual(read.li, rolled.flatMap(listed));
    for (const hoard of rolled) {
      assert.ok(read.p.includes(`Coins weigh ${hoard.coin_weight_lb} lb, at 10 coins to the pound`));
    }
    const allowed = new Set(['html', 'head', 'meta', 'title', 'style', 'body', 'section', 'h1', 'h2', 'h3', 'p',
      'ul', 'li', 'a', 'strong', 'table', 'tbody', 'tr', 'th', 'td']);
    for (const [element, ...attributes] of read.elements) {
      assert.ok(allowed.has(element), `<${element}>`);
      assert.ok(attributes.every((attribute) => ['lang', 'charset', 'name', 'content', 'href'].includes(attribute)),
        `<${element} ${attributes}>`);
    }
    await page.context().close();
  });

  test('this evening as a Foundry VTT journal entry: a page for the evening, then one per hoard, as the HTML has it', async () => {
    const page = await openStored();
    await press(page, 'C');
    await page.click('#NewEveningButton');
    await page.fill('input[aria-label="Title of evening 2"]', 'The goblin warren');
    await press(page, 'A');
    await press(page, 'Q');
    const journal = await download(page, 'evening', 'Foundry VTT journal');
    assert.equal(journal.name, `gildmere-evening-${DAY_ISO}.json`);
    const entry = JSON.parse(journal.text);
    const { text: document } = await download(page, 'evening', 'HTML');
    const heading = (await readHtml(page, document)).h1[0];
    assert.equal(heading, `The goblin warren, ${DAY_ISO}`);
    assert.equal(entry.name, heading);
    assert.match(entry._id, /^[A-Za-z0-9]{16}$/);
    assert.deepEqual([entry.folder, entry.flags, entry._stats.coreVersion], [null, {}, '12.0']);
    const pages = entry.pages.toSorted((a, b) => a.sort - b.sort);
    assert.deepEqual(pages.map((p) => p.name), [heading, 'Hoard 2: type A', 'Hoard 3: type Q']);
    // Each page's title is shown, and its content is the hoard's section
    // without the heading that would list it twice in Foundry's contents.
    const sections = [...document.matchAll(/<section>\n<h2>.*?<\/h2>\n(.*?)<\/section>\n/gs)].map(([, body]) => body);
    assert.deepEqual(pages.slice(1).map((p) => p.text.content), sections);
    for (const p of pages) {
      assert.deepEqual([p.type, p.text.format, p.title.show], ['text', 1, true]);
      assert.doesNotMatch(p.text.content, /<h[12]>/);
      assert.match(p._id, /^[A-Za-z0-9]{16}$/);
    }
    assert.match(pages[0].text.content, /<strong>Evening total: [\d.]+ gold in 2 hoards<\/strong>/);
    // The same hoards give the same entry.
    assert.equal((await download(page, 'evening', 'Foundry VTT journal')).text, journal.text);
    await page.context().close();
  });

  test('Copy puts the chosen format as plain text and the hoard as HTML, which a rich editor pastes with its lists', async () => {
    const [first] = hoards('A');
    const page = await open(site.url, clipboard);
    await press(page, 'A');
    await page.selectOption('#ExportFormat', { label: 'CSV' });
    await page.click('#CopyExportButton');
    await page.waitForFunction(() => document.getElementById('ExportStatus').textContent === 'Copied the CSV of hoard 1.');
    const copied = await page.evaluate(async () => {
      const [item] = await navigator.clipboard.read();
      const flavour = async (type) => (await item.getType(type)).text();
      return { plain: await flavour('text/plain'), html: await flavour('text/html') };
    });
    assert.equal(copied.plain, (await download(page, 'hoard', 'CSV')).text);

    await page.evaluate(() => {
      const box = document.createElement('div');
      box.id = 'PasteBox';
      box.contentEditable = 'true';
      document.body.prepend(box);
      box.focus();
    });
    await page.keyboard.press('Control+V');
    await page.waitForFunction(() => document.querySelectorAll('#PasteBox li').length > 0);
    const pasted = await page.evaluate(() => {
      const texts = (tag) => [...document.querySelectorAll(`#PasteBox ${tag}`)].map((e) => e.textContent.trim());
      return { h2: texts('h2'), li: texts('li'), td: texts('td') };
    });
    assert.deepEqual(pasted, { h2: ['Hoard 1: type A'], li: listed(first), td: ['Copper', '1000', '10', 'Gold', '1000', '1000'] });
    assert.deepEqual((await readHtml(page, copied.html)).li, listed(first));
    await page.context().close();
  });

  test('without ClipboardItem Copy copies plain text and says so once', async () => {
    const page = await open(site.url, clipboard);
    await page.evaluate(() => { delete window.ClipboardItem; });
    await press(page, 'A');
    const plainOnly = 'Copied the Markdown of hoard 1. This browser copies plain text only: '
      + 'a rich editor gets no headings or lists.';
    for (const status of [plainOnly, 'Copied the Markdown of hoard 1.']) {
      await page.evaluate(() => { document.getElementById('ExportStatus').textContent = ''; });
      await page.click('#CopyExportButton');
      await page.waitForFunction(() => document.getElementById('ExportStatus').textContent !== '');
      assert.equal(await page.textContent('#ExportStatus'), status);
    }
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()),
      (await download(page, 'hoard', 'Markdown')).text);
    await page.context().close();
  });

  test('about this hoard: what its coins weigh, shown with the hoard', async () => {
    const rolled = hoards('AHZ');
    const page = await open(site.url);
    assert.equal(await page.isHidden('#CoinWeight'), true);
    for (const [i, letter] of ['A', 'H', 'Z'].entries()) {
      await press(page, letter);
      assert.equal(await page.textContent('#CoinWeight'),
        `Coins weigh ${rolled[i].coin_weight_lb} lb, at 10 coins to the pound`);
    }
    await page.context().close();
  });
});
