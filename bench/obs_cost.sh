#!/usr/bin/env bash
# The OBS filter's cost inside OBS against the effect's own cost (bench/cpu_cost): OBS
# (headless under Xvfb, its own HOME) records one 320x180 clip for a while, once with the
# filter and once without. The CPU of OBS's graphics thread and of the renderer's worker
# threads (llvmpipe draws on threads of its own), read from /proc over the recording,
# divided by the frames OBS drew, gives a frame's cost; with minus without is the filter's.
# cpu_cost then gives the effect's own cost at the same size, in the same run. All three
# render with llvmpipe on the calling thread (LP_NUM_THREADS=0): its worker threads spin
# and wait for cores that OBS's encoder also wants, which moves the figures more than the
# filter's own work does.
#   bench/obs_cost.sh [--seconds N]   (default 15)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=15
case "${1:-}" in
  --seconds) seconds="$2" ;;
  "") ;;
  *) echo "usage: $0 [--seconds N]" >&2; exit 2 ;;
esac
build_dir="${FX_BUILD_DIR:-build}"
export LP_NUM_THREADS=0
cmake --build "$build_dir" -j2 --target zir_evarodive_obs --target cpu_cost --target ffgl_host >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
size=320x180
"$build_dir"/tools/ffgl_host --plugin "$build_dir"/tools/fxhost_test_plugin.so --frames 75 --size $size \
  --fps 25 --output "$work/clip.mov" >/dev/null 2>&1

# CPU ticks of OBS's graphics thread and the GL worker threads.
render_ticks() {
  local pid=$1 total=0 task name stat rest
  for task in /proc/"$pid"/task/*; do
    name=$(cat "$task/comm" 2>/dev/null) || continue
    case "$name" in "libobs: graphic"*|llvmpipe-*) ;; *) continue ;; esac
    stat=$(cat "$task/stat" 2>/dev/null) || continue
    rest=${stat##*) }  # the fields after the command name
    read -r -a f <<<"$rest"
    total=$((total + f[11] + f[12]))  # utime, stime
  done
  echo "$total"
}

# One OBS run; prints "milliseconds-of-CPU drawn-frames".
run_obs() {
  local filters=$1 home="$work/home$2"
  local config="$home/.config/obs-studio"
  mkdir -p "$config/basic/profiles/Test" "$config/basic/scenes" "$config/plugins/zir_evarodive/bin/64bit"
  cp "$build_dir/tools/obs/module/zir_evarodive.so" "$config/plugins/zir_evarodive/bin/64bit/"
  printf '[General]\nFirstRun=true\nConfirmOnExit=false\nWarnBeforeStoppingRecord=false\n[Basic]\nProfile=Test\nProfileDir=Test\nSceneCollection=Test\nSceneCollectionFile=Test\n[OBSWebSocket]\nFirstLoad=false\nServerEnabled=false\n' >"$config/global.ini"
  printf '[Video]\nBaseCX=320\nBaseCY=180\nOutputCX=320\nOutputCY=180\nFPSType=1\nFPSInt=25\n[Output]\nMode=Simple\nFilenameFormatting=recording\nOverwriteIfExists=true\n[SimpleOutput]\nFilePath=%s\nRecFormat=mkv\nRecEncoder=x264\nRecQuality=Small\n' "$home" >"$config/basic/profiles/Test/basic.ini"
  cat >"$config/basic/scenes/Test.json" <<JSON
{"current_scene":"Scene","current_program_scene":"Scene","name":"Test","scene_order":[{"name":"Scene"}],
 "sources":[{"id":"scene","versioned_id":"scene","name":"Scene","settings":{"id_counter":1,"items":[
   {"name":"A","id":1,"visible":true,"align":5,"pos":{"x":0,"y":0},"scale":{"x":1,"y":1},"rot":0,"bounds_type":0}]}},
  {"id":"ffmpeg_source","versioned_id":"ffmpeg_source","name":"A",
   "settings":{"is_local_file":true,"local_file":"$work/clip.mov","looping":true},"filters":[$filters]}]}
JSON
  Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp >"$work/display" 2>/dev/null &
  local xvfb=$!
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  HOME="$home" DISPLAY=":$(head -1 "$work/display")" setsid obs --startrecording --collection Test --profile Test \
    --scene Scene --multi --disable-missing-files-check >"$home/obs.log" 2>&1 &
  local obs=$!
  for _ in $(seq 400); do grep -q 'Recording Start' "$home/obs.log" && break; sleep 0.1; done
  sleep 2  # past the first frames
  local before after
  before=$(render_ticks $obs)
  sleep "$seconds"
  after=$(render_ticks $obs)
  kill -INT $obs
  for _ in $(seq 200); do kill -0 $obs 2>/dev/null || break; sleep 0.1; done
  kill -KILL -- -$obs 2>/dev/null || true
  wait $obs 2>/dev/null || true
  kill $xvfb; wait $xvfb 2>/dev/null || true
  # Drawn frames over the whole recording, scaled to the measured stretch by its length.
  local drawn total_seconds
  drawn=$(sed -n 's/.*Total drawn frames: \([0-9]*\).*/\1/p' "$home/obs.log" | tail -1)
  if [ -z "$drawn" ]; then
    echo "OBS did not stop cleanly; the end of its log:" >&2
    tail -20 "$home/obs.log" >&2
    exit 1
  fi
  total_seconds=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$home/recording.mkv")
  awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v d="$drawn" -v all="$total_seconds" -v s="$seconds" \
    'BEGIN { frames = d * s / all; printf "%.3f %.1f\n", t * 1000 / hz / frames, frames }'
}

# The plug-in's own defaults where the module has others, as cpu_cost runs it.
filter='{"id":"zir_evarodive","versioned_id":"zir_evarodive","name":"Embers","enabled":true,"settings":{"Body_Emit":0.35,"Keep":0.25}}'
with=$(run_obs "$filter" 1)
without=$(run_obs "" 2)
read -r with_ms with_frames <<<"$with"
read -r without_ms without_frames <<<"$without"
own=$("$build_dir"/bench/cpu_cost --plugin "$build_dir"/src/ZodZirEvarodive.so \
  --passthrough "$build_dir"/tools/fxhost_test_plugin.so --sizes $size --no-split --frames 60 |
  awk -v s=$size '$1 == s { printf "%.3f", $3 - $2 }')
awk -v w="$with_ms" -v wo="$without_ms" -v own="$own" -v fw="$with_frames" -v fwo="$without_frames" -v s=$size 'BEGIN {
  printf "%s, CPU ms per drawn frame (OBS graphics thread + llvmpipe workers)\n", s
  printf "OBS without the filter   %8.2f  (%.0f frames)\n", wo, fwo
  printf "OBS with the filter      %8.2f  (%.0f frames)\n", w, fw
  printf "the filter in OBS        %8.2f\n", w - wo
  printf "the effect (cpu_cost)    %8.2f  (effect minus pass-through)\n", own
  printf "the wrapper adds         %+7.1f %%\n", ((w - wo) / own - 1) * 100 }'
