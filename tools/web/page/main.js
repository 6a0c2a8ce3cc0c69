// The page: the effect on the visitor's camera, a video file or the built-in clip, drawn
// into the canvas on the input's own clock, with a control per parameter, presets, saving
// and a frame-rate readout. Everything happens in this browser.
//   ?clip       the built-in clip, without asking for the camera
//   ?debug      the module checks the GL after every call into the plug-in
//   ?height=N   the output's height (the visitor's own choice otherwise)
//   ?paused     start with the clip paused (frames then come one by one with "Next frame")
import { buildControls } from "./controls.js";
import { ClipSource, openCamera, openFile, cameraProblem } from "./sources.js";
import { loadShippedPresets, SavedPresets, parsePreset, presetText, fileNameFor, maxPresetBytes } from "./presets.js";
import { Recorder, savePng, download, timestampedName } from "./capture.js";
import { FrameRate } from "./frame_rate.js";

const query = new URLSearchParams(location.search);
const $ = (id) => document.getElementById(id);
const canvas = $("output");

// What a visitor reads when the effect cannot start, by the module's error code.
const startProblems = {
  "no-webgl2": "This browser gives the page no WebGL2, which the effect draws with. " +
    "Try a current Chrome, Edge, Firefox or Safari, and check that hardware acceleration is on.",
  "no-float-targets": "This browser's WebGL2 cannot draw into floating-point pictures or read " +
    "them smoothly (EXT_color_buffer_float, OES_texture_float_linear), which the effect needs. " +
    "Try another browser or device.",
  "plugin-failed": "The effect did not start in this browser's WebGL2.",
};

function showMessage(text) {
  $("message").textContent = text;
}

// In place of the picture: the page cannot draw at all.
function showFailure(text) {
  const failure = $("failure");
  failure.textContent = text;
  failure.hidden = false;
  showMessage("");
  page.state = "failed";
}

const page = {
  state: "starting",   // "running" | "failed"
  effect: null,
  source: null,
  framesDrawn: 0,
  paused: query.has("paused"),
  messages: [],
  // Draws the next frame of a paused clip now; returns its time.
  step() {
    return drawNext(performance.now(), true);
  },
};
// The page's state, for the browser's console and the page's tests.
window.zirPage = page;

const frameRate = new FrameRate();
let refreshControls = () => {};
// The output height from the address, within what the "Output height" list offers.
let chosenHeight = Math.min(2160, Math.max(0, Math.round(Number(query.get("height")) || 0)));

function note(text) {
  page.messages.push(text);
  showMessage(text);
}

// The output's size: the input's aspect at the chosen height, or the input's own size at
// most 1920 x 1080 when none is chosen; never wider than 3840 (an input of extreme aspect)
// nor smaller than 16 a side.
function outputSize(width, height) {
  let h = chosenHeight || Math.min(height, 1080, Math.round((height * 1920) / width));
  h = Math.min(h, Math.round((height * 3840) / width));
  h = Math.max(16, h);
  return { width: Math.min(3840, Math.max(16, Math.round((h * width) / height))), height: h };
}

function fitCanvas(width, height) {
  const size = outputSize(width, height);
  if (canvas.width !== size.width) canvas.width = size.width;
  if (canvas.height !== size.height) canvas.height = size.height;
  if (page.source) $("source-name").textContent = page.source.name + ", " + canvas.width + " x " + canvas.height;
}

function drawNext(now, step) {
  const { effect, source } = page;
  if (!effect || !source || page.state !== "running") return null;
  const frame = source.next(now, step);
  if (!frame) return null;
  try {
    effect.draw(frame.image, frame.time);
  } catch (error) {
    showFailure("The effect stopped: " + error.message);
    return null;
  }
  page.framesDrawn += 1;
  frameRate.frame(now);
  return frame.time;
}

function tick(now) {
  requestAnimationFrame(tick);
  if (!page.paused) drawNext(now, false);
}

function showRate() {
  const rate = frameRate.rate(performance.now());
  $("fps").textContent = (page.paused ? "paused, " : "") + rate.toFixed(1) + " fps";
}

// Makes `source` the input: the canvas takes its aspect, the parameters the defaults for
// its kind (opaque pictures start at the camera defaults, pictures with alpha at the
// plug-in's own).
function useSource(source) {
  if (page.source) page.source.stop();
  page.source = source;
  fitCanvas(source.width, source.height);
  page.effect.reset(source.hasAlpha ? "plugin" : "opaque");
  refreshControls();
  $("step").disabled = !(page.paused && source.kind === "clip");
  if (page.paused && source.pause) source.pause();
}

function useClip() {
  const size = outputSize(640, 360);
  useSource(new ClipSource(page.effect, size.width, size.height));
}

// The clip in place of a camera that failed; any other input plays on.
function cameraLost(reason) {
  if (!page.source || page.source.kind === "camera") {
    useClip();
    note(reason + ". Showing the built-in clip.");
  } else {
    note(reason + ".");
  }
}

async function useCamera() {
  let camera;
  try {
    camera = await openCamera();
  } catch (error) {
    cameraLost("No camera: " + cameraProblem(error));
    return;
  }
  useSource(camera);
  note("");
  // Unplugged, or taken away by the browser or the system.
  for (const track of camera.stream.getVideoTracks()) {
    track.addEventListener("ended", () => { if (page.source === camera) cameraLost("The camera stopped"); });
  }
}

async function useFile(file) {
  try {
    const source = await openFile(file);
    useSource(source);
    note("");
  } catch (error) {
    // The input drawn before stays.
    note("The file " + file.name + " cannot be played here: " + error.message + ".");
  }
}

function wireInputs() {
  $("use-camera").addEventListener("click", useCamera);
  $("use-clip").addEventListener("click", () => { useClip(); note(""); });
  $("video-file").addEventListener("change", (event) => {
    const file = event.target.files[0];
    event.target.value = "";
    if (file) useFile(file);
  });
  const height = $("height");
  if (chosenHeight && ![...height.options].some((o) => Number(o.value) === chosenHeight)) {
    height.add(new Option(String(chosenHeight), String(chosenHeight)));
  }
  height.value = String(chosenHeight);
  height.addEventListener("change", () => {
    chosenHeight = Number(height.value);
    // The clip is made at the output's size; a video is scaled by the module. The
    // parameters stay as they are.
    if (page.source.kind === "clip") {
      const size = outputSize(640, 360);
      page.source.resize(page.effect, size.width, size.height);
    }
    fitCanvas(page.source.width, page.source.height);
  });
  const background = $("background");
  background.value = page.effect.background;
  background.addEventListener("change", () => { page.effect.background = background.value; });

  const pause = $("pause");
  const showPause = () => {
    pause.setAttribute("aria-pressed", String(page.paused));
    pause.textContent = page.paused ? "Play" : "Pause";
    $("step").disabled = !(page.paused && page.source.kind === "clip");
  };
  pause.addEventListener("click", () => {
    page.paused = !page.paused;
    if (page.paused && page.source.pause) page.source.pause();
    if (!page.paused) page.source.resume();
    showPause();
  });
  $("step").addEventListener("click", () => page.step());
  showPause();
}

function wireSaving() {
  const recorder = new Recorder(canvas);
  const record = $("record");
  record.addEventListener("click", async () => {
    if (!recorder.recording) {
      try {
        recorder.start();
      } catch (error) {
        note("Recording is not possible: " + error.message + ".");
        return;
      }
      record.textContent = "Stop and save";
      record.setAttribute("aria-pressed", "true");
      return;
    }
    record.textContent = "Record clip";
    record.setAttribute("aria-pressed", "false");
    const clip = await recorder.stop();
    download(clip, timestampedName("zir_evarodive", "webm"));
  });
  $("snapshot").addEventListener("click", () => {
    savePng(canvas, timestampedName("zir_evarodive", "png")).catch((error) => note(error.message + "."));
  });
}

async function wirePresets() {
  const list = $("preset-list");
  const name = $("preset-name");
  const saved = new SavedPresets(storageOrNull());
  const problems = [];
  const shipped = await loadShippedPresets(problems);
  problems.forEach(note);

  const fill = (selected) => {
    list.replaceChildren();
    const group = (label, entries, kind) => {
      if (!entries.length) return;
      const element = document.createElement("optgroup");
      element.label = label;
      for (const entry of entries) element.append(new Option(entry, kind + ":" + entry));
      list.append(element);
    };
    group("Shipped", shipped.map((p) => p.name), "shipped");
    group("Saved here", [...saved.all().keys()].sort(), "saved");
    if (selected) list.value = selected;
  };
  const chosen = () => {
    const [kind, ...rest] = list.value.split(":");
    const key = rest.join(":");
    if (kind === "shipped") return { kind, key, values: shipped.find((p) => p.name === key).values };
    if (kind === "saved") return { kind, key, values: saved.all().get(key) };
    return null;
  };
  // A preset is a whole look: it starts from the defaults for the input's kind, as the
  // headless host and the preview load one over the defaults, so nothing of the look
  // before stays behind.
  const apply = (values, label) => {
    page.effect.reset(page.source.hasAlpha ? "plugin" : "opaque");
    const warnings = page.effect.applyPreset(values);
    refreshControls();
    note(warnings.length ? label + ": " + warnings.join("; ") : "");
  };

  $("preset-apply").addEventListener("click", () => {
    const preset = chosen();
    if (preset && preset.values) {
      apply(preset.values, preset.key);
      name.value = preset.key;
    }
  });
  $("preset-save").addEventListener("click", () => {
    const key = name.value.trim();
    if (!key) return note("Give the preset a name to save it.");
    const problem = saved.save(key, page.effect.presetOf());
    if (problem) return note("The preset was not saved: " + problem + ".");
    fill("saved:" + key);
    note('Saved "' + key + '" in this browser.');
  });
  $("preset-delete").addEventListener("click", () => {
    const preset = chosen();
    if (!preset || preset.kind !== "saved") return note("Only presets saved here can be deleted.");
    const problem = saved.remove(preset.key);
    if (problem) return note("The preset was not deleted: " + problem + ".");
    fill();
  });
  $("preset-download").addEventListener("click", () => {
    const values = page.effect.presetOf();
    download(new Blob([presetText(values)], { type: "application/json" }), fileNameFor(name.value.trim()));
  });
  $("preset-file").addEventListener("change", async (event) => {
    const file = event.target.files[0];
    event.target.value = "";
    if (!file) return;
    if (file.size > maxPresetBytes) return note("The preset " + file.name + " is larger than 1 MB.");
    const values = parsePreset(await file.text());
    if (values instanceof Error) return note("The preset " + file.name + " cannot be read: " + values.message + ".");
    name.value = file.name.replace(/\.json$/i, "");
    apply(values, file.name);
  });
  $("reset-plugin").addEventListener("click", () => { page.effect.reset("plugin"); refreshControls(); });
  $("reset-opaque").addEventListener("click", () => { page.effect.reset("opaque"); refreshControls(); });
  fill();
}

function storageOrNull() {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

async function start() {
  let moduleApi;
  try {
    moduleApi = await import("./module/zir_evarodive.js");
  } catch (error) {
    showFailure("The effect's module did not load: " + error.message);
    return;
  }
  try {
    page.effect = await moduleApi.createEffect(canvas, { debugGl: query.has("debug") });
  } catch (error) {
    showFailure(startProblems[error.code] || "The effect did not start: " + error.message);
    return;
  }
  canvas.addEventListener("webglcontextlost", (event) => {
    event.preventDefault();
    showFailure("The browser took the page's WebGL away (its graphics were reset). Reload the page.");
  });
  $("renderer").textContent = page.effect.renderer;
  refreshControls = buildControls($("parameters"), page.effect, () => {});
  page.state = "running";
  showMessage("");
  useClip();
  wireInputs();
  wireSaving();
  setInterval(showRate, 500);
  requestAnimationFrame(tick);
  await wirePresets();
  // A camera when the visitor has one and allows it; otherwise the clip keeps playing.
  if (!query.has("clip")) await useCamera();
  page.ready = true;
}

start();
