#!/usr/bin/env bash
# Renders the README's pictures of opaque footage and of the live preview:
#   docs/opaque_clip.png   two rows of three labelled panels (defaults, Body_Emit 0,
#                          Mask_Source "Luma Key"): the built-in performer flattened onto
#                          black, and vtest.avi from Debian's opencv-doc package (real
#                          daylight footage of people on a street, which no one here made;
#                          Debian's copyright file for the package puts it under Apache-2.0
#                          and BSD-3-Clause)
#   docs/ffgl_preview.png  the preview as the README's second preview command starts it,
#                          on the performer clip, under Xvfb
# Not part of the test command (opencv-doc is a 96 MB download). Work files go to
# out/doc-pictures/ (or $FX_OUT_DIR/doc-pictures).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --no-test-programs opencv-doc fonts-dejavu-core
scripts/build.sh ffgl_host ZodZirEvarodive fxhost_test_plugin ffgl_preview
build_dir="${FX_BUILD_DIR:-build}"
host="$build_dir/tools/ffgl_host"
plugin="$build_dir/src/ZodZirEvarodive.so"
work="${FX_OUT_DIR:-out}/doc-pictures"
street=/usr/share/doc/opencv-doc/examples/data/vtest.avi
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
rm -rf "$work" && mkdir -p "$work"

# The three settings of each row: a file name and the host's arguments.
settings=(defaults body_emit_0 luma_key)
declare -A setting_args=(
  [defaults]=""
  [body_emit_0]="--param Body_Emit=0"
  [luma_key]="--param Mask_Source=1"
)
declare -A setting_labels=(
  [defaults]="defaults"
  [body_emit_0]="Body_Emit 0"
  [luma_key]="Luma Key"
)

# The last of N frames of one setting, as straight-alpha PNG.
render_last() {
  local input=$1 start=$2 frames=$3 name=$4 args
  read -r -a args <<<"${setting_args[$name]}"
  "$host" --plugin "$plugin" --input "$input" --start "$start" --frames "$frames" --size 400x225 \
    --out "$work/$name-$(basename "$input")" "${args[@]}" >/dev/null
  printf '%s/%s-%s/frame_%04d.png' "$work" "$name" "$(basename "$input")" "$frames"
}

# One row: each setting's last frame over black with its label, side by side.
row() {
  local input=$1 start=$2 frames=$3 caption=$4 out=$5 inputs=() filters= i=0 name
  for name in "${settings[@]}"; do
    inputs+=(-i "$(render_last "$input" "$start" "$frames" "$name")")
    filters+="color=black:size=400x225[bg$i];[bg$i][$i:v]overlay=format=auto,"
    filters+="drawtext=fontfile=$font:fontsize=15:fontcolor=white:box=1:boxcolor=black@0.6:boxborderw=4:x=8:y=8:"
    filters+="text='$caption — ${setting_labels[$name]}'[p$i];"
    i=$((i + 1))
  done
  ffmpeg -v error -y "${inputs[@]}" -filter_complex "${filters}[p0][p1][p2]hstack=inputs=3" -frames:v 1 "$out"
}

# The performer clip, flattened onto black by the .mp4 writer (the pass-through plug-in).
"$host" --plugin "$build_dir/tools/fxhost_test_plugin.so" --frames 90 --size 640x360 \
  --output "$work/performer.mov" --output "$work/performer_on_black.mp4" >/dev/null
row "$work/performer_on_black.mp4" 0 60 "performer on black" "$work/row_performer.png"
row "$street" 20 40 "street (vtest.avi)" "$work/row_street.png"
ffmpeg -v error -y -i "$work/row_performer.png" -i "$work/row_street.png" -filter_complex vstack=inputs=2 \
  -frames:v 1 docs/opaque_clip.png
echo "wrote docs/opaque_clip.png"

# The preview as `scripts/preview.sh --video my_dancer.mp4 --show-input` starts it.
xvfb-run -a -s "-screen 0 1280x1024x24" "$build_dir/tools/ffgl_preview" --plugin "$plugin" \
  --video "$work/performer.mov" --show-input --frames 60 --screenshot docs/ffgl_preview.png
echo "wrote docs/ffgl_preview.png"
