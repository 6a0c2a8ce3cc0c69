#!/usr/bin/env bash
# The soak benchmark: 10,000 frames at 320 x 180 through the headless host, parameters
# changing every frame, the output path every 100 frames, the viewport every 1,000, an
# instance made and released every 500; resident memory (as a host sees it), the heap in
# use and kept free, and the plug-in's live GL objects at each thousand, which must stay
# flat after the first (bench/soak/soak.cpp).
#   bench/soak.sh [--frames N] [--size WxH] [--without parameters,paths,viewports,instances]
# About 10 minutes on two cores with Mesa's software renderer (4,000 frames in 3.5 minutes
# on an idle machine), longer when the machine is busy.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${FX_BUILD_DIR:-build}"
[ -f "$build_dir/CMakeCache.txt" ] || scripts/build.sh
cmake --build "$build_dir" -j"$(nproc)" --target soak >/dev/null
"$build_dir"/bench/soak "$@"
