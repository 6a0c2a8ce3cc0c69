// The page on a camera: Chromium's fake camera plays a clip where a block swings on the
// left and everything else stands still.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { startSession } from "./support/session.mjs";
import { cameraClip, makeCameraClip } from "./support/fixtures.mjs";
import { canvasPixels, embersIn, meanColour } from "./support/pixels.mjs";
import { hostLastFrame } from "./support/programs.mjs";

let folder, clipFile, session;
before(async () => {
  folder = fs.mkdtempSync(path.join(os.tmpdir(), "zir-web-camera-"));
  clipFile = makeCameraClip(folder);
  session = await startSession({ camera: clipFile });
});
after(async () => {
  await session?.close();
  fs.rmSync(folder, { recursive: true, force: true });
});

test("a camera starts at the camera defaults, embers only where it moves, the picture and the frame rate", async (t) => {
  const { page } = await session.open("?height=180");
  assert.equal(await page.evaluate(() => window.zirPage.source.kind), "camera");
  assert.match(await page.locator("#source-name").textContent(), /swinging_block/);
  // Opaque footage: embers from motion only, the picture undimmed.
  assert.equal(await page.getByLabel("Body Emit", { exact: true }).inputValue(), "0");
  assert.equal(await page.getByLabel("Keep", { exact: true }).inputValue(), "1");
  const size = await page.evaluate(() => [document.getElementById("output").width, document.getElementById("output").height]);
  assert.deepEqual(size, [cameraClip.width, cameraClip.height], "the canvas takes the camera's aspect");

  // Two seconds of motion history, then embers counted over several frames.
  await page.waitForFunction(() => window.zirPage.framesDrawn >= 30, null, { timeout: 90000 });
  let moving = 0, still = 0;
  let last;
  for (let i = 0; i < 5; ++i) {
    const drawn = await page.evaluate(() => window.zirPage.framesDrawn);
    await page.waitForFunction((n) => window.zirPage.framesDrawn > n + 2, drawn, { timeout: 30000 });
    last = await canvasPixels(page);
    moving += embersIn(last, cameraClip.movingBox);
    still += embersIn(last, cameraClip.stillBox);
  }
  t.diagnostic(`ember pixels over 5 frames: ${moving} where the block swings, ${still} on the still part`);
  assert.ok(moving >= 50, `embers where the block swings: ${moving} pixels over 5 frames`);
  assert.equal(still, 0, "no embers on the still part");

  // The picture on the still parts is ffgl_host's for the same clip and settings (the
  // page's own, as a preset). The still block and the ground far from the embers are the
  // same every frame once the fields have settled; the browser and FFmpeg each turn the
  // clip's 4:2:0 pixels into RGB, a few levels apart, and the outputs have 8 bits.
  const preset = await page.evaluate(() => window.zirPage.effect.presetOf());
  const host = hostLastFrame(clipFile, preset, 30, folder, cameraClip.width, cameraClip.height);
  for (const [what, box] of [["block", cameraClip.blockBox], ["ground", cameraClip.groundBox]]) {
    const seen = meanColour(last, box), expected = meanColour(host, box);
    for (let c = 0; c < 3; ++c) {
      assert.ok(Math.abs(seen[c] - expected[c]) <= 6,
        `${what} channel ${c}: ${seen[c].toFixed(1)}, ffgl_host ${expected[c].toFixed(1)}`);
    }
    assert.equal(seen[3], 255);
  }
  // Undimmed: the block stays far brighter than the ground, as in the clip (176 and 64).
  assert.ok(meanColour(last, cameraClip.blockBox)[1] - meanColour(last, cameraClip.groundBox)[1] > 90);

  const readout = await page.locator("#fps").textContent();
  const match = /^(\d+\.\d) fps$/.exec(readout);
  assert.ok(match && Number(match[1]) > 0, `frame-rate readout "${readout}"`);

  // The camera goes away (unplugged: the browser ends its track): the clip takes over.
  await page.evaluate(() => window.zirPage.source.stream.getVideoTracks()[0].dispatchEvent(new Event("ended")));
  assert.equal(await page.evaluate(() => window.zirPage.source.kind), "clip");
  assert.match(await page.locator("#message").textContent(), /The camera stopped\. Showing the built-in clip/);
});
