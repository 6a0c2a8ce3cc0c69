#!/usr/bin/env bash
# The effect live in a window: installs what is missing, builds, and opens ffgl_preview on
# the plug-in (needs a display). Arguments go to the preview, e.g.
#   scripts/preview.sh --video my_clip.mp4 --show-input
#   scripts/preview.sh --camera /dev/video0 --preset presets/motion_embers.json
#   FX_EFFECT_BODY_DIR=my_bodies scripts/preview.sh --pass-times
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --no-test-programs
scripts/build.sh ffgl_preview ZodZirEvarodive
build_dir="${FX_BUILD_DIR:-build}"
exec "$build_dir/tools/ffgl_preview" --plugin "$build_dir/src/ZodZirEvarodive.so" "$@"
