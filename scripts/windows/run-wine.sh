#!/usr/bin/env bash
# Runs one Windows program of the cross build under Wine on a private virtual X display
# (Mesa's software OpenGL), with the Wine prefix in build-win/wineprefix. For example:
#   scripts/windows/run-wine.sh build-win/tools/ffgl_host.exe \
#       --plugin build-win/src/ZodZirEvarodive.dll --out out-win
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: run-wine.sh PROGRAM.exe [ARGS...]" >&2; exit 2; }
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/wine-env.sh"
build_dir="${FX_WIN_BUILD_DIR:-build-win}"  # relative to the repository, as in build.sh
[[ $build_dir == /* ]] || build_dir="$here/../../$build_dir"
trap wine_stop EXIT
wine_start "$build_dir/wineprefix"
run_wine "$@"
