// Every parameter has its control, with the plug-in's own range or labels (as ffgl_host
// --describe prints the description), and the controls change the picture.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { startSession, stepFrames, setControl } from "./support/session.mjs";
import { canvasPixels, embersIn, meanColour } from "./support/pixels.mjs";
import { describedParameters } from "./support/programs.mjs";

let session;
before(async () => { session = await startSession(); });
after(async () => { await session?.close(); });

const formatted = (value) => String(Number(value.toFixed(3)));

test("every parameter has a labelled control over its own range or with its labels", async () => {
  const described = describedParameters();
  assert.ok(described.length >= 20, `ffgl_host described ${described.length} parameters`);
  const { page } = await session.open("?clip&paused&height=90");
  for (const parameter of described) {
    const control = page.getByLabel(parameter.label, { exact: true });
    assert.equal(await control.count(), 1, `one control labelled "${parameter.label}"`);
    const seen = await control.evaluate((element) => ({
      tag: element.tagName, type: element.type, min: element.min, max: element.max, value: element.value,
      options: element.options ? Array.from(element.options, (o) => o.textContent) : [],
      shown: element.parentElement.querySelector("output")?.textContent ?? null,
    }));
    if (parameter.kind === "option") {
      assert.equal(seen.tag, "SELECT", parameter.name);
      assert.deepEqual(seen.options, parameter.options, parameter.name);
      assert.equal(seen.options[Number(seen.value)], parameter.options[parameter.defaultValue], parameter.name);
    } else {
      assert.equal(seen.type, "range", parameter.name);
      assert.deepEqual([Number(seen.min), Number(seen.max)], [parameter.min, parameter.max], parameter.name);
      assert.equal(Number(seen.value), parameter.defaultValue, `${parameter.name} starts at the plug-in's default`);
      assert.equal(seen.shown, formatted(parameter.defaultValue), `${parameter.name}'s value is shown`);
    }
  }
  // The page has no control the plug-in does not describe.
  assert.equal(await page.locator("#parameters .parameter").count(), described.length);
});

test("a slider moved shows its value and sets the parameter", async () => {
  const { page } = await session.open("?clip&paused&height=90");
  const drift = page.getByLabel("Drift", { exact: true });
  await setControl(drift, 1.2);
  assert.equal(await page.evaluate(() => window.zirPage.effect.get("Drift")), 1.2);
  assert.equal(await drift.evaluate((e) => e.parentElement.querySelector("output").textContent), "1.2");
  // The arrow keys move a hundredth of the range and stop at its ends.
  await drift.focus();
  await page.keyboard.press("ArrowRight");
  assert.ok(Math.abs(await page.evaluate(() => window.zirPage.effect.get("Drift")) - 1.22) < 1e-6);
  await setControl(drift, 2);
  await page.keyboard.press("ArrowUp");
  assert.equal(await page.evaluate(() => window.zirPage.effect.get("Drift")), 2);
  const material = page.getByLabel("Material", { exact: true });
  await material.selectOption({ label: "Sparks" });
  assert.equal(await page.evaluate(() => window.zirPage.effect.presetOf().Material), "Sparks");
});

// Embers of the built-in clip after 20 frames, with the controls set first.
const embersWith = [
  { settings: {}, embers: true },
  { settings: { Density: 0 }, embers: false },
];
for (const { settings, embers } of embersWith) {
  test(`embers with ${JSON.stringify(settings)}: ${embers ? "some" : "none"}`, async () => {
    const { page } = await session.open("?clip&paused&height=180");
    for (const [name, value] of Object.entries(settings)) await setControl(page.getByLabel(name, { exact: true }), value);
    let count = 0;
    await stepFrames(page, 20, async (i) => { if (i >= 15) count += embersIn(await canvasPixels(page)); });
    if (embers) assert.ok(count > 100, `${count} ember pixels over 5 frames`);
    else assert.equal(count, 0);
  });
}

// The clip's corners are transparent: the background shows there.
test("the background the visitor picks shows where the output is transparent", async () => {
  const { page } = await session.open("?clip&paused&height=180");
  await stepFrames(page, 1);
  const corner = { x0: 0, x1: 0.1, y0: 0, y1: 0.15 };
  const shades = async () => {
    await stepFrames(page, 1);
    const pixels = await canvasPixels(page);
    const seen = new Set();
    for (let y = 0; y < 27; ++y) for (let x = 0; x < 32; ++x) seen.add(pixels.data[(y * pixels.width + x) * 4]);
    return { seen: [...seen].sort((a, b) => a - b), mean: meanColour(pixels, corner) };
  };
  assert.deepEqual((await shades()).seen, [0], "black by default");
  await page.getByLabel("Background", { exact: true }).selectOption("checker");
  const checker = await shades();
  assert.deepEqual(checker.seen, [102, 153], "ffgl_host's checkerboard shades");
  await page.getByLabel("Background", { exact: true }).selectOption("black");
  assert.deepEqual((await shades()).seen, [0]);
});
