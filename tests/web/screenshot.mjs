// Draws the page's pictures for the README: docs/web-screenshot.png, the
// page after the first roll of type A, and docs/web-companion.png, the page
// after an evening's first three hoards, one of them named, with the dice and
// a split among three shown. The pointer stays away from the window. Then
// by touch: docs/web-phone.png, a phone held upright, and
// docs/web-tablet.png, a tablet, each after a tapped roll of type H.
// Run: npm run screenshot (after cmake --workflow --preset web).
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

  const evening = await browser.newPage({ viewport: { width: 560, height: 900 } });
  await evening.goto(server.url);
  await waitUntilReady(evening);
  for (const letter of ['A', 'H', 'Z']) {
    await evening.check(`#TreasureTypeRadioGroup input[value="${letter}"]`);
    await evening.click('#RollButton');
  }
  await evening.fill('#LogList li.hoard:last-child input', 'goblin warren');
  await evening.check('#DiceSwitch');
  await evening.selectOption('#SplitCount', '3');
  await evening.mouse.move(1, 1);
  await evening.screenshot({ path: join(repo, 'docs/web-companion.png'), fullPage: true });

  for (const [name, width, height] of [['phone', 360, 780], ['tablet', 768, 1024]]) {
    const context = await browser.newContext({ viewport: { width, height }, isMobile: true, hasTouch: true });
    const touch = await context.newPage();
    await touch.goto(server.url);
    await waitUntilReady(touch);
    await touch.tap('#TreasureTypeRadioGroup input[value="H"]');
    await touch.tap('#RollButton');
    await touch.evaluate(() => window.scrollTo(0, 0));
    // As the screen shows it: a full-page picture would set the touch aside.
    await touch.screenshot({ path: join(repo, `docs/web-${name}.png`) });
    await context.close();
  }
} finally {
  await browser.close();
  await server.close();
}
