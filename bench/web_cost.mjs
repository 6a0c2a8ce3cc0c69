// The page's frame rate in the test browser (Debian's Chromium, WebGL2 on SwiftShader):
// the built-in clip playing in real time at each height for a while after a warm-up,
// frames drawn / seconds; then the milliseconds the page's processor spends making one
// frame of the clip (the performer is drawn in WebAssembly at the output's size, a cost a
// camera does not have). Prints "WIDTHxHEIGHT FPS CLIP_MS" a line.
//   node bench/web_cost.mjs PAGE_DIR SECONDS HEIGHT...
import { serve } from "../tests/web/support/server.mjs";
import { launch, openPage } from "../tests/web/support/browser.mjs";

const [pageDir, secondsText, ...heights] = process.argv.slice(2);
const seconds = Number(secondsText);
const server = await serve(pageDir);
const browser = await launch();
try {
  for (const height of heights) {
    const { page } = await openPage(browser.context, `${server.origin}/index.html?clip&height=${height}`);
    await page.waitForFunction(() => window.zirPage && (window.zirPage.ready || window.zirPage.state === "failed"),
      null, { timeout: 120000 });
    if ((await page.evaluate(() => window.zirPage.state)) !== "running") {
      throw new Error(await page.locator("#failure").textContent());
    }
    // Warm-up: the programs compiled on first use, the targets made.
    await page.waitForFunction(() => window.zirPage.framesDrawn >= 10, null, { timeout: 120000 });
    const rate = await page.evaluate(async (seconds) => {
      const start = [performance.now(), window.zirPage.framesDrawn];
      await new Promise((done) => setTimeout(done, seconds * 1000));
      return ((window.zirPage.framesDrawn - start[1]) * 1000) / (performance.now() - start[0]);
    }, seconds);
    const clipMs = await page.evaluate(() => {
      const clip = window.zirPage.source.clip;
      const start = performance.now();
      for (let i = 0; i < 10; ++i) clip.frame(100 + i);
      return (performance.now() - start) / 10;
    });
    const size = await page.evaluate(() => `${document.getElementById("output").width}x${document.getElementById("output").height}`);
    console.log(`${size} ${rate.toFixed(2)} ${clipMs.toFixed(1)}`);
    await page.close();
  }
} finally {
  await browser.close();
  await server.close();
}
