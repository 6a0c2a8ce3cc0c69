// The desktop build's programs, run as a developer runs them.
import { execFileSync, spawnSync } from "node:child_process";
import fs from "node:fs";
import { hostPath, pluginPath, emberStatsPath, requireBuilt } from "./paths.mjs";

const buildHint = "build the desktop targets first (cmake --build build)";

export function ffglHost(args) {
  return execFileSync(requireBuilt(hostPath, buildHint),
    ["--plugin", requireBuilt(pluginPath, buildHint), ...args], { encoding: "utf8" });
}

// The plug-in's parameters as ffgl_host --describe prints them:
// [{name, label, kind: "ranged"|"option"|..., defaultValue, min, max, options}].
export function describedParameters() {
  const parameters = [];
  for (const line of ffglHost(["--describe"]).split("\n")) {
    const parameter = /^\s+\d+\s+"([^"]+)"(?: \(shown as "([^"]+)"\))?\s+(\w+)\s+default (\S+)\s+range (\S+)\.\.(\S+)$/.exec(line);
    if (parameter) {
      const [, name, shown, kind, value, min, max] = parameter;
      parameters.push({ name, label: shown || name, kind, defaultValue: Number(value), min: Number(min), max: Number(max), options: [] });
      continue;
    }
    const option = /^\s+(\d+) = "(.*)"$/.exec(line);
    if (option && parameters.length) parameters[parameters.length - 1].options.push(option[2]);
  }
  return parameters;
}

// ember_stats on two folders of frames: {ok, report}.
export function emberStats(before, after, limitPercent) {
  const run = spawnSync(requireBuilt(emberStatsPath, buildHint), ["--limit", String(limitPercent), before, after],
    { encoding: "utf8" });
  if (run.status !== 0 && run.status !== 1) throw new Error(`ember_stats failed: ${run.stderr}`);
  return { ok: run.status === 0, report: run.stdout + run.stderr };
}

// PNG frames as raw RGBA, decoded by ffmpeg: {width, height, data} each.
export function readPngs(files, width, height) {
  return files.map((file) => {
    const data = execFileSync("ffmpeg", ["-v", "error", "-i", file, "-f", "rawvideo", "-pix_fmt", "rgba", "-"],
      { maxBuffer: width * height * 4 + 1024 });
    if (data.length !== width * height * 4) throw new Error(`${file} is not ${width}x${height}`);
    return { width, height, data };
  });
}

// ffgl_host's last frame of `input` (a video file) at a size, with the values of `preset`
// (as the page's presetOf() gives them), premultiplied as it shows over black:
// {width, height, data}.
export function hostLastFrame(input, preset, frames, folder, width, height) {
  const presetFile = `${folder}/host_preset.json`;
  fs.writeFileSync(presetFile, JSON.stringify(preset));
  const out = `${folder}/host_frames`;
  ffglHost(["--input", input, "--frames", String(frames), "--size", `${width}x${height}`, "--preset", presetFile,
    "--out", out]);
  const [frame] = readPngs([`${out}/frame_${String(frames).padStart(4, "0")}.png`], width, height);
  for (let i = 0; i < frame.data.length; i += 4) {
    const a = frame.data[i + 3];
    for (let c = 0; c < 3; ++c) frame.data[i + c] = Math.round((frame.data[i + c] * a) / 255);
    frame.data[i + 3] = 255;
  }
  return frame;
}
