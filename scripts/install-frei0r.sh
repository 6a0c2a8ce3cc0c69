#!/usr/bin/env bash
# Builds the frei0r module and puts it in ~/.frei0r-1/lib/ (or $FREI0R_USER_DIR), the user
# folder FFmpeg, GStreamer and MLT (Kdenlive, Shotcut) all search; and Kdenlive's
# description of it, with the parameters' ranges and option lists, in
# ~/.local/share/kdenlive/effects/ (or $KDENLIVE_EFFECTS_DIR); and Shotcut's description
# of it (scripts/install-shotcut-filter.sh) in the per-user folder Shotcut 26.6.25 and later
# read, ~/.local/share/Meltytech/Shotcut/extensions/filters/ (or $SHOTCUT_FILTERS_DIR).
#   --system-shotcut  also beside the Shotcut program on the PATH, in its
#                     share/shotcut/qml/filters/ (/usr/share/... for Debian's, as root; or
#                     $SHOTCUT_SYSTEM_FILTERS_DIR): Shotcut 22.12 reads no per-user folder.
set -euo pipefail
cd "$(dirname "$0")/.."
shotcut_options=()
for arg in "$@"; do
  case "$arg" in
    --system-shotcut) shotcut_options+=("$arg") ;;
    *) echo "usage: $0 [--system-shotcut]" >&2; exit 2 ;;
  esac
done
scripts/install-deps.sh
build_dir="${FX_BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target zir_evarodive_frei0r \
  --target frei0r_kdenlive_effect --target frei0r_shotcut_filter --target ZodZirEvarodive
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

FX_BUILD_DIR="$build_dir" scripts/install-shotcut-filter.sh ${shotcut_options[@]+"${shotcut_options[@]}"}
