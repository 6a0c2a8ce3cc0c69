// The desktop build's programs, run as a developer runs them.
import { execFileSync, spawnSync } from "node:child_process";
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
