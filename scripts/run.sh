#!/usr/bin/env bash
# The main job: installs what is missing, builds, and renders the built-in performer
# clip through the plug-in into out/: the PNG frames, out/contact_sheet.png with twelve
# evenly spaced frames, and out/zir_evarodive.mp4 when ffmpeg is available.
# Extra arguments go to the headless host and override the defaults, e.g.
#   scripts/run.sh --frames 120 --size 1280x720 --param Density=0.5 --param Material=Sparks
#   scripts/run.sh --input-dir my_frames/
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# ffmpeg only makes the MP4: carry on without it.
scripts/install-deps.sh ffmpeg || echo "note: ffmpeg could not be installed; no MP4 will be made" >&2
scripts/build.sh
build_dir="${FX_BUILD_DIR:-build}"

rm -rf out && mkdir -p out
"$build_dir"/tools/ffgl_host --plugin "$build_dir"/src/ZodZirEvarodive.so \
  --frames 90 --size 640x360 --out out --contact-sheet out/contact_sheet.png "$@"

if command -v ffmpeg >/dev/null 2>&1; then
  ffmpeg -loglevel error -y -framerate 30 -i out/frame_%04d.png \
    -vf "format=yuv420p" -c:v libx264 -crf 18 out/zir_evarodive.mp4
  echo "video written to out/zir_evarodive.mp4" >&2
else
  echo "note: ffmpeg is not installed; skipped the MP4 (the PNG frames are in out/)" >&2
fi
