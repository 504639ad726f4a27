// What the browser tests and the benchmark share: a static server for a
// built site on 127.0.0.1, Debian's Chromium, the page's controls, and
// gildmere-roll as the oracle.
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { mkdtemp, readFile, rm, stat, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const repo = resolve(fileURLToPath(import.meta.url), '../../..');
export const siteDir = process.env.GILDMERE_SITE ?? join(repo, 'build/web/site');
export const testSiteDir = process.env.GILDMERE_TEST_SITE ?? join(repo, 'build/web/test-site');
export const gildmereRoll = process.env.GILDMERE_ROLL ?? join(repo, 'build/release/cli/gildmere-roll');

// What gildmere-roll prints for `args`.
export function rollCommand(args) {
  return execFileSync(gildmereRoll, args, { encoding: 'utf8', maxBuffer: 256 << 20 });
}

// The greatest seed gildmere-roll takes, from the line it refuses a greater
// one with: the limit the page's log must share with the C++.
export function greatestSeed() {
  const refused = spawnSync(gildmereRoll, ['--seed', '99999999999999999999', 'A'], { encoding: 'utf8' });
  const found = / from 0 to (\d+)/.exec(refused.stderr ?? '');
  if (!found) throw new Error(`gildmere-roll named no greatest seed: ${refused.stderr}`);
  return Number(found[1]);
}

// The arguments that roll `letters` from `seed` (from 0 when undefined): at
// most 1000 letters an argument.
export function rollArguments(letters, seed) {
  return [...(seed === undefined ? [] : ['--seed', String(seed)]), ...letters.match(/.{1,1000}/g)];
}

// Each hoard gildmere-roll rolls for `letters`, as its --json prints it.
export function hoards(letters, seed) {
  return rollCommand(['--json', ...rollArguments(letters, seed)]).trim().split('\n').map((line) => JSON.parse(line));
}

// What a screen reader is told after `presses` of Roll Treasure from the
// start, from the table every front end's check reads.
export function toldAfter(presses) {
  const table = readFileSync(join(repo, 'tests/support/roll_announcements.tsv'), 'utf8');
  const line = table.split('\n').find((row) => row.startsWith(`${presses}\t`));
  if (!line) throw new Error(`tests/support/roll_announcements.tsv has no line for ${presses}`);
  return line.slice(presses.length + 1);
}

// The hoards gildmere-roll rolls for `letters`, as the window shows them.
export function oracle(letters, seed) {
  const count = (n) => (n === 0 ? ' ' : String(n));
  return hoards(letters, seed).map((roll) => ({
    fields: [roll.copper, roll.silver, roll.gold, roll.platinum, roll.gem_count, roll.art_count]
      .map(count).concat(roll.magic_items),
    gems: roll.gems.map((gem) => gem.line),
    art: roll.art_objects.map((art) => art.line),
    selected: roll.type,
  }));
}

const types = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Serves `dir` on a free port as an ordinary static host does: with the
// files' Last-Modified dates, a day's Cache-Control max-age, and "not
// modified" to a request whose copy is as new as the file. `served` records
// every response's path and length; `deploy` serves another folder from then
// on, as a redeploy does.
export async function serve(dir) {
  const served = [];
  let root = resolve(dir);
  const server = createServer(async (request, response) => {
    let path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    if (path.endsWith('/')) path += 'index.html';
    const file = normalize(join(root, path));
    try {
      if (!file.startsWith(root)) throw new Error('outside the site');
      const modified = new Date(Math.floor((await stat(file)).mtimeMs / 1000) * 1000);
      const headers = { 'Last-Modified': modified.toUTCString(), 'Cache-Control': 'max-age=86400' };
      const since = Date.parse(request.headers['if-modified-since'] ?? '');
      if (since >= modified.getTime()) {
        response.writeHead(304, headers);
        response.end();
        served.push({ path, bytes: 0 });
        return;
      }
      const body = await readFile(file);
      response.writeHead(200, { ...headers, 'Content-Type': types[extname(file)] ?? 'application/octet-stream' });
      response.end(body);
      served.push({ path, bytes: body.length });
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found');
    }
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const url = `http://127.0.0.1:${server.address().port}/`;
  return {
    url,
    served,
    deploy: (next) => { root = resolve(next); },
    close: () => new Promise((done) => { server.closeAllConnections(); server.close(done); }),
  };
}

// Serves `dir` with nginx and the site's own configuration (web/serve), as
// a static host serves it: gzip and an ordinary cache lifetime.
export async function serveNginx(dir) {
  const prefix = await mkdtemp(join(tmpdir(), 'gildmere-nginx-'));
  // A port the system finds free; nginx binds it a moment later.
  const port = await new Promise((done) => {
    const probe = createServer();
    probe.listen(0, '127.0.0.1', () => { const { port: free } = probe.address(); probe.close(() => done(free)); });
  });
  const template = await readFile(join(repo, 'web/serve/nginx.conf.in'), 'utf8');
  const config = join(prefix, 'nginx.conf');
  await writeFile(config, template.replaceAll('@PREFIX@', prefix).replaceAll('@ROOT@', resolve(dir))
    .replaceAll('@PORT@', String(port)));
  const nginx = spawn(process.env.GILDMERE_NGINX ?? '/usr/sbin/nginx', ['-e', 'stderr', '-p', prefix, '-c', config],
    { stdio: ['ignore', 'ignore', 'pipe'] });
  let errors = '';
  nginx.stderr.on('data', (chunk) => { errors += chunk; });
  const exited = new Promise((done) => nginx.on('exit', done));
  const url = `http://127.0.0.1:${port}/`;
  for (let tries = 0; ; ++tries) {
    if (nginx.exitCode !== null || tries === 100) throw new Error(`nginx did not start: ${errors}`);
    try {
      await fetch(url);
      break;
    } catch {
      await new Promise((done) => setTimeout(done, 50));
    }
  }
  return {
    url,
    close: async () => {
      nginx.kill('SIGQUIT');
      await exited;
      await rm(prefix, { recursive: true, force: true });
    },
  };
}

export function launch() {
  return chromium.launch({
    executablePath: process.env.GILDMERE_CHROMIUM ?? '/usr/bin/chromium',
    // As root (CI) Chromium runs only without its sandbox; containers have a small /dev/shm.
    args: ['--no-sandbox', '--disable-dev-shm-usage', '--disable-gpu', '--font-render-hinting=none'],
  });
}

export const fieldIds = ['CopperLabel', 'SilverLabel', 'GoldLabel', 'PlatinumLabel', 'GemLabel',
  'ArtLabel', 'MagicItemLabel'];

// Everything a roll shows, as the page shows it.
export function readHoard(page) {
  return page.evaluate((ids) => {
    const lines = (id) => {
      const text = document.getElementById(id).value;
      return text === '' ? [] : text.split('\n');
    };
    return {
      fields: ids.map((id) => document.getElementById(id).value),
      gems: lines('GemsListMemo'),
      art: lines('ArtListMemo'),
      selected: document.querySelector('#TreasureTypeRadioGroup input:checked').value,
    };
  }, fieldIds);
}

// One press of Roll Treasure with `letter` selected.
export async function press(page, letter) {
  await page.check(`#TreasureTypeRadioGroup input[value="${letter}"]`);
  await page.click('#RollButton');
}

// Hands `report` each console error and uncaught exception of `page`.
export function onProblem(page, report) {
  page.on('console', (message) => {
    if (message.type() === 'error') report(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => report(`uncaught: ${error.message}`));
}

export async function waitUntilReady(page) {
  await page.locator('#RollButton:enabled').waitFor();
}
