// The module in another tool's page, with what such a tool may hand it: a source the
// browser refuses to upload (an image of another origin, which taints WebGL), long texts.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { startSession } from "./support/session.mjs";
import { serve } from "./support/server.mjs";
import { pageDir, requirePage } from "./support/paths.mjs";

let folder, session, elsewhere;
before(async () => {
  requirePage();
  folder = fs.mkdtempSync(path.join(os.tmpdir(), "zir-web-sources-"));
  fs.cpSync(path.join(pageDir, "module"), path.join(folder, "page", "module"), { recursive: true });
  fs.writeFileSync(path.join(folder, "page", "index.html"),
    '<!doctype html>\n<link rel="icon" href="data:,">\n<canvas id="a" width="64" height="36"></canvas>' +
    '<canvas id="b" width="64" height="36"></canvas>\n');
  fs.mkdirSync(path.join(folder, "other"));
  execFileSync("ffmpeg", ["-v", "error", "-y", "-f", "lavfi", "-i", "color=c=red:s=16x16", "-frames:v", "1",
    path.join(folder, "other", "red.png")]);
  elsewhere = await serve(path.join(folder, "other"));
  session = await startSession({ root: path.join(folder, "page") });
});
after(async () => {
  await session?.close();
  await elsewhere?.close();
  if (folder) fs.rmSync(folder, { recursive: true, force: true });
});

test("a source of another origin throws, and the frames after it are unchanged", async () => {
  const { page, errors } = await session.open("", { wait: false });
  const result = await page.evaluate(async (imageUrl) => {
    const { createEffect } = await import("./module/zir_evarodive.js");
    const image = new Image();
    image.src = imageUrl;
    await image.decode();
    const read = (canvas) => {
      const gl = canvas.getContext("webgl2");
      const pixels = new Uint8Array(canvas.width * canvas.height * 4);
      gl.readPixels(0, 0, canvas.width, canvas.height, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
      return Array.from(pixels);
    };
    const tainted = await createEffect(document.getElementById("a"));
    const clean = await createEffect(document.getElementById("b"));
    const clip = clean.builtinClip(64, 36);
    let refusal = null;
    for (let i = 0; i < 6; ++i) {
      if (i === 3) {
        try {
          tainted.draw(image, i / 30);
        } catch (error) {
          refusal = error.name;
        }
      }
      tainted.draw(clip.frame(i), i / 30);
      clean.draw(clip.frame(i), i / 30);
    }
    return { refusal, tainted: read(document.getElementById("a")), clean: read(document.getElementById("b")) };
  }, `${elsewhere.origin}/red.png`);
  assert.equal(result.refusal, "SecurityError");
  assert.ok(result.clean.some((v, i) => i % 4 !== 3 && v > 0), "a picture was drawn");
  const differing = result.tainted.filter((v, i) => v !== result.clean[i]).length;
  assert.equal(differing, 0, `${differing} of ${result.clean.length} values differ from the clean effect's`);
  assert.deepEqual(errors, []);
});

// Texts of a few megabytes, in each call that takes one: each is answered (a warning, the
// EffectError it is), and the effect draws on.
const longTexts = [
  { what: "a preset of 200000 names", call: "applyPreset", answer: "warnings" },
  { what: "set() of a 3 MB name", call: "set", answer: "bad-parameter" },
  { what: "set() of a 3 MB label", call: "setLabel", answer: "bad-parameter" },
  { what: "get() of a 3 MB name", call: "get", answer: "bad-parameter" },
];
for (const { what, call, answer } of longTexts) {
  test(`${what}: ${answer}, and the effect draws on`, async () => {
    const { page, errors } = await session.open("", { wait: false });
    const result = await page.evaluate(async (call) => {
      const { createEffect } = await import("./module/zir_evarodive.js");
      const effect = await createEffect(document.getElementById("a"));
      const long = "x".repeat(3 << 20);
      const calls = {
        applyPreset: () => {
          const preset = {};
          for (let i = 0; i < 200000; ++i) preset["name" + i] = i;
          return effect.applyPreset(preset).length > 0 ? "warnings" : "none";
        },
        set: () => effect.set(long, 1),
        setLabel: () => effect.set("Material", long),
        get: () => effect.get(long),
      };
      let answer;
      try {
        answer = calls[call]();
      } catch (error) {
        answer = error.code || error.message;
      }
      const clip = effect.builtinClip(64, 36);
      for (let i = 0; i < 3; ++i) effect.draw(clip.frame(i), i / 30);
      effect.set("Drift", 1.5);
      return { answer, drift: effect.get("Drift") };
    }, call);
    assert.equal(result.answer, answer);
    assert.equal(result.drift, 1.5);
    assert.deepEqual(errors, []);
  });
}
