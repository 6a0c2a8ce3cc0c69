// What the page says when it cannot do what the visitor asks: it never leaves a blank
// canvas without a word.
import { test, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { startSession } from "./support/session.mjs";
import { makeCameraClip } from "./support/fixtures.mjs";

const sessions = [];
const folder = fs.mkdtempSync(path.join(os.tmpdir(), "zir-web-errors-"));
after(async () => {
  for (const session of sessions) await session.close();
  fs.rmSync(folder, { recursive: true, force: true });
});
async function session(options) {
  const started = await startSession(options);
  sessions.push(started);
  return started;
}

// The browser's GL as a visitor's may lack it, in an init script before the page runs.
const missingGl = [
  {
    what: "no WebGL2",
    script: () => {
      const getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === "webgl2" ? null : getContext.call(this, kind, ...rest);
      };
    },
    message: /no WebGL2/,
  },
  {
    what: "no float render targets",
    script: () => {
      const getExtension = WebGL2RenderingContext.prototype.getExtension;
      WebGL2RenderingContext.prototype.getExtension = function (name) {
        return name === "EXT_color_buffer_float" ? null : getExtension.call(this, name);
      };
    },
    message: /floating-point/,
  },
  {
    // WebGL reads every linear RGBA32F target as zeros then: a wrong picture, never shown.
    what: "no linear filtering of float pictures",
    script: () => {
      const getExtension = WebGL2RenderingContext.prototype.getExtension;
      WebGL2RenderingContext.prototype.getExtension = function (name) {
        return name === "OES_texture_float_linear" ? null : getExtension.call(this, name);
      };
    },
    message: /OES_texture_float_linear/,
  },
];
for (const { what, script, message } of missingGl) {
  test(`a browser with ${what} shows why in place of the picture`, async () => {
    const { page } = await (await session()).open("?clip", { initScript: script });
    assert.equal(await page.evaluate(() => window.zirPage.state), "failed");
    const failure = page.locator("#failure");
    assert.ok(await failure.isVisible());
    assert.match(await failure.textContent(), message);
    assert.equal(await page.getByRole("alert").textContent(), await failure.textContent());
  });
}

// Refused: the browser denies the page's request. Missing: the browser has no camera.
const cameraProblems = [
  { what: "refused", options: () => ({ camera: makeCameraClip(folder), allowCamera: false }), message: /camera was refused/ },
  { what: "missing", options: () => ({}), message: /there is no camera/ },
];
for (const { what, options, message } of cameraProblems) {
  test(`a camera ${what}: its message, and the built-in clip plays`, async () => {
    const { page } = await (await session(options())).open("?height=90");
    assert.match(await page.locator("#message").textContent(), message);
    assert.equal(await page.evaluate(() => window.zirPage.source.kind), "clip");
    const drawn = await page.evaluate(() => window.zirPage.framesDrawn);
    await page.waitForFunction((n) => window.zirPage.framesDrawn > n + 2, drawn, { timeout: 60000 });
    assert.ok(await page.locator("#failure").isHidden());
  });
}

test("a file the browser cannot decode: its message, and the input before plays on", async () => {
  const { page } = await (await session()).open("?clip&height=90");
  await page.locator("#video-file").setInputFiles({ name: "not_a_video.mp4", mimeType: "video/mp4", buffer: Buffer.from("no video in here\n".repeat(100)) });
  await page.waitForFunction(() => /not_a_video\.mp4/.test(document.getElementById("message").textContent), null, { timeout: 30000 });
  assert.match(await page.locator("#message").textContent(), /cannot be played here/);
  assert.equal(await page.evaluate(() => window.zirPage.source.kind), "clip");
  const drawn = await page.evaluate(() => window.zirPage.framesDrawn);
  await page.waitForFunction((n) => window.zirPage.framesDrawn > n + 2, drawn, { timeout: 60000 });
});

// A driver reset as WEBGL_lose_context makes one: the page says so where the picture was,
// stops drawing, and the visitor's clicks after it raise no error.
test("WebGL taken away while the page runs: its message, no error after it", async () => {
  const { page, errors } = await (await session()).open("?clip&height=90");
  await page.evaluate(() => document.getElementById("output").getContext("webgl2")
    .getExtension("WEBGL_lose_context").loseContext());
  await page.waitForFunction(() => window.zirPage.state === "failed", null, { timeout: 30000 });
  const failure = page.locator("#failure");
  assert.ok(await failure.isVisible());
  assert.match(await failure.textContent(), /took the page's WebGL away/);
  const drawn = await page.evaluate(() => window.zirPage.framesDrawn);
  for (const id of ["use-clip", "reset-opaque", "preset-apply", "pause", "pause"]) await page.click(`#${id}`);
  await page.waitForTimeout(500);
  assert.equal(await page.evaluate(() => window.zirPage.framesDrawn), drawn);
  assert.match(await failure.textContent(), /took the page's WebGL away/);
  assert.deepEqual(errors, []);
});
