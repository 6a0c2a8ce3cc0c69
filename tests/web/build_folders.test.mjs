// The web build from a source folder and into a build folder whose names have blanks, as a
// checkout under "My Projects" has: the module's link must name its JavaScript parts whole.
import { test, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { sourceDir } from "./support/paths.mjs";

const folder = fs.mkdtempSync(path.join(os.tmpdir(), "zir web folders "));
after(() => fs.rmSync(folder, { recursive: true, force: true }));

// A command line split into its words as the shell that runs it splits them.
function shellWords(line) {
  const words = execFileSync("sh", ["-c", `eval "set -- $1"; printf '%s\\0' "$@"`, "sh", line], { encoding: "utf8" });
  return words.split("\0").slice(0, -1);
}

test("the module links from folders with blanks in their names", () => {
  const source = path.join(folder, "my sources");
  const build = path.join(folder, "web build");
  fs.symlinkSync(sourceDir, source);
  execFileSync("emcmake", ["cmake", "-S", source, "-B", build, "-DCMAKE_BUILD_TYPE=Release"], { stdio: "pipe" });
  const link = fs.readFileSync(path.join(build, "tools/web/CMakeFiles/zir_evarodive.dir/link.txt"), "utf8");
  const words = shellWords(link.trim());
  const scripts = words.flatMap((word, i) => (/^--(extern-)?post-js$/.test(word) ? [words[i + 1]] : []));
  assert.deepEqual(scripts, [
    path.join(source, "tools/web/module/runtime_access.js"),
    path.join(build, "tools/web/opaque_defaults.js"),
    path.join(source, "tools/web/module/effect.js"),
  ]);
});
