#!/usr/bin/env bash
# The Windows part of the test command. Cross-builds the plug-in DLL and the Windows host,
# checks the DLL's export and import tables, packs the zip for users
# (scripts/windows/package.sh), then under Wine on a virtual X display runs
# the host against the DLL (describe; render the sample clip with the GL state checked
# after every call; instantiate with no usable GL context) and compares the frames with
# the Linux build's frames of the same clip and parameters.
# The Linux build is build/ (or $FX_BUILD_DIR); the Windows one build-win/ (or
# $FX_WIN_BUILD_DIR), where each check's output is kept in test-logs/.
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/windows/wine-env.sh
linux_dir="${FX_BUILD_DIR:-build}"
win_dir="${FX_WIN_BUILD_DIR:-build-win}"
dll="$win_dir/src/ZodZirEvarodive.dll"
host="$win_dir/tools/ffgl_host.exe"
bad_context_check="$win_dir/tools/bad_context_check.exe"

# Both builds render the same clip with the same parameters, on the clip's clock (the
# host's default), so the frames repeat.
frames=30
render_args=(--frames "$frames" --size 640x360)
# Largest difference allowed in any channel of any pixel (premultiplied, of 255). Both
# builds draw with the same Mesa llvmpipe, so only the plug-in's CPU-side arithmetic
# (MinGW's maths library against glibc's, for the uniforms) may differ, by a rounding.
tolerance=2

logs="$win_dir/test-logs"
mkdir -p "$logs"
passed=0
failed=0
last_log=
last_ok=0
started=$SECONDS

# check NAME COMMAND...: runs the command with its output in a log; shows the log's end
# when it fails. Sets last_ok. (The command runs as a condition, where `set -e` is off:
# the functions below test each step themselves.)
check() {
  local name=$1 log start
  shift
  log="$logs/$(printf '%02d' $((passed + failed + 1)))-$(tr -c 'A-Za-z0-9.' '-' <<<"$name" | sed 's/-*$//').log"
  start=$SECONDS
  last_log=$log
  last_ok=0
  if "$@" >"$log" 2>&1; then
    passed=$((passed + 1))
    last_ok=1
    echo "  ok    $name ($((SECONDS - start)) s)"
  else
    failed=$((failed + 1))
    echo "  FAIL  $name (log: $log)"
    tr '\r' '\n' <"$log" | tail -n 25 | sed 's/^/        /'
  fi
}

finish() {
  echo "Windows part: $((SECONDS - started)) s"
  echo "windows: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}

describe() {
  local text
  text=$(run_wine "$host" --plugin "$dll" --describe) || return 1
  echo "$text"
  grep -q '^"Zod ZirEvarodive"  ID "KRX7"  effect  FFGL 2.1' <<<"$text"
}

# ffgl_host fails (status 3) on any GL state the plug-in hands back wrongly.
render_frames() {
  local out=$1 program=$2 plugin=$3
  shift 3
  rm -rf "$out"
  "$@" "$program" --plugin "$plugin" --out "$out" "${render_args[@]}" || return 1
  local written
  written=$(find "$out" -name 'frame_*.png' | wc -l)
  [ "$written" -eq "$frames" ] || { echo "$written frames written, $frames expected"; return 1; }
}

# The zip users download: the DLL as built and the read-me, nothing else.
package_zip() {
  scripts/windows/package.sh || return 1
  local listing
  listing=$(unzip -Z1 "$win_dir/ZodZirEvarodive-windows-x64.zip") || return 1
  echo "$listing"
  [ "$listing" = $'ZodZirEvarodive.dll\nREADME.txt' ] || { echo "unexpected contents"; return 1; }
  unzip -p "$win_dir/ZodZirEvarodive-windows-x64.zip" ZodZirEvarodive.dll | cmp - "$dll"
}

# Windows names differ only in case name one file: a user's Frame_0001.png in --out is
# refused as a frame the host did not write, and comes through unchanged.
frame_other_case() {
  local out="$win_dir/frames-case" status=0
  rm -rf "$out" && mkdir -p "$out" || return 1
  echo "a user's export" >"$out/Frame_0001.png"
  run_wine "$host" --plugin "$dll" --out "$out" --frames 1 --size 64x36 || status=$?
  [ "$status" -eq 2 ] || { echo "status $status, 2 expected"; return 1; }
  [ "$(cat "$out/Frame_0001.png")" = "a user's export" ] || { echo "Frame_0001.png was overwritten"; return 1; }
  [ -z "$(find "$out" -name 'frame_*')" ] || { echo "frames written beside it"; return 1; }
}

# One render at a time writes into a folder: a second one started while the first is
# writing there is refused and leaves the first's frames whole.
folder_in_use() {
  local out="$win_dir/frames-busy" first status=0 i
  rm -rf "$out"
  run_wine "$host" --plugin "$dll" --out "$out" --frames 400 --size 320x180 &
  first=$!
  for i in $(seq 1 300); do [ -e "$out/frame_0002.partial.png" ] && break; sleep 0.1; done
  run_wine "$host" --plugin "$dll" --out "$out" --frames 2 --size 64x36 || status=$?
  wait "$first" || { echo "the first render failed"; return 1; }
  [ "$status" -eq 1 ] || { echo "second render: status $status, 1 expected"; return 1; }
  [ "$(find "$out" -name 'frame_*.png' | wc -l)" -eq 400 ] || { echo "the first render's frames are not whole"; return 1; }
  [ ! -e "$out/.ffgl_host_frames.lock" ] || { echo "the lock file stayed"; return 1; }
}

bad_context() { run_wine "$bad_context_check" --plugin "$dll" --case "$1"; }
# Mesa then offers OpenGL 3.3 and GLSL 3.30 at most.
bad_context_old() {
  MESA_GL_VERSION_OVERRIDE=3.3 MESA_GLSL_VERSION_OVERRIDE=330 run_wine "$bad_context_check" --plugin "$dll" \
    --case old-context
}

compare() {
  "$linux_dir/tools/compare_frames" --tolerance "$tolerance" "$win_dir/frames-linux" "$win_dir/frames-wine"
}

echo "Windows DLL: cross-build, PE tables, Wine run, comparison with Linux"
check "cross-build with MinGW-w64" scripts/windows/build.sh
[ "$last_ok" -eq 1 ] || { finish; exit 1; }
check "export and import tables" scripts/windows/check-dll.sh "$win_dir"
check "zip for users: the DLL and its read-me" package_zip

trap wine_stop EXIT
wine_start "$win_dir/wineprefix"
check "describe under Wine" describe
check "render $frames frames under Wine, GL state checked after every call" \
  render_frames "$win_dir/frames-wine" "$host" "$dll" run_wine
check "a user's frame named in other case is left alone" frame_other_case
check "a second render into a folder being written is refused" folder_in_use
check "instantiate with no GL context current" bad_context no-context
check "instantiate with an OpenGL 3.3 context" bad_context_old
check "instantiate after the context was released" bad_context released-context
wine_stop

# The Linux build of the same tree (up to date already when the test command built it):
# the plug-in, the host and compare_frames.
linux_frames() {
  [ -f "$linux_dir/CMakeCache.txt" ] || cmake -S . -B "$linux_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo || return 1
  cmake --build "$linux_dir" -j"$(nproc)" --target ZodZirEvarodive ffgl_host compare_frames || return 1
  render_frames "$win_dir/frames-linux" "$linux_dir/tools/ffgl_host" "$linux_dir/src/ZodZirEvarodive.so"
}
check "render the same frames with the Linux build" linux_frames
if [ "$last_ok" -eq 1 ]; then
  check "frames match the Linux build within $tolerance/255" compare
  [ "$last_ok" -eq 0 ] || tail -n1 "$last_log" | sed 's/^/        /'
fi
finish
