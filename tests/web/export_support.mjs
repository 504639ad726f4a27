// What the browser tests of the exports share: an export taken by Copy or
// Download, and the Markdown as cmark reads it.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';

// The export chosen, as Download writes it: its file's name and its text.
export async function exported(page, what, format) {
  await page.selectOption('#ExportWhat', what);
  await page.selectOption('#ExportFormat', { label: format });
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#DownloadExportButton')]);
  return { file: download.suggestedFilename(), text: readFileSync(await download.path(), 'utf8') };
}

// The export chosen, as Copy puts it on the clipboard (as plain text), once
// the page says it copied.
export async function copied(page, what, format) {
  await page.selectOption('#ExportWhat', what);
  await page.selectOption('#ExportFormat', { label: format });
  await page.evaluate(() => { document.getElementById('ExportStatus').textContent = ''; });
  await page.click('#CopyExportButton');
  await page.waitForFunction(() => document.getElementById('ExportStatus').textContent.startsWith('Copied'));
  return page.evaluate(() => navigator.clipboard.readText());
}

// Gold as a number of hundredths, so that sums stay whole.
export const cents = (gold) => Math.round(Number(gold) * 100);

// The blocks of a CommonMark document as `cmark -t xml` reads them: headings,
// lists (each item's text), paragraphs (their text, strong text and links).
export function commonMark(markdown) {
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

// The headings and bold lines of a Markdown text as cmark reads them, and
// whether any of it read as markup other than those.
export function markdownOutline(markdown) {
  const xml = execFileSync('cmark', ['-t', 'xml'], { input: markdown, encoding: 'utf8' });
  const entity = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };
  const text = (inner) => Array.from(inner.matchAll(/<text[^>]*>([^<]*)<\/text>/g), (m) => m[1]).join('')
    .replace(/&(#x[0-9a-f]+|#\d+|\w+);/gi, (whole, name) => (name[0] === '#'
      ? String.fromCodePoint(Number(name[1] === 'x' ? `0${name.slice(1)}` : name.slice(1))) : entity[name]));
  const outline = Array.from(xml.matchAll(/<heading level="(\d)">([\s\S]*?)<\/heading>|<strong>([\s\S]*?)<\/strong>/g),
    (m) => (m[1] ? `h${m[1]} ${text(m[2])}` : `** ${text(m[3])}`));
  return { outline, markup: /<(html_inline|html_block|emph|image)\b/.test(xml) };
}

// A hoard as its Markdown should read, from gildmere-roll's record of it.
export function markdownBlocks(number, hoard, name, worth, link) {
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
