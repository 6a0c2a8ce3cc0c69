#!/usr/bin/env bash
# Builds the frei0r module and puts it in ~/.frei0r-1/lib/ (or $FREI0R_USER_DIR), the user
# folder FFmpeg, GStreamer and MLT (Kdenlive, Shotcut) all search; and Kdenlive's
# description of it, with the parameters' ranges and option lists, in
# ~/.local/share/kdenlive/effects/ (or $KDENLIVE_EFFECTS_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build_dir="${FX_BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target zir_evarodive_frei0r \
  --target frei0r_kdenlive_effect --target ZodZirEvarodive
dest="${FREI0R_USER_DIR:-$HOME/.frei0r-1/lib}"
mkdir -p "$dest"
# Copied beside its final name and renamed, so a host that scans the folder meanwhile never
# loads half a file.
cp "$build_dir/tools/frei0r/module/zir_evarodive.so" "$dest/.zir_evarodive.so.partial"
mv -f "$dest/.zir_evarodive.so.partial" "$dest/zir_evarodive.so"
echo "installed $dest/zir_evarodive.so"

effects="${KDENLIVE_EFFECTS_DIR:-$HOME/.local/share/kdenlive/effects}"
mkdir -p "$effects"
"$build_dir/tools/frei0r/frei0r_kdenlive_effect" --plugin "$build_dir/src/ZodZirEvarodive.so" \
  --tag frei0r.zir_evarodive >"$effects/.zir_evarodive.xml.partial"
mv -f "$effects/.zir_evarodive.xml.partial" "$effects/zir_evarodive.xml"
echo "installed $effects/zir_evarodive.xml"
