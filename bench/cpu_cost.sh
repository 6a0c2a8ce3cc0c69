#!/usr/bin/env bash
# The frame's cost against the pass-through test plug-in, in one process and one run:
# CPU and wall milliseconds per frame at 480x270, 1280x720 and 1920x1080 and at the extreme
# viewports 4096x16, 16x4096, 8192x64 and 1x1, their ratios,
# then the effect's split into pipeline sections (bench/cpu_cost/cpu_cost.cpp).
#   bench/cpu_cost.sh [--frames N] [--warmup N] [--sizes WxH,...] [--no-split]
# Other developers' load on a shared machine moves the milliseconds; the ratios, taken in
# the same run, are the figures to compare.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${FX_BUILD_DIR:-build}"
[ -f "$build_dir/CMakeCache.txt" ] || scripts/build.sh
cmake --build "$build_dir" -j2 --target cpu_cost >/dev/null
"$build_dir"/bench/cpu_cost --plugin "$build_dir"/src/ZodZirEvarodive.so \
  --passthrough "$build_dir"/tools/fxhost_test_plugin.so "$@"
