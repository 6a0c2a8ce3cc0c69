#!/usr/bin/env bash
# Builds the frei0r module and puts it in ~/.frei0r-1/lib/ (or $FREI0R_USER_DIR), the user
# folder FFmpeg, GStreamer and MLT (Kdenlive, Shotcut) all search.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build_dir="${FX_BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target zir_evarodive_frei0r
dest="${FREI0R_USER_DIR:-$HOME/.frei0r-1/lib}"
mkdir -p "$dest"
# Copied beside its final name and renamed, so a host that scans the folder meanwhile never
# loads half a file.
cp "$build_dir/tools/frei0r/module/zir_evarodive.so" "$dest/.zir_evarodive.so.partial"
mv -f "$dest/.zir_evarodive.so.partial" "$dest/zir_evarodive.so"
echo "installed $dest/zir_evarodive.so"
