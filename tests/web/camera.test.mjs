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

let folder, session;
before(async () => {
  folder = fs.mkdtempSync(path.join(os.tmpdir(), "zir-web-camera-"));
  session = await startSession({ camera: makeCameraClip(folder) });
});
after(async () => {
  await session?.close();
  fs.rmSync(folder, { recursive: true, force: true });
});

test("a camera starts at the camera defaults, embers only where it moves, the picture and the frame rate", async () => {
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
  assert.ok(moving >= 50, `embers where the block swings: ${moving} pixels over 5 frames`);
  assert.equal(still, 0, "no embers on the still part");

  // The picture itself, undimmed: the still block and the ground keep their greys.
  for (const [what, box, grey] of [["block", cameraClip.blockBox, cameraClip.block],
                                   ["ground", cameraClip.groundBox, cameraClip.ground]]) {
    const [r, g, b, a] = meanColour(last, box);
    for (const [channel, value] of [["red", r], ["green", g], ["blue", b]]) {
      assert.ok(Math.abs(value - grey) <= 6, `${what} ${channel} ${value.toFixed(1)}, the camera's ${grey}`);
    }
    assert.equal(a, 255);
  }

  const readout = await page.locator("#fps").textContent();
  const match = /^(\d+\.\d) fps$/.exec(readout);
  assert.ok(match && Number(match[1]) > 0, `frame-rate readout "${readout}"`);
});
