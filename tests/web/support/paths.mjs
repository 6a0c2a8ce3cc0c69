// Where the tests find what they test: the web build (scripts/web.sh) and the desktop
// build's programs (CTest passes their paths; run by hand, the default build folders).
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

export const sourceDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../..");
export const webDir = process.env.FX_WEB_DIR || path.join(sourceDir, "build-web");
export const pageDir = path.join(webDir, "page");
const desktop = path.join(sourceDir, "build");
export const hostPath = process.env.FX_HOST_PATH || path.join(desktop, "tools/ffgl_host");
export const pluginPath = process.env.FX_PLUGIN_PATH || path.join(desktop, "src/ZodZirEvarodive.so");
export const emberStatsPath = process.env.FX_EMBER_STATS_PATH || path.join(desktop, "tools/ember_stats");

// Fails at once with what to run when a build is missing.
export function requireBuilt(file, how) {
  if (!fs.existsSync(file)) throw new Error(`${file} is missing: ${how}`);
  return file;
}

export function requirePage() {
  return requireBuilt(path.join(pageDir, "index.html"), "run scripts/web.sh --build-only --test-deps");
}
