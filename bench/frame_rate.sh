#!/usr/bin/env bash
# Frame rate of the plug-in on the built-in performer clip through the headless host, and
# the share of the GPU time each section of the frame takes (from the plug-in's own pass
# timings, FX_PASS_TIMES). No PNG is written, so the figure is the plug-in's and the
# host's GL work and read-back only. Each "passes ms" line holds averages over 30 frames
# already, so the section figures are the mean of those lines.
#   bench/frame_rate.sh [WxH] [frames] [--param NAME=VALUE ...]
set -euo pipefail
cd "$(dirname "$0")/.."
size="${1:-1280x720}"
frames="${2:-90}"
shift $(( $# > 2 ? 2 : $# ))
build_dir="${FX_BUILD_DIR:-build}"
log=$(mktemp)
trap 'rm -f "$log"' EXIT

start=$(date +%s.%N)
FX_PASS_TIMES=1 "$build_dir"/tools/ffgl_host --plugin "$build_dir"/src/ZodZirEvarodive.so \
  --size "$size" --frames "$frames" --out "" "$@" 2> "$log"
end=$(date +%s.%N)

tr '\r' '\n' < "$log" | grep -o 'passes ms:.*' | awk -v frames="$frames" -v secs="$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')" -v size="$size" '
  { for (i = 3; i < NF; i += 2) { sum[$i] += $(i + 1); order[i] = $i }; lines++ }
  END {
    printf "%s: %d frames in %.1f s, %.2f frames per second\n", size, frames, secs, frames / secs
    total = 0; for (k in sum) total += sum[k]
    if (lines == 0 || total <= 0) { print "no pass timings (fewer than 30 frames?)"; exit }
    printf "GPU time per frame %.1f ms, by section:\n", total / lines
    for (i = 3; i in order; i += 2) printf "  %-7s %6.1f ms  %5.1f %%\n", order[i], sum[order[i]] / lines, 100 * sum[order[i]] / total
  }'
