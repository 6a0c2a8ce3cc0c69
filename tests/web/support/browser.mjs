// Debian's Chromium, headless, drawing WebGL2 with SwiftShader (no GPU, no display), driven
// by playwright-core. A fake camera plays a .y4m file when one is given.
import { chromium } from "playwright-core";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

function chromiumPath() {
  if (process.env.FX_CHROMIUM) return process.env.FX_CHROMIUM;
  try {
    return execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim();
  } catch {
    throw new Error("chromium is not installed (scripts/web.sh --test-deps installs it)");
  }
}

const baseArguments = [
  "--headless=new",
  "--use-angle=swiftshader",
  "--enable-unsafe-swiftshader",
  "--disable-gpu",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--no-first-run",
  "--disable-quic",
  // Frames keep coming in a page nobody looks at.
  "--disable-background-timer-throttling",
  "--disable-renderer-backgrounding",
  "--disable-backgrounding-occluded-windows",
];

// camera: a .y4m file the fake camera plays; allowCamera: whether the browser grants it
// (false: the visitor refuses). Resolves to {browser, context, close()}.
export async function launch({ camera = null, allowCamera = true } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "zir-web-profile-"));
  const args = [...baseArguments];
  if (camera) {
    args.push("--use-fake-device-for-media-stream", `--use-file-for-fake-video-capture=${camera}`);
    if (allowCamera) args.push("--use-fake-ui-for-media-stream");
  }
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless: true,
    args,
    ignoreDefaultArgs: ["--headless"],
    acceptDownloads: true,
    viewport: { width: 1200, height: 900 },
  });
  return {
    context,
    close: async () => {
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A page of `context` that keeps every request it makes and every error it reports.
export async function openPage(context, url, { initScript = null } = {}) {
  const page = await context.newPage();
  const requests = [];
  const errors = [];
  page.on("request", (request) => requests.push(request.url()));
  page.on("pageerror", (error) => errors.push(error.message));
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(message.text());
  });
  if (initScript) await page.addInitScript(initScript);
  await page.goto(url);
  return { page, requests, errors };
}
