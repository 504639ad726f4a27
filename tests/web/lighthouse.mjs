// Lighthouse on the site as a static host serves it (nginx, web/serve), in
// Debian's Chromium, as a phone (its own slowed CPU and network) and as a
// desktop. Accessibility, best practices and SEO must score 100 on both; the
// performance score and the blocking time are figures, printed, not tested.
// Run: npm run lighthouse (after cmake --workflow --preset web).
import lighthouse from 'lighthouse';
import * as chromeLauncher from 'chrome-launcher';
import desktopConfig from 'lighthouse/core/config/desktop-config.js';
import { serveNginx, siteDir } from './support.mjs';

const asserted = ['accessibility', 'best-practices', 'seo'];
const server = await serveNginx(siteDir);
const chrome = await chromeLauncher.launch({
  chromePath: process.env.GILDMERE_CHROMIUM ?? '/usr/bin/chromium',
  chromeFlags: ['--headless=new', '--no-sandbox', '--disable-dev-shm-usage', '--disable-gpu'],
});
const failures = [];
try {
  for (const [formFactor, config] of [['mobile', undefined], ['desktop', desktopConfig]]) {
    const { lhr } = await lighthouse(server.url, { port: chrome.port, output: 'json', logLevel: 'error' }, config);
    if (lhr.runtimeError) throw new Error(`${formFactor}: ${lhr.runtimeError.message}`);
    const score = (id) => Math.round(lhr.categories[id].score * 100);
    const blocking = Math.round(lhr.audits['total-blocking-time'].numericValue);
    console.log(`${formFactor}: performance ${score('performance')}, accessibility ${score('accessibility')}, ` +
      `best practices ${score('best-practices')}, SEO ${score('seo')}, total blocking time ${blocking} ms, ` +
      `largest contentful paint ${Math.round(lhr.audits['largest-contentful-paint'].numericValue)} ms`);
    for (const id of asserted) {
      if (score(id) === 100) continue;
      const lost = lhr.categories[id].auditRefs
        .filter((ref) => ref.weight > 0 && lhr.audits[ref.id].score !== null && lhr.audits[ref.id].score < 1)
        .map((ref) => ref.id);
      failures.push(`${formFactor} ${id} ${score(id)} (${lost.join(', ')})`);
    }
  }
} finally {
  await chrome.kill();
  await server.close();
}
if (failures.length) {
  console.error(`Lighthouse: below 100: ${failures.join('; ')}`);
  process.exit(1);
}
