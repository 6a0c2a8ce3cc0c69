// A video file the visitor picks: played from the file itself, at its aspect, starting at
// the defaults for its kind (opaque footage at the camera defaults, keyed footage with
// alpha at the plug-in's own).
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { startSession } from "./support/session.mjs";
import { makeVideoFile } from "./support/fixtures.mjs";
import { canvasPixels, medianColour } from "./support/pixels.mjs";
import { hostLastFrame } from "./support/programs.mjs";

let folder, session;
before(async () => {
  folder = fs.mkdtempSync(path.join(os.tmpdir(), "zir-web-file-"));
  session = await startSession();
});
after(async () => {
  await session?.close();
  fs.rmSync(folder, { recursive: true, force: true });
});

const files = [
  // Twice the file's size: the picture is scaled to fill the canvas.
  { alpha: false, bodyEmit: 0, keep: 1, width: 320, height: 240 },
  { alpha: true, bodyEmit: 0.35, keep: 0.25, width: 160, height: 120 },
];
for (const { alpha, bodyEmit, keep, width, height } of files) {
  test(`${alpha ? "a keyed" : "an opaque"} WebM plays at its aspect with its defaults`, async () => {
    const { page, requests } = await session.open(`?clip&height=${height}`);
    const file = makeVideoFile(folder, { alpha });
    await page.locator("#video-file").setInputFiles(file);
    await page.waitForFunction(() => window.zirPage.source.kind === "file", null, { timeout: 30000 });
    assert.match(await page.locator("#source-name").textContent(), new RegExp(path.basename(file)));
    assert.equal(Number(await page.getByLabel("Body Emit", { exact: true }).inputValue()), bodyEmit);
    assert.equal(Number(await page.getByLabel("Keep", { exact: true }).inputValue()), keep);
    assert.deepEqual(await page.evaluate(() => [document.getElementById("output").width, document.getElementById("output").height]),
      [width, height], "4:3 at the chosen height");
    const drawn = await page.evaluate(() => window.zirPage.framesDrawn);
    await page.waitForFunction((n) => window.zirPage.framesDrawn > n + 5, drawn, { timeout: 60000 });
    // The ground far from the disc (the median, whatever embers cross it), as ffgl_host
    // draws it from the same file with the same settings: the footage's grey, or nothing where
    // it is keyed out (the browser and FFmpeg each decode the VP8 and its alpha, a few levels
    // apart; the outputs have 8 bits).
    const pixels = await canvasPixels(page);
    const preset = await page.evaluate(() => window.zirPage.effect.presetOf());
    const hostFrame = hostLastFrame(file, preset, 15, folder, width, height);
    // Both lower corners: the picture reaches the canvas's edges.
    for (const ground of [{ x0: 0, x1: 0.12, y0: 0.8, y1: 1 }, { x0: 0.88, x1: 1, y0: 0.8, y1: 1 }]) {
      const seen = medianColour(pixels, ground), host = medianColour(hostFrame, ground);
      for (let c = 0; c < 3; ++c) {
        assert.ok(Math.abs(seen[c] - host[c]) <= 6, `ground at x ${ground.x0} channel ${c}: ${seen[c]}, ffgl_host ${host[c]}`);
      }
      if (alpha) assert.deepEqual(seen.slice(0, 3), [0, 0, 0], "keyed out: the black background");
    }
    // Read from the file itself: the only request beyond the page's own is none at all.
    assert.ok(requests.every((url) => url.startsWith(session.origin + "/") || url.startsWith("blob:" + session.origin + "/")),
      requests.join("\n"));
  });
}
