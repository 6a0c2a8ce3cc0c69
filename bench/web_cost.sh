#!/usr/bin/env bash
# The web page's cost without a GPU: its frames per second in the test browser (Debian's
# Chromium, WebGL2 on SwiftShader, the built-in clip in real time) at 640x360 and 1280x720,
# beside the effect's native wall time per frame on Mesa's llvmpipe from bench/cpu_cost at
# the same sizes, in one run. The page draws at most the clip's 30 frames a second. Each
# page frame includes making the clip's picture on the processor ("clip ms"); "effect ms"
# is the rest (upload, the plug-in, the composite), the figure held against the native one.
#   bench/web_cost.sh [--seconds N]   (default 10 per size)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=10
case "${1:-}" in
  --seconds)
    [[ "${2:-}" =~ ^[0-9]+$ ]] && [ "$2" -ge 1 ] || { echo "usage: $0 [--seconds N]" >&2; exit 2; }
    seconds="$2" ;;
  "") ;;
  *) echo "usage: $0 [--seconds N]" >&2; exit 2 ;;
esac
build_dir="${FX_BUILD_DIR:-build}"
[ -f "$build_dir/CMakeCache.txt" ] || scripts/build.sh
cmake --build "$build_dir" -j2 --target cpu_cost --target ZodZirEvarodive --target fxhost_test_plugin >/dev/null
scripts/web.sh --build-only --test-deps >/dev/null

web=$(node bench/web_cost.mjs build-web/page "$seconds" 360 720)
native=$("$build_dir"/bench/cpu_cost --plugin "$build_dir"/src/ZodZirEvarodive.so \
  --passthrough "$build_dir"/tools/fxhost_test_plugin.so --sizes 640x360,1280x720 --no-split)
echo "$native" | sed -n '1,2p'
echo "Browser: $(chromium --version 2>/dev/null | tail -1), WebGL2 on SwiftShader"
printf '%-10s %9s %8s %8s %10s %15s %12s\n' size "page fps" "page ms" "clip ms" "effect ms" "native wall ms" "web/native"
while read -r size fps clip; do
  wall=$(echo "$native" | awk -v s="$size" '$1 == s { print $6 }')
  awk -v s="$size" -v f="$fps" -v c="$clip" -v w="$wall" 'BEGIN {
    ms = 1000 / f; printf "%-10s %9.2f %8.1f %8.1f %10.1f %15.2f %11.1fx\n", s, f, ms, c, ms - c, w, (ms - c) / w }'
done <<<"$web"
