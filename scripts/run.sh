#!/usr/bin/env bash
# The main job: installs what is missing, builds, writes the built-in performer clip to a
# small video file with alpha (out/performer.mov, 90 frames at 640x360, through the
# host's pass-through test plug-in), and renders it through the effect with --input into
# out/zir_evarodive.mp4 (H.264 over black), out/zir_evarodive.mov (QuickTime Animation,
# straight alpha) and out/contact_sheet.png (input beside output, over a checkerboard).
# Extra arguments go to the headless host and override the defaults, e.g.
#   scripts/run.sh --input my_clip.mp4 --start 12 --frames 250 --size 1280x720
#   scripts/run.sh --param Density=0.5 --param Material=Sparks --background checker
#   scripts/run.sh --input-dir my_frames/
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
build_dir="${FX_BUILD_DIR:-build}"
host="$build_dir/tools/ffgl_host"

# One's own input (--input or --input-dir) replaces the performer clip.
own_input=0
for arg in "$@"; do
  case "$arg" in --input|--input=*|--input-dir|--input-dir=*) own_input=1 ;; esac
done

rm -rf out && mkdir -p out
input=()
if [ "$own_input" -eq 0 ]; then
  "$host" --plugin "$build_dir/tools/fxhost_test_plugin.so" --frames 90 --size 640x360 --output out/performer.mov
  input=(--input out/performer.mov)
fi
"$host" --plugin "$build_dir/src/ZodZirEvarodive.so" "${input[@]}" \
  --output out/zir_evarodive.mp4 --output out/zir_evarodive.mov --contact-sheet out/contact_sheet.png "$@"
