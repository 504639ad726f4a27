// What every browser test file of the page shares: one Chromium, the site and
// the test site served on 127.0.0.1, and the problems (console errors and
// uncaught exceptions) of the current test's pages; a test fails on any.
import { after, afterEach, before, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { gildmereRoll, launch, onProblem, serve, siteDir, testSiteDir, waitUntilReady } from './support.mjs';

export let browser;
export let site;
export let testSite;
export let problems = [];

let viewport;

// Starts the browser and the sites before the file's tests and stops them
// after; `size` is the viewport open() gives, `serveSite` what serves them.
export function useSites(size, serveSite = serve) {
  viewport = size;
  before(async () => {
    for (const needed of [gildmereRoll, join(siteDir, 'index.html'), join(testSiteDir, 'index.html')]) {
      assert.ok(existsSync(needed), `${needed} is missing: build the release and web presets first`);
    }
    browser = await launch();
    site = await serveSite(siteDir);
    testSite = await serveSite(testSiteDir);
  });
  after(async () => {
    await browser?.close();
    await site?.close();
    await testSite?.close();
  });
  beforeEach(() => {
    problems = [];
  });
  afterEach(() => {
    assert.deepEqual(problems, [], 'the page reported errors');
  });
}

// A new tab of `context`, its console errors and uncaught exceptions
// recorded as problems.
export async function newTab(context) {
  const page = await context.newPage();
  onProblem(page, (problem) => problems.push(problem));
  return page;
}

// `url` in a new tab of `context`, once Roll Treasure is ready.
export async function openIn(context, url) {
  const page = await newTab(context);
  await page.goto(url);
  await waitUntilReady(page);
  return page;
}

// `url` in a tab of a new context, once Roll Treasure is ready.
export async function open(url, options = {}) {
  return openIn(await browser.newContext({ viewport, ...options }), url);
}
