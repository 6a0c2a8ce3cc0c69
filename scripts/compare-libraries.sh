#!/usr/bin/env bash
# Draws the same frames through two builds of the plug-in with the host's fixed clock
# (FX_DEMO_CLOCK) and compares them; the exit status is 1 when they differ beyond the limit.
#   scripts/compare-libraries.sh BEFORE.so AFTER.so [tolerance 0..255, default 0]
#     Every output path, with "Studio_3D" and "Volume_3D" off, on and one at a time,
#     channel by channel (tools/compare_frames.cpp), for changes that must not move pixels.
#     FX_COMPARE_SIZE (default 320x180) and FX_COMPARE_FRAMES (default 10) set the frames
#     drawn; FX_COMPARE_PARAMS adds NAME=VALUE settings for both sides, for instance
#     "Inertia=0" to compare changes of the analysis passes' float rounding, which the fling
#     of the embers by the body's motion turns into moved ember edges.
#   scripts/compare-libraries.sh --embers BEFORE.so AFTER.so
#     The default settings on the built-in clip and on real footage (vtest.avi from Debian's
#     opencv-doc package, installed when missing, as a PNG sequence), compared by the embers'
#     share of the frame, mean position and mean colour over all the frames, each within 2 %
#     (tools/ember_stats.cpp): for changes of the analysis passes, whose rounding may move
#     embers by whole pixels. FX_COMPARE_SIZE (default 480x270) and FX_COMPARE_FRAMES
#     (default 60) set the frames drawn; FX_COMPARE_PARAMS is not applied.
# The host and the comparing programs come from the build folder (FX_BUILD_DIR, default
# build): scripts/build.sh ffgl_host compare_frames ember_stats. An earlier revision's
# library for BEFORE.so: scripts/build-at-revision.sh.
set -uo pipefail
cd "$(dirname "$0")/.."
embers=0
if [ "${1-}" = --embers ]; then
  embers=1
  shift
fi
[ $# -ge 2 ] || { echo "usage: $0 [--embers] BEFORE.so AFTER.so [tolerance]" >&2; exit 2; }
before=$1 after=$2 tolerance=${3:-0}
build_dir="${FX_BUILD_DIR:-build}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export FX_DEMO_CLOCK=1

# Renders with both libraries into $work/before and $work/after: a label for the message
# when the host fails, then the host's arguments.
render_both() {
  local label=$1 side lib
  shift
  for side in before after; do
    lib=$before; [ "$side" = after ] && lib=$after
    mkdir -p "$work/$side"
    rm -f "$work/$side"/*.png
    "$build_dir"/tools/ffgl_host --plugin "$lib" --out "$work/$side" "$@" >/dev/null 2>&1 ||
      { echo "$label: the host failed with $lib"; return 1; }
  done
}

if [ "$embers" -eq 1 ]; then
  size=${FX_COMPARE_SIZE:-480x270} frames=${FX_COMPARE_FRAMES:-60}
  street=/usr/share/doc/opencv-doc/examples/data/vtest.avi
  [ -f "$street" ] || scripts/install-deps.sh --no-test-programs opencv-doc || exit 1
  # The street filling the frame, cropped rather than fitted: bars would be transparent,
  # and real footage is opaque.
  mkdir -p "$work/street"
  ffmpeg -v error -i "$street" -vf "scale=${size/x/:}:force_original_aspect_ratio=increase,crop=${size/x/:}" \
    -frames:v "$frames" "$work/street/input_%04d.png" || exit 1
  status=0
  for clip in performer street; do
    input=(); [ "$clip" = street ] && input=(--input-dir "$work/street")
    echo "$clip:"
    if render_both "$clip" --size "$size" --frames "$frames" "${input[@]}"; then
      "$build_dir"/tools/ember_stats "$work/before" "$work/after" || status=1
    else
      status=1
    fi
  done
  exit $status
fi

size=${FX_COMPARE_SIZE:-320x180} frames=${FX_COMPARE_FRAMES:-10}
extra=()
for setting in ${FX_COMPARE_PARAMS:-}; do extra+=(--param "$setting"); done
status=0
for path in direct:Render_Scale=1:Material=0 half:Render_Scale=3:Material=0 debris:Render_Scale=1:Material=1; do
  IFS=: read -r name scale material <<< "$path"
  for looks in off:0:0 on:0.8:0.7 studio:0.8:0 volume:0:0.7; do
    IFS=: read -r label studio volume <<< "$looks"
    render_both "$name $label" --size "$size" --frames "$frames" --param "$scale" --param "$material" \
      --param Studio_3D="$studio" --param Volume_3D="$volume" "${extra[@]}" || { status=1; continue; }
    printf '%-7s %-7s ' "$name" "$label"
    "$build_dir"/tools/compare_frames --tolerance "$tolerance" "$work/before" "$work/after" | tail -1 || status=1
  done
done
exit $status
