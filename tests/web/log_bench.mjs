// Figures for docs/performance.md, not a test. First, what a year of
// evenings (52 of 8 hoards) costs against an empty log in the same run: the
// page's opening, to Roll Treasure ready and the log drawn, and a press,
// each the median of 3. Then what a long log costs a tab while another tab
// of the same browser works on it: two tabs over a log of 1,000 hoards; one
// types a name, a key at a time, and rolls; the other, following through
// storage events, records its long tasks (over 50 ms).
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

// A year of evenings as the page keeps them: 52 weekly evenings of 8
// hoards, every fourth hoard named.
const year = () => {
  const lines = [{ gildmere_log: 2 }];
  for (let week = 0; week < 52; ++week) {
    const day = new Date(Date.UTC(2025, 0, 4 + week * 7)).toISOString().slice(0, 10);
    lines.push({ evening: `w${week}`, date: day, title: week % 5 ? '' : `Session ${week}` });
    for (let i = 0; i < 8; ++i) {
      const n = week * 8 + i;
      lines.push({ hoard: `y${n}`, seed: (n * 2654435761) >>> 0, type: String.fromCharCode(65 + (n % 26)),
        name: n % 4 ? '' : `Room ${n}`, evening: `w${week}` });
    }
  }
  lines.push({ next: 12345 });
  return lines.map((line) => JSON.stringify(line)).join('\n');
};

const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];

// Opening and a press over `stored` (null: an empty log), the median of 3
// of each: the time, and the main thread's busy time (Chromium's
// TaskDuration), which another program on the machine inflates less.
async function opening(browser, server, stored) {
  const opens = [];
  const presses = [];
  const openBusy = [];
  const drawing = [];
  const pressBusy = [];
  for (let run = 0; run < 3; ++run) {
    const context = await browser.newContext({
      storageState: { cookies: [], origins: stored === null ? [] : [{ origin: new URL(server.url).origin,
        localStorage: [{ name: 'gildmere-log / v2', value: stored }] }] },
    });
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable');
    const busy = async () => (await cdp.send('Performance.getMetrics')).metrics
      .find((metric) => metric.name === 'TaskDuration').value * 1000;
    const started = Date.now();
    await page.goto(server.url);
    await waitUntilReady(page);
    if (stored !== null) await page.locator('#LogList li.hoard').first().waitFor();
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => setTimeout(done))));
    opens.push(Date.now() - started);
    openBusy.push(await busy());
    // The log read and drawn at opening, between two marks of the page.
    drawing.push(await page.evaluate(() => performance.getEntriesByName('gildmere-log-drawn')[0].startTime -
      performance.getEntriesByName('gildmere-ready')[0].startTime));
    const rows = await page.locator('#LogList li.hoard').count();
    const before = await busy();
    const pressed = Date.now();
    await press(page, 'A');
    await page.waitForFunction((n) => document.querySelectorAll('#LogList li.hoard').length > n, rows);
    presses.push(Date.now() - pressed);
    pressBusy.push(await busy() - before);
    await context.close();
  }
  const ms = (values) => `${median(values).toFixed(0)} ms`;
  return `ready in ${ms(opens)} (main thread busy ${ms(openBusy)}; the log read and drawn in ${ms(drawing)}), ` +
    `a press ${ms(presses)} (busy ${ms(pressBusy)})`;
}

const browser = await launch();
const server = await serve(siteDir);
try {
  const empty = await opening(browser, server, null);
  const full = await opening(browser, server, year());
  console.log(`An empty log: ${empty}; medians of 3.`);
  console.log(`52 evenings of 8 hoards: ${full}.`);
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
