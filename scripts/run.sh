#!/usr/bin/env bash
# The main job: installs what is missing (not the programs only the tests run), builds
# only what it runs (the headless host, the plug-in and the host's pass-through test
# plug-in), and renders into a new folder of its own, out/run-YYYYmmdd-HHMMSS/ (or
# --results DIR), so earlier results stay; out/latest points at the last one.
# $FX_BUILD_DIR and $FX_OUT_DIR move build/ and out/. Without an input of one's own it first
# writes the built-in performer clip to a small video file with alpha (performer.mov, 90
# frames at 640x360, through the test plug-in), then renders it through the effect with
# --input into zir_evarodive.mp4 (H.264 over black), zir_evarodive.mov (QuickTime
# Animation, straight alpha; --no-mov skips it) and contact_sheet.png (input beside
# output, over a checkerboard). An input without alpha brings a hint about Body_Emit.
# Other arguments go to the headless host and override the defaults, e.g.
#   scripts/run.sh --input my_clip.mp4 --frames 150
#   scripts/run.sh --input my_clip.mp4 --start 12 --frames 250 --size 1280x720 --no-mov
#   scripts/run.sh --param Density=0.5 --param Material=Sparks --background checker
#   scripts/run.sh --results my_results --input-dir my_frames/
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --no-test-programs
scripts/build.sh ffgl_host ZodZirEvarodive fxhost_test_plugin
build_dir="${FX_BUILD_DIR:-build}"
host="$build_dir/tools/ffgl_host"

# run.sh's own options are taken out; the rest go to the host as given.
results=
write_mov=1
own_input=0
input_file=
frames=
host_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --results) [ $# -ge 2 ] || { echo "run.sh: --results needs a folder" >&2; exit 2; }
      results=$2; shift 2; continue ;;
    --results=*) results=${1#--results=}; shift; continue ;;
    --no-mov) write_mov=0; shift; continue ;;
    --input|--input-dir) own_input=1; [ "$1" = --input ] && input_file=${2-} ;;
    --input=*) own_input=1; input_file=${1#--input=} ;;
    --input-dir=*) own_input=1 ;;
    --frames) frames=${2-} ;;
    --frames=*) frames=${1#--frames=} ;;
  esac
  host_args+=("$1")
  shift
done

# A new folder per run under out/ (or $FX_OUT_DIR); a second run within the same second
# gets -2, -3...
if [ -z "$results" ]; then
  out_root="${FX_OUT_DIR:-out}"
  mkdir -p -- "$out_root"
  results="$out_root/run-$(date +%Y%m%d-%H%M%S)"
  base=$results
  for n in 2 3 4 5 6 7 8 9; do [ -e "$results" ] || break; results="$base-$n"; done
  [ -e "$results" ] && { echo "run.sh: $results exists already" >&2; exit 1; }
  mkdir -p -- "$results"
  ln -sfn -- "$(basename "$results")" "$out_root/latest"
else
  mkdir -p -- "$results"
fi

input=()
if [ "$own_input" -eq 0 ]; then
  # As many frames of the performer clip as the render takes (90 at most).
  clip_frames=90
  if [[ "$frames" =~ ^[0-9]+$ ]] && [ "$frames" -gt 0 ] && [ "$frames" -lt 90 ]; then clip_frames=$frames; fi
  "$host" --plugin "$build_dir/tools/fxhost_test_plugin.so" --frames "$clip_frames" --size 640x360 \
    --output "$results/performer.mov"
  input=(--input "$results/performer.mov")
fi
outputs=(--output "$results/zir_evarodive.mp4")
[ "$write_mov" -eq 1 ] && outputs+=(--output "$results/zir_evarodive.mov")
"$host" --plugin "$build_dir/src/ZodZirEvarodive.so" "${input[@]}" "${outputs[@]}" \
  --contact-sheet "$results/contact_sheet.png" "${host_args[@]}"
echo "results in $results/"

# An opaque clip gives the effect a mask of the whole frame.
if [ -n "$input_file" ] && [ "$input_file" != - ]; then
  status=0
  scripts/input-has-alpha.sh "$input_file" || status=$?
  if [ "$status" -eq 1 ]; then
    echo "hint: '$input_file' has no alpha channel, so embers rise from the whole frame; for embers" \
      "only where things move, add --param Body_Emit=0 (docs/parameters.md: settings by kind of footage)"
  fi
fi
