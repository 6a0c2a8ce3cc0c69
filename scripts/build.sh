#!/usr/bin/env bash
# Configures and builds into build/ (or $FX_BUILD_DIR): the targets named, or everything.
#   scripts/build.sh                               everything (the test command)
#   scripts/build.sh ffgl_host ZodZirEvarodive      only these and what they need
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${FX_BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$build_dir" -j"$(nproc)" "${targets[@]}"
