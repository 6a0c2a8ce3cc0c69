// The npm package as another web tool takes it: the packed tarball installed with npm into
// a scratch folder, imported by its package name through its "exports", drawing into a
// scratch page's canvas from a canvas source. It must draw what the page's own module draws.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { startSession } from "./support/session.mjs";
import { webDir, pageDir, requirePage } from "./support/paths.mjs";

let folder, session, packageName, entry;
before(async () => {
  requirePage();
  const tarballs = fs.readdirSync(webDir).filter((f) => /^zir-evarodive-.*\.tgz$/.test(f));
  assert.equal(tarballs.length, 1, `one packed tarball in ${webDir}: ${tarballs.join(", ")}`);
  folder = fs.mkdtempSync(path.join(os.tmpdir(), "zir-web-package-"));
  fs.writeFileSync(path.join(folder, "package.json"), JSON.stringify({ name: "scratch", private: true }));
  execFileSync("npm", ["install", "--offline", "--no-audit", "--no-fund", "--ignore-scripts", path.join(webDir, tarballs[0])],
    { cwd: folder, stdio: "pipe" });
  const installed = fs.readdirSync(path.join(folder, "node_modules")).filter((name) => !name.startsWith("."));
  assert.equal(installed.length, 1, installed.join(", "));
  packageName = installed[0];
  const manifest = JSON.parse(fs.readFileSync(path.join(folder, "node_modules", packageName, "package.json"), "utf8"));
  const main = manifest.exports["."] ?? manifest.exports;
  entry = typeof main === "string" ? main : main.import ?? main.default;
  assert.ok(entry, `package.json's exports name the module: ${JSON.stringify(manifest.exports)}`);
  const types = typeof main === "object" && main.types ? main.types : manifest.types;
  assert.ok(types && fs.existsSync(path.join(folder, "node_modules", packageName, types)), `TypeScript declarations ${types}`);
  // The page's own module beside it, to compare with.
  fs.cpSync(path.join(pageDir, "module"), path.join(folder, "page-module"), { recursive: true });
  fs.writeFileSync(path.join(folder, "index.html"), `<!doctype html>
<link rel="icon" href="data:,">
<script type="importmap">{"imports": {"${packageName}": "./node_modules/${packageName}/${entry.replace(/^\.\//, "")}"}}</script>
<canvas id="a" width="160" height="90"></canvas><canvas id="b" width="160" height="90"></canvas>
<script type="module">
import { createEffect } from "${packageName}";
import * as pageModule from "./page-module/zir_evarodive.js";
// A white block moving over grey, ten frames at 30 fps, into each canvas.
async function run(create, canvas) {
  const effect = await create(canvas);
  const source = document.createElement("canvas");
  source.width = 160; source.height = 90;
  const context = source.getContext("2d");
  effect.set("Drift", 1.2);
  for (let i = 0; i < 10; ++i) {
    context.fillStyle = "#404040"; context.fillRect(0, 0, 160, 90);
    context.fillStyle = "#ffffff"; context.fillRect(40 + 4 * i, 30, 30, 40);
    effect.draw(source, i / 30);
  }
  const pixels = new Uint8Array(160 * 90 * 4);
  const gl = canvas.getContext("webgl2");
  gl.readPixels(0, 0, 160, 90, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
  return { pixels: Array.from(pixels), drift: effect.get("Drift") };
}
window.result = Promise.all([run(createEffect, document.getElementById("a")),
                             run(pageModule.createEffect, document.getElementById("b"))]);
</script>`);
  session = await startSession({ root: folder });
});
after(async () => {
  await session?.close();
  if (folder) fs.rmSync(folder, { recursive: true, force: true });
});

test("the packed module, installed with npm, draws into a canvas of the caller's", async () => {
  const { page, requests, errors } = await session.open("", { wait: false });
  const [installed, own] = await page.evaluate(() => window.result);
  assert.deepEqual(errors, []);
  assert.equal(installed.drift, Math.fround(1.2), "set() by the parameter's name");
  assert.ok(installed.pixels.some((v, i) => i % 4 !== 3 && v > 0), "a picture was drawn");
  assert.ok(installed.pixels.every((v, i) => v === own.pixels[i]), "the same pixels as the page's module");
  assert.ok(requests.some((url) => url.includes(`/node_modules/${packageName}/`) && url.endsWith(".wasm")),
    `the package's own WebAssembly: ${requests.join(" ")}`);
});
