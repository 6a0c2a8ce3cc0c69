#!/usr/bin/env bash
# The cost of every option of every parameter against the default frame, in one process
# and one run: each label of an option list (each debris material, "Scope", "Render_Scale",
# "Mask_Source"...), each switch's other state and both ends of each range (the looks at
# full strength), CPU milliseconds per frame and the ratio to the default frame
# (bench/cpu_cost/cpu_cost.cpp --options). No setting should cost twice the default.
#   bench/option_cost.sh [--size WxH] [--frames N] [--warmup N] [--only NAME]
# --only NAME: that parameter's options alone (quicker, for one look or list).
set -euo pipefail
cd "$(dirname "$0")/.."
size=1280x720
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --size) size="$2"; shift 2 ;;
    --frames|--warmup|--only) args+=("$1" "$2"); shift 2 ;;
    *) echo "usage: bench/option_cost.sh [--size WxH] [--frames N] [--warmup N] [--only NAME]" >&2; exit 2 ;;
  esac
done
build_dir="${FX_BUILD_DIR:-build}"
[ -f "$build_dir/CMakeCache.txt" ] || scripts/build.sh
cmake --build "$build_dir" -j2 --target cpu_cost ZodZirEvarodive fxhost_test_plugin >/dev/null
"$build_dir"/bench/cpu_cost --plugin "$build_dir"/src/ZodZirEvarodive.so \
  --passthrough "$build_dir"/tools/fxhost_test_plugin.so --options "$size" --frames 10 --warmup 10 "${args[@]}"
