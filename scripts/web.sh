#!/usr/bin/env bash
# Builds the web module and page into build-web/ and serves the page on 127.0.0.1.
#   scripts/web.sh                build, then serve on port 8080
#   scripts/web.sh --port N       serve on port N
#   scripts/web.sh --build-only   build, do not serve
#   scripts/web.sh --test-deps    also install what the page's tests need: the browser
#                                 and the npm packages of tests/web (npm ci)
# Layout: build-web/page/ is the served root (tools/web/page, module/, presets/),
# build-web/npm/ the npm package, build-web/zir-evarodive-<version>.tgz its tarball.
set -euo pipefail
cd "$(dirname "$0")/.."

port=8080
serve=1
test_deps=0
while [ $# -gt 0 ]; do
  case "$1" in
    --port)
      [ $# -ge 2 ] && [[ "$2" =~ ^[0-9]+$ ]] && [ "$2" -ge 1 ] && [ "$2" -le 65535 ] ||
        { echo "web.sh: --port takes a port number (1-65535)" >&2; exit 2; }
      port="$2"; shift 2 ;;
    --build-only) serve=0; shift ;;
    --test-deps) test_deps=1; shift ;;
    -h|--help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown option '$1' (see --help)" >&2; exit 2 ;;
  esac
done

if [ "$test_deps" -eq 1 ]; then
  scripts/install-deps.sh --web-tests
else
  scripts/install-deps.sh --web
fi

# Emscripten's tools load acorn, which Debian's node-acorn installs where only Debian's own
# Node.js looks: name the folder above it for any other.
acorn_dir="$(dpkg -L node-acorn | grep -m1 '/acorn$' || true)"
[ -n "$acorn_dir" ] && export NODE_PATH="$(dirname "$acorn_dir")${NODE_PATH:+:$NODE_PATH}"

out=build-web
cmake_dir="$out/cmake"
if [ ! -f "$cmake_dir/CMakeCache.txt" ]; then
  emcmake cmake -S . -B "$cmake_dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$cmake_dir" -j"$(nproc)" --target zir_evarodive

# Each folder is laid out beside its old one and then takes its place, so a server or a
# test reading it meanwhile sees the old files or the new ones, not a half-made folder.
replace_folder() {
  rm -rf "$1.old"
  if [ -d "$1" ]; then mv "$1" "$1.old"; fi
  mv "$1.new" "$1"
  rm -rf "$1.old"
}

# The served page: the page's own files, the module, the presets with their index.
page="$out/page.new"
rm -rf "$page"
mkdir -p "$page/module" "$page/presets"
if [ -d tools/web/page ]; then cp -R tools/web/page/. "$page/"; fi
module_files=("$cmake_dir/tools/web/zir_evarodive.js" "$cmake_dir/tools/web/zir_evarodive.wasm"
  tools/web/module/zir_evarodive.d.ts)
cp "${module_files[@]}" "$page/module/"
cp presets/*.json "$page/presets/"
python3 - "$page/presets" <<'PY'
import json, os, sys
folder = sys.argv[1]
names = sorted(n for n in os.listdir(folder) if n.endswith(".json") and n != "index.json")
with open(os.path.join(folder, "index.json"), "w") as index:
    json.dump(names, index)
    index.write("\n")
PY

replace_folder "$out/page"
page="$out/page"

# The npm package and its tarball (nothing is published).
npm_dir="$out/npm.new"
rm -rf "$npm_dir"
mkdir -p "$npm_dir"
cp "${module_files[@]}" tools/web/module/README.md "$cmake_dir/tools/web/npm/package.json" "$npm_dir/"
tarball=$(cd "$npm_dir" && npm pack --silent)
mv "$npm_dir/$tarball" "$out/$tarball.new"
mv "$out/$tarball.new" "$out/$tarball"
for old in "$out"/zir-evarodive-*.tgz; do [ "$old" = "$out/$tarball" ] || rm -f "$old"; done
replace_folder "$out/npm"
echo "Built $page and $out/$tarball"

if [ "$test_deps" -eq 1 ] && [ -f tests/web/package.json ]; then
  (cd tests/web && npm ci --no-audit --no-fund)
fi

[ "$serve" -eq 1 ] || exit 0
# Python's own server, on this machine only; a port in use is said in one line.
exec python3 - "$port" "$page" <<'PY'
import functools, http.server, sys
port, root = int(sys.argv[1]), sys.argv[2]
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=root)
try:
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
except OSError as e:
    sys.exit(f"web.sh: cannot serve on 127.0.0.1:{port}: {e.strerror} (--port N serves on another)")
print(f"Serving {root} on http://127.0.0.1:{port}/ (Ctrl+C stops)", flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
PY
