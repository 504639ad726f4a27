// Figures for docs/performance.md, not a test: the page's gzipped size, the
// time from navigation to RollButton enabled, and one press of type A in
// WebAssembly against the same binding compiled natively, in the same run.
// Run: npm run bench (after cmake --workflow --preset web).
import { execFileSync } from 'node:child_process';
import { mkdirSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { launch, repo, serve, siteDir, waitUntilReady } from './support.mjs';

const LOADS = 15;
const PRESSES = 200000;
const ROUNDS = 7;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

// 1. Everything the page loads: each file gzipped on its own at level 9, as a
// server would send it. The service worker fetches every file of the site.
console.log('Everything the page loads, gzipped (-9):');
let total = 0;
let raw = 0;
for (const name of readdirSync(siteDir).sort()) {
  const body = readFileSync(join(siteDir, name));
  const gz = gzipSync(body, { level: 9 }).length;
  total += gz;
  raw += body.length;
  console.log(`  ${name.padEnd(22)} ${String(body.length).padStart(7)} B  ${String(gz).padStart(6)} B gz`);
}
console.log(`  ${'all'.padEnd(22)} ${String(raw).padStart(7)} B  ${String(total).padStart(6)} B gz (${(total / 1024).toFixed(1)} KiB)`);

// The native side: the page's binding compiled with the release flags.
const nativeDir = join(repo, 'build/web-bench');
mkdirSync(nativeDir, { recursive: true });
const native = join(nativeDir, 'native-presses');
// Every library the module links, whole, so that none is left out as they grow.
const libraries = ['engine', 'gems', 'art', 'roll', 'layout', 'exports'].flatMap((dir) =>
  readdirSync(join(repo, dir)).filter((name) => name.endsWith('.cpp')).map((name) => join(dir, name)));
const sources = ['web/bench/native_presses.cpp', 'web/page_binding.cpp', 'web/roll_table.cpp', ...libraries];
execFileSync('g++', ['-std=c++20', '-O3', '-DNDEBUG', '-I', repo, ...sources.map((s) => join(repo, s)), '-o', native]);

const browser = await launch();
const server = await serve(siteDir);
try {
  // 2. Navigation to RollButton enabled: a first visit each time (a new
  // context: no HTTP cache, no service worker), then reloads that the
  // service worker serves.
  const cold = [];
  const warm = [];
  for (let i = 0; i < LOADS; ++i) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(server.url);
    await waitUntilReady(page);
    cold.push(await page.evaluate(() => performance.getEntriesByName('gildmere-ready')[0].startTime));
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.reload();
    await waitUntilReady(page);
    warm.push(await page.evaluate(() => performance.getEntriesByName('gildmere-ready')[0].startTime));
    await context.close();
  }
  console.log(`Navigation to RollButton enabled (median of ${LOADS}): first visit ${median(cold).toFixed(1)} ms ` +
    `(max ${Math.max(...cold).toFixed(1)}), from the service worker ${median(warm).toFixed(1)} ms ` +
    `(max ${Math.max(...warm).toFixed(1)})`);

  // 3. One press of type A: batches of presses through the binding, the best
  // round of each side, taken in turns.
  const page = await browser.newPage();
  await page.goto(server.url);
  await waitUntilReady(page);
  const wasmRound = () => page.evaluate((presses) => {
    const buffer = _gildmere_presses();
    HEAPU8.fill(65, buffer, buffer + 10000);
    const start = performance.now();
    for (let done = 0; done < presses; done += 10000) {
      if (!_gildmere_roll(10000)) throw new Error('a press failed');
    }
    return ((performance.now() - start) * 1e6) / presses;
  }, PRESSES);
  await wasmRound(); // compiles the hot code
  const wasm = [];
  const nativeTimes = [];
  for (let i = 0; i < ROUNDS; ++i) {
    wasm.push(await wasmRound());
    nativeTimes.push(Number(execFileSync(native, ['A', String(PRESSES), '1'], { encoding: 'utf8' })));
  }
  const w = Math.min(...wasm);
  const n = Math.min(...nativeTimes);
  console.log(`One press of type A (best of ${ROUNDS} rounds of ${PRESSES}): WebAssembly ${w.toFixed(0)} ns, ` +
    `native ${n.toFixed(0)} ns, ratio ${(w / n).toFixed(2)}`);
} finally {
  await browser.close();
  await server.close();
}
