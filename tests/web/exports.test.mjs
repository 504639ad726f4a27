// The exports, in Debian's Chromium against gildmere-roll: a hoard, an
// evening or every evening, in every format, by Copy and by Download, read
// back by cmark, a CSV parser and JSON; the party's shares in each; and
// hostile names and titles, which stay inert text.
// Run: npm test (after cmake --workflow --preset web and a release build of
// gildmere-roll).
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { parse as parseCsv } from 'csv-parse/sync';
import { press, rollCommand } from './support.mjs';
import { browser, open, openIn, site, useSites } from './harness.mjs';
import { A_H, Q_AFTER_AH, evening, listed, roll, entryButton, V2, logOf, storedLines, kind, DAY_ISO, openStored,
  replayLink }
  from './log_support.mjs';
import { exported, copied, cents, commonMark, markdownOutline, markdownBlocks } from './export_support.mjs';

useSites({ width: 800, height: 900 });

describe('exports', { concurrency: false }, () => {
  test('with nothing to export, one line says so', async () => {
    const page = await open(site.url);
    for (const [what, status] of [['hoard', 'There is no hoard to export: roll one first.'],
      ['log', 'The log is empty: roll a hoard first.'], ['evening', 'The log is empty: roll a hoard first.']]) {
      await page.selectOption('#ExportWhat', what);
      await page.click('#CopyExportButton');
      assert.equal(await page.textContent('#ExportStatus'), status, what);
    }
    // A new evening with no hoard yet has nothing to export.
    await press(page, 'A');
    await page.click('#NewEveningButton');
    await page.selectOption('#ExportWhat', 'evening');
    await page.click('#CopyExportButton');
    assert.equal(await page.textContent('#ExportStatus'), 'This evening has no hoard yet: roll one first.');
    await page.context().close();
  });

  test('the export takes a hoard, an evening or every evening, each under its heading and total', async () => {
    const page = await openStored();
    await roll(page, 'AH');
    await page.fill('[aria-label="Title of evening 1"]', 'Dragons lair');
    await page.click('#NewEveningButton');
    await roll(page, 'Q');
    const hoard = (n, type) => `h2 Hoard ${n}: type ${type}`;
    const cases = [
      ['hoard', 'gildmere-hoard-3-Q', [hoard(3, 'Q')], ['3']],
      ['evening', `gildmere-evening-${DAY_ISO}`,
        [`h1 Evening 2, ${DAY_ISO}`, hoard(3, 'Q'), `** ${Q_AFTER_AH}`], ['3']],
      ['log', 'gildmere-hoards', [`h1 Dragons lair, ${DAY_ISO}`, hoard(1, 'A'), hoard(2, 'H'), `** ${A_H}`,
        `h1 Evening 2, ${DAY_ISO}`, hoard(3, 'Q'), `** ${Q_AFTER_AH}`], ['1', '2', '3']],
    ];
    for (const [what, file, outline, numbers] of cases) {
      const markdown = await exported(page, what, 'Markdown');
      assert.equal(markdown.file, `${file}.md`, what);
      // The hoards' own parts and worth lines left out.
      assert.deepEqual(markdownOutline(markdown.text).outline.filter((line) => /^(h1|h2|\*\* Evening) /.test(line)),
        outline, what);
      const csv = await exported(page, what, 'CSV');
      const rows = parseCsv(csv.text, { columns: true, record_delimiter: '\r\n' });
      assert.deepEqual([...new Set(rows.map((row) => row.hoard))], numbers, `${what}: CSV`);
      const json = await exported(page, what, 'JSON Lines');
      assert.deepEqual(json.text.trim().split('\n').map((line) => String(JSON.parse(line).hoard)), numbers,
        `${what}: JSON Lines`);
    }
    await page.context().close();
  });

  test('every format of a hoard and of the log, by Copy and Download alike, read back by real parsers', async () => {
    const letters = 'AJHQS';
    const entries = evening(letters);
    // gildmere-roll --stats AJHQS: a whole hoard is worth 4552.02 gold on
    // the mean; the five hoards' total_value add up to 22760.08.
    const ajhqsTotal = '22760.08';
    // Commas and quotes for CSV, Markdown's own characters, letters past
    // ASCII, and no name at all.
    const names = ['Ogre cave, "the big one"', '', 'Sir Ødegård’s «vault» 🐉', '*Lich* [tomb] <b>#1</b> \\ _x_ `y` | z',
      'Mimic! 50% off; 1. 2. - + = ~'];
    const page = await openStored({}, { permissions: ['clipboard-read', 'clipboard-write'] });
    await roll(page, letters);
    for (const [i, name] of names.entries()) {
      await page.fill(`input[aria-label="Name of hoard ${i + 1}"]`, name);
      entries[i].name = name;
    }

    // This hoard: the third.
    await entryButton(page, 3).click();
    const formats = await page.$$eval('#ExportFormat option', (options) => options.map((option) =>
      ({ value: option.value, caption: option.textContent, extension: option.dataset.extension })));
    assert.deepEqual(formats.map((format) => format.caption),
      ['Markdown', 'CSV', 'JSON Lines', 'HTML', 'Foundry VTT journal']);
    const texts = {};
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
        texts[`${what} ${format.caption}`] = bytes.toString('utf8');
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
      const rows = readCsv(texts[`${what} CSV`]);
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
    assert.deepEqual(commonMark(texts['hoard Markdown']), blocks(chosen.hoard, site.url, true), 'hoard');
    // Every evening: the one evening, under its heading, with its total.
    assert.deepEqual(commonMark(texts['log Markdown']), [['h1', `Evening 1, ${DAY_ISO}`],
      ...blocks(entries, site.url, true), ['paragraph', [{ strong: `Evening total: ${ajhqsTotal} gold in 5 hoards` }]]],
    'log');

    // JSON Lines: gildmere-roll's objects, but for the link and the name.
    for (const what of ['hoard', 'log']) {
      const text = texts[`${what} JSON Lines`];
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

  test('with a split chosen, every export carries the shares as gildmere-roll --split writes them', async () => {
    const letters = 'AHZ';
    const page = await open(site.url, { permissions: ['clipboard-read', 'clipboard-write'] });
    for (const letter of letters) await press(page, letter);
    await page.selectOption('#SplitCount', '3');
    // gildmere-roll's, byte for byte, but for the links, which lead to this page.
    const cli = (flag) => rollCommand(['--split', '3', flag, letters]).replaceAll('https://gildmere.github.io/gildmere/',
      site.url);
    const json = {};
    for (const [format, flag] of [['Markdown', '--markdown'], ['CSV', '--csv'], ['JSON Lines', '--json']]) {
      let text = await copied(page, 'log', format);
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
    assert.equal(await copied(page, 'hoard', 'JSON Lines'), `${cli('--json').trim().split('\n')[2]}\n`);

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
    assert.equal(await copied(page, 'log', 'JSON Lines'), rollCommand(['--json', letters])
      .replaceAll('https://gildmere.github.io/gildmere/', site.url));
    await page.context().close();
  });

  test('names with control characters and formulas stay inert text in every export, and every export is whole', async () => {
    const entries = evening('AHQ');
    const names = ['=HYPERLINK("http://evil.example/","click")', 'a\u0000b\u001b[31m\tc', '{onclick="alert(1)"} ~~x~~'];
    const kept = ['=HYPERLINK("http://evil.example/","click")', 'ab[31m c', '{onclick="alert(1)"} ~~x~~'];
    const page = await openStored({ [V2]: logOf(entries.map((entry, i) => ({ ...entry, name: names[i] }))) },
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
    assert.equal((await storedLines(page)).filter((line) => kind(line) === 'hoard')[1].name, kept[1]);

    await page.selectOption('#ExportWhat', 'log');
    const texts = {};
    for (const format of ['Markdown', 'CSV', 'JSON Lines']) {
      await page.selectOption('#ExportFormat', { label: format });
      await page.click('#CopyExportButton');
      await page.waitForFunction((status) => document.getElementById('ExportStatus').textContent === status,
        `Copied the ${format} of 3 hoards.`);
      texts[format] = await page.evaluate(() => navigator.clipboard.readText());
      assert.doesNotMatch(texts[format], /[\u0000-\u0009\u000b\u000c\u000e-\u001f\u007f-\u009f]/, format);
    }
    const rows = parseCsv(texts.CSV, { record_delimiter: '\r\n', columns: true });
    assert.deepEqual([...new Set(rows.map((row) => row.hoard))], ['1', '2', '3']);
    assert.deepEqual([...new Set(rows.map((row) => row.name))], [`'${kept[0]}`, kept[1], kept[2]]);
    assert.deepEqual(commonMark(texts.Markdown).filter(([block]) => block === 'h2'),
      entries.map((entry, i) => ['h2', `Hoard ${i + 1}: type ${entry.type}, ${kept[i]}`]));
    assert.deepEqual(texts['JSON Lines'].trim().split('\n').map((line) => JSON.parse(line).name), kept);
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

  test('a hostile evening title stays plain text in the Markdown', async () => {
    const page = await openStored();
    await press(page, 'A');
    const title = '=HYPERLINK("x") <script>alert(1)</script> *em* [a](javascript:x) # \\ `c` &amp;';
    // A NUL typed or pasted goes, as every control character does.
    await page.fill('[aria-label="Title of evening 1"]', `${title}\u0000`);
    const { text } = await exported(page, 'log', 'Markdown');
    const read = markdownOutline(text);
    assert.equal(read.outline[0], `h1 ${title}, ${DAY_ISO}`);
    assert.equal(read.markup, false, text);
    await page.context().close();
  });

  // A browser that will not copy, or has no clipboard for a page (as over
  // plain HTTP).
  test('where the browser will not copy, one line says that Download gives the same', async () => {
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
      const page = await openIn(context, site.url);
      await press(page, 'A');
      await page.click('#CopyExportButton');
      await page.waitForFunction(() => document.getElementById('ExportStatus').textContent !== '');
      assert.equal(await page.textContent('#ExportStatus'),
        'This browser would not copy; Download gives the same text as a file.');
      await context.close();
    }
  });
});
