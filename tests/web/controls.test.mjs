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
// The plug-in keeps its values as 32-bit floats.
const near = (a, b) => Math.abs(a - b) <= 1e-6 * Math.max(1, Math.abs(b));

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

test("every control of the page has a name a screen reader can say", async () => {
  const { page } = await session.open("?clip&paused&height=90");
  const unnamed = await page.evaluate(() => Array.from(document.querySelectorAll("input, select, button"))
    .filter((element) => {
      const label = element.getAttribute("aria-label") || Array.from(element.labels ?? [], (l) => l.textContent).join("") ||
        (element.tagName === "BUTTON" ? element.textContent : "");
      return !label.trim();
    })
    .map((element) => element.outerHTML));
  assert.deepEqual(unnamed, []);
});

test("a slider moved shows its value and sets the parameter", async () => {
  const { page } = await session.open("?clip&paused&height=90");
  const drift = page.getByLabel("Drift", { exact: true });
  await setControl(drift, 1.2);
  assert.ok(near(await page.evaluate(() => window.zirPage.effect.get("Drift")), 1.2));
  assert.equal(await drift.evaluate((e) => e.parentElement.querySelector("output").textContent), "1.2");
  // The arrow keys move a hundredth of the range and stop at its ends.
  await drift.focus();
  await page.keyboard.press("ArrowRight");
  assert.ok(near(await page.evaluate(() => window.zirPage.effect.get("Drift")), 1.22));
  await setControl(drift, 2);
  await page.keyboard.press("ArrowUp");
  assert.equal(await page.evaluate(() => window.zirPage.effect.get("Drift")), 2);
  const material = page.getByLabel("Material", { exact: true });
  await material.selectOption({ label: "Sparks" });
  assert.equal(await page.evaluate(() => window.zirPage.effect.presetOf().Material), "Sparks");

  // Another output height makes the clip at that size and keeps the settings.
  await page.getByLabel("Output height", { exact: true }).selectOption("180");
  assert.deepEqual(await page.evaluate(() => [document.getElementById("output").width, document.getElementById("output").height]), [320, 180]);
  await stepFrames(page, 1);
  assert.deepEqual(await page.evaluate(() => [window.zirPage.source.clip.width, window.zirPage.source.clip.height]), [320, 180]);
  assert.ok(near(await page.evaluate(() => window.zirPage.effect.get("Drift")), 2));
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

// The clip's corners are transparent, and without embers and debris they stay so: the
// background shows there. The checkerboard is ffgl_host's: 8-pixel squares of 102 and 153
// from the top left.
test("the background the visitor picks shows where the output is transparent", async () => {
  const { page } = await session.open("?clip&paused&height=180");
  await setControl(page.getByLabel("Density", { exact: true }), 0);
  await setControl(page.getByLabel("Debris", { exact: true }), 0);
  const corner = async () => {
    await stepFrames(page, 1);
    const pixels = await canvasPixels(page);
    const wrong = [];
    return (shade) => {
      for (let y = 0; y < 24; ++y) {
        for (let x = 0; x < 32; ++x) {
          const i = (y * pixels.width + x) * 4, expected = shade(x, y);
          const got = pixels.data.slice(i, i + 3);
          if (got.some((v) => v !== expected)) wrong.push(`(${x}, ${y}) ${got.join(",")} not ${expected}`);
        }
      }
      return wrong.slice(0, 5);
    };
  };
  const background = page.getByLabel("Background", { exact: true });
  await stepFrames(page, 2);
  assert.deepEqual((await corner())(() => 0), [], "black by default");
  await background.selectOption("checker");
  assert.deepEqual((await corner())((x, y) => ((Math.floor(x / 8) + Math.floor(y / 8)) % 2 ? 153 : 102)), []);
  await background.selectOption("black");
  assert.deepEqual((await corner())(() => 0), []);
});
