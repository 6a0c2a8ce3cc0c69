#!/usr/bin/env bash
# What the frei0r module adds to a frame next to ffgl_host's way of hosting the plug-in,
# in one process and one run: CPU and wall milliseconds per frame at 480x270, 1280x720 and
# 1920x1080 (bench/frei0r_cost/frei0r_cost.cpp).
#   bench/frei0r_cost.sh [--frames N] [--warmup N] [--sizes WxH,...]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${FX_BUILD_DIR:-build}"
[ -f "$build_dir/CMakeCache.txt" ] || scripts/build.sh
cmake --build "$build_dir" -j2 --target frei0r_cost >/dev/null
"$build_dir"/bench/frei0r_cost --module "$build_dir"/tools/frei0r/module/zir_evarodive.so \
  --plugin "$build_dir"/src/ZodZirEvarodive.so "$@"
