// Nothing leaves the visitor's machine: every request the page makes goes to its own
// origin, whatever the visitor does, and the page's files name no other place.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { startSession } from "./support/session.mjs";
import { makeCameraClip, makeVideoFile } from "./support/fixtures.mjs";
import { sourceDir } from "./support/paths.mjs";

let folder, session;
before(async () => {
  folder = fs.mkdtempSync(path.join(os.tmpdir(), "zir-web-privacy-"));
  session = await startSession({ camera: makeCameraClip(folder) });
});
after(async () => {
  await session?.close();
  fs.rmSync(folder, { recursive: true, force: true });
});

test("every request of a visit goes to the page's own origin", async () => {
  const { page, requests } = await session.open("?height=90");
  assert.equal(await page.evaluate(() => window.zirPage.source.kind), "camera");
  await page.getByLabel("Preset", { exact: true }).selectOption({ label: "dark_stage" });
  await page.getByRole("button", { name: "Apply" }).click();
  await page.locator("#video-file").setInputFiles(makeVideoFile(folder, { alpha: false }));
  await page.waitForFunction(() => window.zirPage.source.kind === "file", null, { timeout: 30000 });
  await page.getByRole("button", { name: "Built-in clip" }).click();
  const [png] = await Promise.all([page.waitForEvent("download"), page.getByRole("button", { name: "Save frame as PNG" }).click()]);
  await png.path();
  const drawn = await page.evaluate(() => window.zirPage.framesDrawn);
  await page.waitForFunction((n) => window.zirPage.framesDrawn > n + 3, drawn, { timeout: 60000 });

  assert.ok(requests.length >= 5, requests.join("\n"));
  const own = (url) => url.startsWith(session.origin + "/") || url.startsWith(`blob:${session.origin}/`) || url.startsWith("data:");
  assert.deepEqual(requests.filter((url) => !own(url)), []);
});

test("the page's files load nothing from elsewhere (no CDN, no web font)", () => {
  const folder = path.join(sourceDir, "tools/web/page");
  for (const file of fs.readdirSync(folder)) {
    const text = fs.readFileSync(path.join(folder, file), "utf8");
    assert.doesNotMatch(text, /(https?:)?\/\/[a-z0-9.-]+\.[a-z]{2,}\//i, file);
    assert.doesNotMatch(text, /@import|@font-face/, file);
  }
});
