// The built-in performer clip through the page against ffgl_host's frames of the same clip,
// at the same size, frame for frame on the same times, at the plug-in's defaults over black.
// The two GLs round half floats differently (WebGL to nearest even, Mesa's llvmpipe toward
// zero), one half step in the analysis fields; the body's optical flow and its fling turn
// that into embers moved by whole pixels. So the embers are compared as a viewer sees them,
// by ember_stats (share, mean position, mean colour within 5 %), and the picture under them
// pixel by pixel where neither render has an ember (premultiplied, on 0..255).
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { startSession, stepFrames } from "./support/session.mjs";
import { canvasPng, isEmberPixel } from "./support/pixels.mjs";
import { ffglHost, emberStats, readPngs } from "./support/programs.mjs";

// Past the arms' swing of 36 frames, where the body's sway goes on.
const width = 320, height = 180, frames = 40;
let folder, session;
before(async () => {
  folder = fs.mkdtempSync(path.join(os.tmpdir(), "zir-web-clip-"));
  session = await startSession();
});
after(async () => {
  await session?.close();
  fs.rmSync(folder, { recursive: true, force: true });
});

const frameName = (i) => `frame_${String(i + 1).padStart(4, "0")}.png`;

// Premultiplied colour of pixel i of a straight-alpha frame, as it shows over black.
function overBlack(frame, i) {
  const a = frame.data[i + 3];
  return [0, 1, 2].map((c) => Math.round((frame.data[i + c] * a) / 255));
}

test("the built-in clip draws ffgl_host's frames: embers within 5 %, the picture under them", async (t) => {
  const { page, errors } = await session.open(`?clip&paused&height=${height}`);
  const clip = await page.evaluate(() => {
    const { width, height, frameRate } = window.zirPage.source.clip;
    return { width, height, frameRate };
  });
  assert.deepEqual([clip.width, clip.height], [width, height]);

  const pageDir = path.join(folder, "page"), hostDir = path.join(folder, "host");
  fs.mkdirSync(pageDir);
  await stepFrames(page, frames, async (i) => fs.writeFileSync(path.join(pageDir, frameName(i)), await canvasPng(page)));
  ffglHost(["--frames", String(frames), "--size", `${width}x${height}`, "--fps", String(clip.frameRate), "--out", hostDir]);
  assert.deepEqual(errors, []);

  const stats = emberStats(hostDir, pageDir, 5);
  for (const line of stats.report.trim().split("\n")) t.diagnostic(line);
  assert.ok(stats.ok, stats.report);

  const names = Array.from({ length: frames }, (_, i) => frameName(i));
  const host = readPngs(names.map((n) => path.join(hostDir, n)), width, height);
  const web = readPngs(names.map((n) => path.join(pageDir, n)), width, height);
  const worst = [];
  for (let f = 0; f < frames; ++f) {
    let sum = 0, n = 0, largest = 0, far = 0;
    for (let i = 0; i < width * height * 4; i += 4) {
      const h = overBlack(host[f], i), w = overBlack(web[f], i);
      if (isEmberPixel(...h) || isEmberPixel(...w)) continue;
      for (let c = 0; c < 3; ++c) {
        const d = Math.abs(h[c] - w[c]);
        sum += d;
        largest = Math.max(largest, d);
        if (d > 2) far += 1;
      }
      n += 3;
    }
    worst.push({ frame: f + 1, mean: sum / n, largest, far: far / n });
  }
  for (const w of worst) {
    t.diagnostic(`frame ${w.frame}: mean difference ${w.mean.toFixed(3)}, largest ${w.largest}, ` +
      `${(100 * w.far).toFixed(2)} % beyond 2`);
  }
  // Before the body has a velocity (two frames) the rounding moves nothing: the picture
  // agrees but for a few ember rims (measured: mean 0.02, 0.15 % beyond 2 levels). From then
  // on the fling moves the glow around the embers by whole pixels, more as the frames go on
  // (measured: mean up to 1.1, up to 7 % beyond 2 levels by frame 40).
  for (const w of worst) {
    const early = w.frame <= 2;
    assert.ok(w.mean <= (early ? 0.1 : 2), `frame ${w.frame}: mean difference ${w.mean.toFixed(3)} of 255`);
    assert.ok(w.far <= (early ? 0.005 : 0.12), `frame ${w.frame}: ${(100 * w.far).toFixed(2)} % of pixels beyond 2 levels`);
  }
});
