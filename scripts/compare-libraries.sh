#!/usr/bin/env bash
# Draws the same frames through two builds of the plug-in with the host's fixed clock
# (FX_DEMO_CLOCK) on every output path, with "Studio_3D" and "Volume_3D" off, on and one
# at a time, and compares them channel by channel (tools/compare_frames.cpp). For changes
# that must not move pixels: the exit status is 1 when any frame differs beyond the
# tolerance.
#   scripts/compare-libraries.sh BEFORE.so AFTER.so [tolerance 0..255, default 0]
# FX_COMPARE_SIZE (default 320x180) and FX_COMPARE_FRAMES (default 10) set the frames drawn;
# FX_COMPARE_PARAMS adds NAME=VALUE settings for both sides, for instance "Inertia=0" to
# compare changes of the analysis passes' float rounding, which the fling of the embers by
# the body's motion turns into moved ember edges.
set -uo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 2 ] || { echo "usage: $0 BEFORE.so AFTER.so [tolerance]" >&2; exit 2; }
before=$1 after=$2 tolerance=${3:-0}
size=${FX_COMPARE_SIZE:-320x180} frames=${FX_COMPARE_FRAMES:-10}
build_dir="${FX_BUILD_DIR:-build}"
extra=()
for setting in ${FX_COMPARE_PARAMS:-}; do extra+=(--param "$setting"); done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export FX_DEMO_CLOCK=1

status=0
for path in direct:Render_Scale=1:Material=0 half:Render_Scale=3:Material=0 debris:Render_Scale=1:Material=1; do
  IFS=: read -r name scale material <<< "$path"
  for looks in off:0:0 on:0.8:0.7 studio:0.8:0 volume:0:0.7; do
    IFS=: read -r label studio volume <<< "$looks"
    for side in before after; do
      lib=$before; [ "$side" = after ] && lib=$after
      mkdir -p "$work/$side"
      rm -f "$work/$side"/*.png
      "$build_dir"/tools/ffgl_host --plugin "$lib" --size "$size" --frames "$frames" --out "$work/$side" \
        --param "$scale" --param "$material" --param Studio_3D="$studio" --param Volume_3D="$volume" \
        "${extra[@]}" >/dev/null 2>&1 || { echo "$name $label: the host failed with $lib"; status=1; }
    done
    printf '%-7s %-7s ' "$name" "$label"
    "$build_dir"/tools/compare_frames --tolerance "$tolerance" "$work/before" "$work/after" | tail -1 || status=1
  done
done
exit $status
