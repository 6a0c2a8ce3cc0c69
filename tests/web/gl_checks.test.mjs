// The module's debug variant checks the GL after every call into the plug-in: a run over
// the output paths (debris, the 3D looks, a reduced render scale, the luma key, each
// background) raises no GL error, and ANGLE compiles every program without a warning.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { startSession, stepFrames, setControl } from "./support/session.mjs";

let session;
before(async () => { session = await startSession(); });
after(async () => { await session?.close(); });

// Each row is set on top of the ones before, five frames each.
const settings = [
  {},
  { Material: "Sparks", Debris: 1 },
  { "Studio 3D": 1, "Volume 3D": 1 },
  { "Render Scale": "50%" },
  { "Mask Source": "Luma Key", Scope: "Full Frame" },
  { Background: "Checkerboard" },
  { Background: "The input", Material: "Digital" },
];

test("no GL error over a run, and no shader warning", async () => {
  const { page, errors } = await session.open("?debug&clip&paused&height=90");
  assert.equal(await page.evaluate(() => window.zirPage.state), "running", await page.locator("#failure").textContent());
  for (const row of settings) {
    for (const [label, value] of Object.entries(row)) {
      const control = page.getByLabel(label, { exact: true });
      if (typeof value === "string") await control.selectOption({ label: value });
      else await setControl(control, value);
    }
    await stepFrames(page, 5);
  }
  const { glErrors, shaderLogs } = await page.evaluate(() => ({
    glErrors: window.zirPage.effect.glErrors(), shaderLogs: window.zirPage.effect.shaderLogs() }));
  assert.deepEqual(glErrors, []);
  assert.deepEqual(shaderLogs, []);
  assert.deepEqual(errors, []);
});
