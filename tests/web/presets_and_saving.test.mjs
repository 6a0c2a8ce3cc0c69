// Presets (the shipped ones, the visitor's own in the browser, as files) in the same JSON as
// ffgl_host reads, and the output saved as a PNG frame and a WebM clip.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { startSession, setControl } from "./support/session.mjs";
import { sourceDir } from "./support/paths.mjs";

let session;
before(async () => { session = await startSession(); });
after(async () => { await session?.close(); });

const valueOf = (page, name) => page.evaluate((name) => window.zirPage.effect.get(name), name);
// The plug-in keeps its values as 32-bit floats.
const near = (a, b) => Math.abs(a - b) <= 1e-6 * Math.max(1, Math.abs(b));

test("the shipped presets are listed and applied", async () => {
  const { page } = await session.open("?clip&paused&height=90");
  const shipped = fs.readdirSync(path.join(sourceDir, "presets")).filter((f) => f.endsWith(".json")).sort();
  const listed = await page.locator("#preset-list optgroup[label=Shipped] option").allTextContents();
  assert.deepEqual(listed.sort(), shipped.map((f) => f.replace(/\.json$/, "")));
  const preset = JSON.parse(fs.readFileSync(path.join(sourceDir, "presets/motion_embers.json"), "utf8"));
  await page.getByLabel("Preset", { exact: true }).selectOption({ label: "motion_embers" });
  await page.getByRole("button", { name: "Apply" }).click();
  for (const [name, value] of Object.entries(preset)) {
    assert.ok(near(await valueOf(page, name), value), name);
    const label = name.replaceAll("_", " ");
    assert.equal(Number(await page.getByLabel(label, { exact: true }).inputValue()), value, `${label}'s control`);
  }
});

// A preset is a whole look: what the one before set and this one leaves out goes back to
// the defaults.
test("one preset after another keeps nothing of the first", async () => {
  const { page } = await session.open("?clip&paused&height=90");
  for (const look of ["dark_stage", "motion_embers"]) {
    await page.getByLabel("Preset", { exact: true }).selectOption({ label: look });
    await page.getByRole("button", { name: "Apply" }).click();
  }
  assert.equal(await page.evaluate(() => window.zirPage.effect.presetOf().Material), "None");
  assert.equal(await page.getByLabel("Material", { exact: true }).evaluate((e) => e.selectedOptions[0].textContent), "None");
  assert.ok(near(await valueOf(page, "Luma_Key"), 0.12), "dark_stage's luma key is gone");
});

test("a preset saved here survives a reload, downloads as ffgl_host's JSON, and is deleted", async () => {
  const { page } = await session.open("?clip&paused&height=90");
  await setControl(page.getByLabel("Drift", { exact: true }), 1.5);
  await page.getByLabel("Material", { exact: true }).selectOption({ label: "Water" });
  const saved = await page.evaluate(() => window.zirPage.effect.presetOf());
  await page.getByLabel("Name", { exact: true }).fill("my look");
  await page.getByRole("button", { name: "Save", exact: true }).click();

  const again = (await session.open("?clip&paused&height=90")).page;
  assert.ok(near(await valueOf(again, "Drift"), 0.4), "a new page starts at the defaults");
  await again.getByLabel("Preset", { exact: true }).selectOption({ label: "my look" });
  await again.getByRole("button", { name: "Apply" }).click();
  assert.deepEqual(await again.evaluate(() => window.zirPage.effect.presetOf()), saved);
  assert.equal(await again.getByLabel("Material", { exact: true }).evaluate((e) => e.selectedOptions[0].textContent), "Water");

  const [download] = await Promise.all([again.waitForEvent("download"), again.getByRole("button", { name: "Download" }).click()]);
  assert.equal(download.suggestedFilename(), "my look.json");
  const text = fs.readFileSync(await download.path(), "utf8");
  assert.deepEqual(JSON.parse(text), saved);
  assert.equal(JSON.parse(text).Material, "Water", "options by label, as ffgl_host writes them");

  await again.getByRole("button", { name: "Delete" }).click();
  assert.equal(await again.locator("#preset-list option", { hasText: "my look" }).count(), 0);
});

// The name typed becomes the download's file name, with nothing in it that names a folder.
const downloadNames = [
  { typed: "", file: "preset.json" },
  { typed: "Ça va, 2 ème", file: "Ça va_ 2 ème.json" },
  { typed: "../../etc/passwd", file: "_.._etc_passwd.json" },
  { typed: "C:\\looks\\red", file: "C_looks_red.json" },
];
test("a downloaded preset's file name", async () => {
  const { page } = await session.open("?clip&paused&height=90");
  for (const { typed, file } of downloadNames) {
    await page.getByLabel("Name", { exact: true }).fill(typed);
    const [download] = await Promise.all([page.waitForEvent("download"), page.getByRole("button", { name: "Download" }).click()]);
    assert.equal(download.suggestedFilename(), file, typed);
  }
});

const presetFiles = [
  { what: "a preset file", text: '{"Drift": 1.1, "Material": "Sparks"}', drift: 1.1, message: /^$/ },
  { what: "one with an unknown name", text: '{"Drift": 1.1, "Sparkle": 3}', drift: 1.1, message: /Sparkle/ },
  { what: "a file that is no preset", text: '["Drift", 1.1]', drift: 0.4, message: /cannot be read/ },
  { what: "broken JSON", text: '{"Drift": 1.1', drift: 0.4, message: /not JSON/ },
];
for (const { what, text, drift, message } of presetFiles) {
  test(`opening ${what}`, async () => {
    const { page } = await session.open("?clip&paused&height=90");
    await page.locator("#preset-file").setInputFiles({ name: "look.json", mimeType: "application/json", buffer: Buffer.from(text) });
    await page.waitForFunction((drift) => Math.abs(window.zirPage.effect.get("Drift") - drift) < 1e-6 ||
      document.getElementById("message").textContent !== "", drift);
    assert.ok(near(await valueOf(page, "Drift"), drift));
    assert.match(await page.locator("#message").textContent(), message);
  });
}

test("a frame saved as PNG and a clip recorded as WebM", async () => {
  const { page } = await session.open("?clip&height=90");
  const size = await page.evaluate(() => [document.getElementById("output").width, document.getElementById("output").height]);
  const [png] = await Promise.all([page.waitForEvent("download"), page.getByRole("button", { name: "Save frame as PNG" }).click()]);
  assert.match(png.suggestedFilename(), /^zir_evarodive-\d{8}-\d{6}\.png$/);
  const bytes = fs.readFileSync(await png.path());
  assert.equal(bytes.subarray(1, 4).toString(), "PNG");
  assert.deepEqual([bytes.readUInt32BE(16), bytes.readUInt32BE(20)], size, "the canvas's size");

  const record = page.getByRole("button", { name: "Record clip" });
  await record.click();
  const drawn = await page.evaluate(() => window.zirPage.framesDrawn);
  await page.waitForFunction((n) => window.zirPage.framesDrawn > n + 10, drawn, { timeout: 60000 });
  const [clip] = await Promise.all([page.waitForEvent("download"), page.getByRole("button", { name: "Stop and save" }).click()]);
  assert.match(clip.suggestedFilename(), /^zir_evarodive-\d{8}-\d{6}\.webm$/);
  const webm = fs.readFileSync(await clip.path());
  assert.equal(webm.readUInt32BE(0), 0x1a45dfa3, "a WebM (EBML) file");
  assert.ok(webm.length > 1000, `${webm.length} bytes`);
});
