// The log as a file, in Debian's Chromium: Save writes the stored log whole;
// Open (and a file dropped on the log) takes a saved log into a fresh
// browser, into a log of its own, and twice without adding twice; files
// that are no saved log each get one line and change nothing; the browser
// is asked to keep the log once, after a roll, never at start-up.
// Run: npm test (after cmake --workflow --preset web and a release build of
// gildmere-roll).
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { hoards, press } from './support.mjs';
import { useSites } from './harness.mjs';
import { DAY_ISO, V2, evenings, logText, openStored, roll, rowCount, storedText } from './log_support.mjs';

useSites({ width: 800, height: 900 });

// Saves the tab's log with Save and gives the file's name and text.
async function save(page) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#SaveLogButton')]);
  return { name: download.suggestedFilename(), text: readFileSync(await download.path(), 'utf8') };
}

// Opens `text` as the file `name` with Open's file picker.
async function openFile(page, name, text, mimeType = 'application/octet-stream') {
  await page.evaluate(() => { document.getElementById('LogFileStatus').textContent = ''; });
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#OpenLogButton')]);
  await chooser.setFiles({ name, mimeType, buffer: Buffer.isBuffer(text) ? text : Buffer.from(text) });
  await page.waitForFunction(() => document.getElementById('LogFileStatus').textContent !== '');
  return page.textContent('#LogFileStatus');
}

const [a, h] = hoards('AH');
const hoardLine = (id, hoard, evening, name = '') => ({ hoard: id, seed: hoard.seed, type: hoard.type, name, evening });
// A log saved elsewhere: two evenings, a name that is markup and a formula,
// a line of a later version and a damaged line.
const SAVED = logText(
  { evening: 'e1', date: '2026-03-01', title: 'The crypt' }, hoardLine('h1', a, 'e1', '=1+1<img src=x onerror=alert(1)>'),
  { evening: 'e2', date: '2026-03-08', title: '' }, hoardLine('h2', h, 'e2'), '{"mood":"tense"}', '{"hoard":"h9","seed":',
  { next: hoards('AHQ')[2].seed });

describe('the log as a file', { concurrency: false }, () => {
  test('Save writes every stored line, unknown and damaged ones too, under a name with the day', async () => {
    const page = await openStored({ [V2]: SAVED });
    const file = await save(page);
    assert.equal(file.name, `gildmere-log-${DAY_ISO}.jsonl`);
    assert.equal(file.text, await storedText(page));
    assert.equal(file.text, SAVED);
    assert.match(await page.textContent('#LogKeeping'), /Saved to a file on (8 March|March 8)\./);
    await page.context().close();
  });

  test('a saved file opens whole in a fresh browser, twice without adding twice, and the next press goes on', async () => {
    const page = await openStored();
    assert.match(await page.textContent('#LogKeeping'), /Saved to a file: never\./);
    assert.equal(await openFile(page, 'gildmere-log-2026-03-08.jsonl', SAVED),
      '2 hoards in 2 evenings added; 2 lines this version does not list kept.');
    assert.equal(await storedText(page), SAVED);
    const listed = await evenings(page);
    assert.deepEqual(listed.map((e) => e.hoards), [['Hoard 2: type H'], ['Hoard 1: type A =1+1<img src=x onerror=alert(1)>']]);
    // The name shows as the text it is.
    assert.equal(await page.inputValue('input[aria-label="Name of hoard 1"]'), '=1+1<img src=x onerror=alert(1)>');
    assert.equal(await openFile(page, 'again.jsonl', SAVED), '"again.jsonl": no hoard added; 2 already here.');
    await press(page, 'Q');
    await rowCount(page, 3);
    assert.deepEqual((await evenings(page))[0].hoards, ['Hoard 3: type Q', 'Hoard 2: type H']);
    // From where the file's log left off.
    assert.ok((await storedText(page)).includes(`"seed":${hoards('AHQ')[2].seed},"type":"Q"`));
    await page.context().close();
  });

  test('a file saved on another device merges into this log, each hoard in its evening', async () => {
    const page = await openStored({ [V2]: logText({ evening: 'e1', date: '2026-03-01', title: 'The crypt' },
      hoardLine('h1', a, 'e1'), { next: h.seed }) });
    await roll(page, 'H');
    const here = await save(page);
    // The other device rolled Q in a new evening from the same state.
    const other = logText({ evening: 'e1', date: '2026-03-01', title: 'The crypt' }, hoardLine('h1', a, 'e1'),
      { evening: 'o2', date: '2026-03-05', title: 'Docks' }, hoardLine('o1', hoards('AQ')[1], 'o2'),
      { next: hoards('AQA')[2].seed });
    assert.equal(await openFile(page, 'other.jsonl', other), '1 hoard in 1 evening added; 1 already here.');
    const listed = await evenings(page);
    assert.deepEqual(listed.map((e) => e.hoards), [['Hoard 3: type Q'], ['Hoard 2: type H', 'Hoard 1: type A']]);
    assert.match(listed[0].heading, /Docks/);
    // What this device saved before is all still here.
    const now = await storedText(page);
    for (const line of here.text.split('\n').filter((l) => l.includes('"hoard"'))) assert.ok(now.includes(line));
    await page.context().close();
  });

  test('a file that is no saved log gets one line and changes nothing; so does a later version\'s', async () => {
    const page = await openStored({ [V2]: SAVED });
    const before = await storedText(page);
    const png = Buffer.from('89504e470d0a1a0a0000000d4948445200000001000000010806000000', 'hex');
    const cases = [
      ['picture.png', png, /^"picture\.png" is not text: it is not a saved Gildmere log\.$/],
      ['hoards.csv', 'Hoard,Type,Name\n1,A,Cellar\n', /^"hoards\.csv" is not a saved Gildmere log: its first line is not the log's header/],
      ['hoards.jsonl', '{"number":1,"type":"A","seed":5}\n', /^"hoards\.jsonl" is not a saved Gildmere log/],
      ['empty.jsonl', '', /^"empty\.jsonl" is empty: it is not a saved Gildmere log\.$/],
      ['later.jsonl', SAVED.replace('{"gildmere_log":2}', '{"gildmere_log":3}'),
        /^"later\.jsonl" was saved by a later version of Gildmere \(log version 3\)/],
      ['big.bin', Buffer.alloc(17 * 1024 * 1024, 0x41), /^"big\.bin" is too large to be a saved Gildmere log \(17 MB\)\.$/],
    ];
    for (const [name, content, says] of cases) {
      assert.match(await openFile(page, name, content), says, name);
      assert.equal(await storedText(page), before, name);
    }
    await page.context().close();
  });

  test('a log a later version wrote takes in no file', async () => {
    const page = await openStored({ [V2]: SAVED.replace('{"gildmere_log":2}', '{"gildmere_log":3}') });
    assert.equal(await page.isDisabled('#OpenLogButton'), true);
    await page.context().close();
  });

  test('a file dropped on the log opens', async () => {
    const page = await openStored();
    await page.evaluate((text) => {
      const data = new DataTransfer();
      data.items.add(new File([text], 'dropped.jsonl'));
      const area = document.getElementById('LogArea');
      area.dispatchEvent(new DragEvent('dragover', { dataTransfer: data, bubbles: true, cancelable: true }));
      area.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
    }, SAVED);
    await rowCount(page, 2);
    assert.match(await page.textContent('#LogFileStatus'), /^2 hoards in 2 evenings added/);
    await page.context().close();
  });

  test('the browser is asked once to keep the log, after a roll and not at start-up, and the answer is said', async () => {
    const page = await openStored({ [V2]: SAVED });
    await page.context().addInitScript(() => {
      window.persistAsked = 0;
      navigator.storage.persisted = async () => false;
      navigator.storage.persist = async () => { window.persistAsked++; return true; };
    });
    await page.reload();
    await page.waitForFunction(() => !document.getElementById('RollButton').disabled);
    assert.equal(await page.evaluate(() => window.persistAsked), 0);
    assert.match(await page.textContent('#LogKeeping'), /^This browser may clear the log when it runs short of space: save it to a file\./);
    await roll(page, 'AB');
    assert.equal(await page.evaluate(() => window.persistAsked), 1);
    assert.match(await page.textContent('#LogKeeping'), /^This browser keeps the log until you clear its data for this site\./);
    await page.context().close();
  });

  test('where the browser shares files, Share hands over the same file', async () => {
    const page = await openStored({ [V2]: SAVED });
    await page.context().addInitScript(() => {
      navigator.canShare = (data) => Array.isArray(data?.files);
      navigator.share = async (data) => {
        const [file] = data.files;
        window.sharedFile = { name: file.name, text: await file.text() };
      };
    });
    await page.reload();
    await page.waitForFunction(() => !document.getElementById('RollButton').disabled);
    await page.click('#ShareLogButton');
    await page.waitForFunction(() => window.sharedFile);
    assert.deepEqual(await page.evaluate(() => window.sharedFile), { name: `gildmere-log-${DAY_ISO}.jsonl`, text: SAVED });
    assert.equal(await page.textContent('#LogFileStatus'), `Shared the log as gildmere-log-${DAY_ISO}.jsonl.`);
    await page.context().close();
  });

  test('in Safari outside an installed web app, the seven-day rule and both ways out are named', async () => {
    const safari = 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) ' +
      'Version/17.0 Mobile/15E148 Safari/604.1';
    const page = await openStored({}, { userAgent: safari });
    assert.match(await page.textContent('#LogKeeping'),
      /^Safari deletes this log after seven days of use without a visit to this page: add the page to your Home Screen, or save the log to a file\./);
    await page.context().close();
  });
});
