// Figures for docs/performance.md, not a test: what a long log costs a tab
// while another tab of the same browser works on it. Two tabs over a log of
// 1,000 hoards; one types a name, a key at a time, and rolls; the other,
// following through storage events, records its long tasks (over 50 ms).
// Run: npm run bench:log (after cmake --workflow --preset web).
import { launch, press, serve, siteDir, waitUntilReady } from './support.mjs';

const KEYS = 40;
const PRESSES = 10;

// A stored log of `count` hoards as the page keeps them: one evening,
// made-up seeds, types A to Z in turn, every tenth one named.
const evening = (count) => [{ gildmere_log: 2 }, { evening: 'e1', date: '', title: '' },
  ...Array.from({ length: count }, (_, i) => ({
    hoard: `h${i}`,
    seed: (i * 2654435761) >>> 0,
    type: String.fromCharCode(65 + (i % 26)),
    name: i % 10 ? '' : `The room of ${i}`,
    evening: 'e1',
  })), { next: 12345 }].map((line) => JSON.stringify(line));

const browser = await launch();
const server = await serve(siteDir);
try {
  const store = evening(1000).join('\n');
  const context = await browser.newContext({
    storageState: { cookies: [], origins: [{ origin: new URL(server.url).origin,
      localStorage: [{ name: 'gildmere-log / v2', value: store }] }] },
  });
  // A storage listener that runs before the page's own.
  await context.addInitScript(() => {
    window.addEventListener('storage', () => { window.storageStart = performance.now(); });
  });
  const typing = await context.newPage();
  const started = Date.now();
  await typing.goto(server.url);
  await waitUntilReady(typing);
  await typing.locator('#LogList li.hoard').first().waitFor();
  const opened = Date.now() - started;
  const following = await context.newPage();
  await following.goto(server.url);
  await waitUntilReady(following);
  // Its long tasks, and how long the page took over each storage event:
  // from a listener that runs before the page's to one that runs after.
  await following.evaluate(() => {
    window.longTasks = [];
    window.follows = [];
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.longTasks.push(entry.duration);
    }).observe({ type: 'longtask' });
    window.addEventListener('storage', () => { window.follows.push(performance.now() - window.storageStart); });
  });
  const phase = async (what, act) => {
    await following.evaluate(() => { window.longTasks = []; window.follows = []; });
    await act();
    await following.waitForTimeout(500);
    const { longTasks, follows } = await following.evaluate(() => ({ longTasks: window.longTasks, follows: window.follows }));
    const sorted = [...follows].sort((a, b) => a - b);
    console.log(`  ${what}: ${follows.length} storage events, handled in a median ${sorted[sorted.length >> 1].toFixed(1)} ms ` +
      `(longest ${sorted.at(-1).toFixed(1)}); ${longTasks.length} long tasks` +
      (longTasks.length ? `, the longest ${Math.max(...longTasks).toFixed(0)} ms` : ''));
  };
  console.log(`A log of 1,000 hoards: the first tab listed it ${opened} ms after navigation. The other tab:`);
  await typing.click('input[aria-label="Name of hoard 500"]');
  await phase(`${KEYS} keys typed into a name in the first`, async () => {
    for (let i = 0; i < KEYS; ++i) await typing.keyboard.type('x');
    await following.waitForFunction((count) =>
      document.querySelector('input[aria-label="Name of hoard 500"]').value.length === count, KEYS);
  });
  await phase(`${PRESSES} presses in the first, each adding a hoard`, async () => {
    for (let i = 0; i < PRESSES; ++i) await press(typing, 'A');
  });
} finally {
  await browser.close();
  await server.close();
}
