// Installing and updating, behind a server with ordinary caching headers: the
// page rolls with no network after one visit, a redeploy reaches it whole,
// and two copies on one origin each keep working offline.
// Run: npm test (after cmake --workflow --preset web and a release build of
// gildmere-roll).
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { appendFileSync, cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, utimesSync, writeFileSync }
  from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { oracle, press, readHoard, repo, serve, siteDir, waitUntilReady } from './support.mjs';
import { browser, open, openIn, useSites } from './harness.mjs';

useSites({ width: 800, height: 700 });

// A later build of the site: index.html, the script, the style and the
// module with other bytes, put together by the build's own step, so that its
// worker lists them with their digests under a new name.
function laterBuild(work, from, tag) {
  const files = join(work, `${tag}-files`);
  cpSync(from, files, { recursive: true });
  rmSync(join(files, 'sw.js'));
  const mark = `build ${tag}`;
  const html = join(files, 'index.html');
  writeFileSync(html, readFileSync(html, 'utf8').replace('<head>', `<head>\n<!-- ${mark} -->`));
  appendFileSync(join(files, 'gildmere.js'), `\n// ${mark}\n`);
  appendFileSync(join(files, 'gildmere.css'), `\n/* ${mark} */\n`);
  // A custom section, which the engine skips.
  const name = Buffer.from('build');
  const text = Buffer.from(tag);
  appendFileSync(join(files, 'gildmere.wasm'),
    Buffer.concat([Buffer.from([0, 1 + name.length + text.length, name.length]), name, text]));
  const out = join(work, tag);
  execFileSync('cmake', [`-DOUT=${out}`, `-DFILES=${readdirSync(files).map((f) => join(files, f)).join(';')}`,
    `-DSW_TEMPLATE=${join(repo, 'web/page/sw.js.in')}`, '-P', join(repo, 'web/assemble_site.cmake')]);
  return out;
}

// Gives every file of `dir` the date `days` ago.
function dated(dir, days) {
  const when = new Date(Date.now() - days * 86400000);
  for (const file of readdirSync(dir)) utimesSync(join(dir, file), when, when);
}

// What a site's worker should hold: each file's SHA-256 by its path under
// `base`, the folder's own address being its index.html.
function digestsOf(dir, base = '/') {
  const digest = (file) => createHash('sha256').update(readFileSync(join(dir, file))).digest('hex');
  const result = { [base]: digest('index.html') };
  for (const file of readdirSync(dir)) if (file !== 'sw.js') result[base + file] = digest(file);
  return result;
}

// The caches that hold files of the page's scope, each as its files'
// SHA-256 by path.
function cachedFiles(page) {
  return page.evaluate(async () => {
    const scope = (await navigator.serviceWorker.ready).scope;
    const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
    const result = [];
    for (const name of await caches.keys()) {
      const cache = await caches.open(name);
      const requests = await cache.keys();
      if (!requests.some((request) => request.url.startsWith(scope))) continue;
      const files = {};
      for (const request of requests) {
        // The worker's own note that the version is complete.
        if (request.url.endsWith('/.complete')) continue;
        const bytes = await (await cache.match(request)).arrayBuffer();
        files[new URL(request.url).pathname] = hex(await crypto.subtle.digest('SHA-256', bytes));
      }
      result.push(files);
    }
    return result;
  });
}

const updateNotice = 'A new version of Gildmere is ready: reload to use it.';

describe('updates', { concurrency: false }, () => {
  test('it can be installed, and after one visit it opens and rolls with no network', async () => {
    const own = await serve(siteDir);
    const page = await open(own.url);
    await page.evaluate(() => navigator.serviceWorker.ready);
    // Chromium would offer to install it as an app: nothing is wrong with its
    // manifest, icons or service worker. (Playwright's profiles are private
    // ones, where Chromium installs nothing at all.)
    const cdp = await page.context().newCDPSession(page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors.filter((e) => e.errorId !== 'in-incognito'), []);
    await own.close();
    await page.context().setOffline(true);
    await page.reload();
    await waitUntilReady(page);
    await press(page, 'A');
    assert.deepEqual(await readHoard(page), oracle('A')[0]);
    // A link works offline too.
    await page.goto(`${own.url}#seed=42&presses=KM`);
    await page.reload();
    await waitUntilReady(page);
    await page.waitForFunction(() => document.getElementById('CopperLabel').value !== '');
    assert.deepEqual(await readHoard(page), oracle('KM', 42).at(-1));
    await page.context().close();
  });

  test('a redeploy reaches the page whole, past the HTTP cache, and the hoard on screen stays', async () => {
    const work = mkdtempSync(join(tmpdir(), 'gildmere-deploy-'));
    const v1 = join(work, 'v1');
    cpSync(siteDir, v1, { recursive: true });
    const v2 = laterBuild(work, v1, 'v2');
    const v3 = laterBuild(work, v2, 'v3');
    // An upload cut short: v2's worker and page beside v1's script, style and module.
    const half = join(work, 'half');
    cpSync(v1, half, { recursive: true });
    for (const file of ['sw.js', 'index.html']) cpSync(join(v2, file), join(half, file));
    // Each deployed a day after the one before, as their files' dates say.
    dated(v1, 4);
    dated(half, 3);
    dated(v2, 2);
    dated(v3, 1);
    const server = await serve(v1);
    const context = await browser.newContext({ viewport: { width: 800, height: 700 } });
    try {
      const page = await openIn(context, server.url);
      await page.evaluate(() => navigator.serviceWorker.ready);
      await press(page, 'H');
      await press(page, 'Q');
      const hoard = await readHoard(page);
      assert.deepEqual(await cachedFiles(page), [digestsOf(v1)]);

      // Controlled by v1 from now on.
      await page.reload();
      await waitUntilReady(page);
      server.deploy(half);
      const outcome = await page.evaluate(async () => {
        const registration = await navigator.serviceWorker.ready;
        const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
        const found = new Promise((done) => {
          registration.addEventListener('updatefound', () => done(registration.installing), { once: true });
        });
        await registration.update();
        const worker = await Promise.race([found, sleep(10000)]);
        if (!worker) return 'no new worker';
        while (worker.state === 'installing') await sleep(50);
        return worker.state;
      });
      assert.equal(outcome, 'redundant', 'a version with files of another installed');
      assert.deepEqual(await cachedFiles(page), [digestsOf(v1)]);
      assert.equal(await page.textContent('#UpdateNotice'), '');

      // The whole of v2, found while the page is open (as the browser's own
      // checks find it): the page says so, and a reload brings it.
      server.deploy(v2);
      await page.evaluate(async () => (await navigator.serviceWorker.ready).update());
      await page.waitForFunction(() => document.getElementById('UpdateNotice').textContent !== '');
      assert.equal(await page.textContent('#UpdateNotice'), updateNotice);
      // One line under the window, its button beside the text.
      const at = await page.evaluate(() => Object.fromEntries(['Frame', 'UpdateNotice', 'UpdateButton']
        .map((id) => [id, document.getElementById(id).getBoundingClientRect().toJSON()])));
      assert.ok(at.UpdateNotice.top >= at.Frame.bottom && at.UpdateButton.top < at.UpdateNotice.bottom &&
        at.UpdateButton.left > at.UpdateNotice.right, JSON.stringify(at));
      assert.deepEqual(await readHoard(page), hoard);
      await page.reload();
      await waitUntilReady(page);
      assert.ok(await page.evaluate(() => document.head.innerHTML.includes('build v2')), 'v1 after a reload');
      assert.deepEqual(await readHoard(page), hoard);
      assert.equal(await page.textContent('#UpdateNotice'), '');
      // v1's files stay until v2's worker takes over, once no tab is open;
      // v2's are all there, whole.
      assert.deepEqual((await cachedFiles(page)).filter((files) => files['/'] !== digestsOf(v1)['/']), [digestsOf(v2)]);

      // v3 while two tabs are open: both say so; once they are closed, the
      // next tab opens on v3.
      const other = await openIn(context, server.url);
      server.deploy(v3);
      await other.evaluate(async () => (await navigator.serviceWorker.ready).update());
      for (const tab of [page, other]) {
        await tab.waitForFunction(() => document.getElementById('UpdateNotice').textContent !== '');
        assert.equal(await tab.textContent('#UpdateNotice'), updateNotice);
      }
      await page.close();
      await other.close();
      const reopened = await openIn(context, server.url);
      assert.ok(await reopened.evaluate(() => document.head.innerHTML.includes('build v3')), 'v2 in a new tab');
      assert.deepEqual(await cachedFiles(reopened), [digestsOf(v3)]);
      // The log kept H and Q: the new version goes on after them.
      await press(reopened, 'A');
      assert.deepEqual(await readHoard(reopened), oracle('HQA')[2]);
    } finally {
      await context.close();
      await server.close();
      rmSync(work, { recursive: true, force: true });
    }
  });

  test('two copies under two paths of one origin both keep working offline', async () => {
    const work = mkdtempSync(join(tmpdir(), 'gildmere-scopes-'));
    cpSync(siteDir, join(work, 'a'), { recursive: true });
    // The other copy of another build, as a site and its trial run would be.
    cpSync(laterBuild(work, siteDir, 'later'), join(work, 'b'), { recursive: true });
    const server = await serve(work);
    const context = await browser.newContext({ viewport: { width: 800, height: 700 } });
    try {
      const tabs = {};
      for (const path of ['a', 'b']) {
        tabs[path] = await openIn(context, `${server.url}${path}/`);
        await tabs[path].evaluate(async () => {
          const worker = (await navigator.serviceWorker.ready).active;
          while (worker.state !== 'activated') await new Promise((done) => setTimeout(done, 50));
        });
        if (path === 'a') {
          // Caches as earlier builds named them, one of each copy: /b/'s
          // worker removes its own only.
          await tabs.a.evaluate(async (base) => {
            await (await caches.open('gildmere-00aa')).put(`${base}a/`, new Response('an earlier /a/'));
            await (await caches.open('gildmere-00bb')).put(`${base}b/`, new Response('an earlier /b/'));
          }, server.url);
        }
      }
      const names = await tabs.a.evaluate(() => caches.keys());
      assert.ok(names.includes('gildmere-00aa') && !names.includes('gildmere-00bb'), names.join(', '));
      await tabs.a.evaluate(() => caches.delete('gildmere-00aa'));
      await context.setOffline(true);
      for (const path of ['a', 'b']) {
        await tabs[path].reload();
        await waitUntilReady(tabs[path]);
        await press(tabs[path], 'K');
        assert.deepEqual(await readHoard(tabs[path]), oracle('K')[0], `/${path}/ offline`);
      }
      assert.deepEqual(await cachedFiles(tabs.a), [digestsOf(join(work, 'a'), '/a/')]);
      assert.deepEqual(await cachedFiles(tabs.b), [digestsOf(join(work, 'b'), '/b/')]);
    } finally {
      await context.close();
      await server.close();
      rmSync(work, { recursive: true, force: true });
    }
  });
});
