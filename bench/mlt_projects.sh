#!/usr/bin/env bash
# What an editor's project costs through the frei0r module: melt renders a project of two
# clips one after another on a track, each with its own filter, and the two clips alone;
# on one render thread (real_time=-1) and on two (-2). Wall and CPU seconds of each run,
# and the project against the sum of the clips alone: sharing nothing between filters and
# waiting for nothing, the project costs what its clips cost.
#   bench/mlt_projects.sh [--size WxH] [--frames N]
set -euo pipefail
cd "$(dirname "$0")/.."
size=640x360
frames=60
while [ $# -gt 0 ]; do
  case "$1" in
    --size) size="$2"; shift 2 ;;
    --frames) frames="$2"; shift 2 ;;
    *) echo "usage: bench/mlt_projects.sh [--size WxH] [--frames N]" >&2; exit 2 ;;
  esac
done
width=${size%x*}
height=${size#*x}
build_dir="${FX_BUILD_DIR:-build}"
[ -f "$build_dir/CMakeCache.txt" ] || scripts/build.sh
cmake --build "$build_dir" -j2 --target zir_evarodive_frei0r ffgl_host fxhost_test_plugin >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export FREI0R_PATH="$build_dir/tools/frei0r/module"
"$build_dir"/tools/ffgl_host --plugin "$build_dir"/tools/fxhost_test_plugin.so --frames "$frames" \
  --size "$size" --fps 30 --output "$work/clip.mov" >/dev/null 2>&1
cat >"$work/profile" <<EOF
description=$size at 30 fps
frame_rate_num=30
frame_rate_den=1
width=$width
height=$height
progressive=1
sample_aspect_num=1
sample_aspect_den=1
display_aspect_num=$width
display_aspect_den=$height
colorspace=709
EOF

# A project of the named clips on one track: "first", "second" or both.
project() {
  local out="$1"
  shift
  {
    echo '<?xml version="1.0" encoding="utf-8"?><mlt>'
    for name in "$@"; do
      echo "<producer id=\"$name\"><property name=\"resource\">$work/clip.mov</property>"
      echo "<filter in=\"0\" out=\"$((frames - 1))\"><property name=\"mlt_service\">frei0r.zir_evarodive</property></filter></producer>"
    done
    echo '<playlist id="track">'
    for name in "$@"; do echo "<entry producer=\"$name\" in=\"0\" out=\"$((frames - 1))\"/>"; done
    echo '</playlist><tractor><multitrack><track producer="track"/></multitrack></tractor></mlt>'
  } >"$out"
}
project "$work/first.mlt" first
project "$work/second.mlt" second
project "$work/both.mlt" first second

# Wall, user + system seconds of one render.
render() {
  local TIMEFORMAT='%R %U %S'
  { time melt -silent -profile "$work/profile" "$1" -consumer avformat:/dev/null f=rawvideo \
      vcodec=rawvideo pix_fmt=rgba real_time="$2" an=1 >/dev/null 2>&1; } 2>&1
}

echo "melt, $size, clips of $frames frames; seconds per run"
printf '%-12s %-26s %8s %8s\n' real_time run wall cpu
for rt in -1 -2; do
  read -r w1 u1 s1 < <(render "$work/first.mlt" "$rt")
  read -r w2 u2 s2 < <(render "$work/second.mlt" "$rt")
  read -r wb ub sb < <(render "$work/both.mlt" "$rt")
  awk -v rt="$rt" -v w1="$w1" -v c1="$u1 $s1" -v w2="$w2" -v c2="$u2 $s2" -v wb="$wb" -v cb="$ub $sb" '
  function cpu(pair,  p) { split(pair, p, " "); return p[1] + p[2] }
  BEGIN {
    printf "%-12s %-26s %8.2f %8.2f\n", rt, "first clip alone", w1, cpu(c1)
    printf "%-12s %-26s %8.2f %8.2f\n", rt, "second clip alone", w2, cpu(c2)
    printf "%-12s %-26s %8.2f %8.2f\n", rt, "both in one project", wb, cpu(cb)
    printf "%-12s %-26s %8.2f %8.2f\n", rt, "project / clips alone", wb / (w1 + w2), cpu(cb) / (cpu(c1) + cpu(c2))
  }'
done
