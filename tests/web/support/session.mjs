// One browser and one server for a test file: open(query) loads the page with the query
// and waits until it draws (or has failed), and keeps what the page requested.
import { serve } from "./server.mjs";
import { launch, openPage } from "./browser.mjs";
import { pageDir, requirePage } from "./paths.mjs";

export async function startSession({ root = null, camera = null, allowCamera = true } = {}) {
  if (!root) requirePage();
  const server = await serve(root || pageDir);
  let browser;
  try {
    browser = await launch({ camera, allowCamera });
  } catch (error) {
    await server.close();
    throw error;
  }
  const opened = [];
  return {
    origin: server.origin,
    context: browser.context,
    // Resolves to {page, requests, errors} once the page is running (its input chosen,
    // presets loaded) or has failed.
    async open(query = "", { initScript = null, wait = true } = {}) {
      const session = await openPage(browser.context, `${server.origin}/index.html${query}`, { initScript });
      opened.push(session);
      if (wait) {
        await session.page.waitForFunction(
          () => window.zirPage && (window.zirPage.ready || window.zirPage.state === "failed"),
          null, { timeout: 120000 });
      }
      return session;
    },
    async close() {
      await browser.close();
      await server.close();
    },
  };
}

// Steps a paused clip `count` frames; `each(index)` runs after each frame is drawn.
export async function stepFrames(page, count, each = null) {
  for (let i = 0; i < count; ++i) {
    const time = await page.evaluate(() => window.zirPage.step());
    if (time === null) throw new Error(`frame ${i + 1} was not drawn`);
    if (each) await each(i);
  }
}

// Sets a control as the visitor's hand would: the value, then the input event.
export async function setControl(locator, value) {
  await locator.evaluate((element, value) => {
    if (element.type === "checkbox") element.checked = Boolean(value);
    else element.value = String(value);
    element.dispatchEvent(new Event("input", { bubbles: true }));
  }, value);
}
