// Draws docs/web-screenshot.png: the page after the first roll of type A,
// the pointer away from the window. Run: npm run screenshot (after
// cmake --workflow --preset web).
import { join } from 'node:path';
import { launch, repo, serve, siteDir, waitUntilReady } from './support.mjs';

const server = await serve(siteDir);
const browser = await launch();
try {
  const page = await browser.newPage({ viewport: { width: 560, height: 470 } });
  await page.goto(server.url);
  await waitUntilReady(page);
  await page.click('#RollButton');
  await page.mouse.move(1, 469);
  await page.screenshot({ path: join(repo, 'docs/web-screenshot.png') });
} finally {
  await browser.close();
  await server.close();
}
