#!/usr/bin/env bash
# Installs what is missing, builds, and renders the built-in performer clip through the
# plug-in into out/ (PNG frames). Extra arguments go to the headless host, e.g.
#   scripts/run.sh --frames 120 --size 1280x720 --param Density=0.5
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
build_dir="${FX_BUILD_DIR:-build}"
mkdir -p out
"$build_dir"/tools/ffgl_host --plugin "$build_dir"/src/ZodZirEvarodive.so --out out "$@"
