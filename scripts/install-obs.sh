#!/usr/bin/env bash
# Builds the OBS Studio filter and puts it in OBS's per-user plug-in folder:
# ~/.config/obs-studio/plugins/zir_evarodive/bin/64bit/zir_evarodive.so, with the module's
# data folder ~/.config/obs-studio/plugins/zir_evarodive/data/ beside it (OBS_PLUGINS_DIR
# names another plug-in folder). OBS loads it when it next starts.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -ne 0 ]; then
  echo "usage: $0" >&2
  exit 2
fi
scripts/install-deps.sh
build_dir="${FX_BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target zir_evarodive_obs
plugin="${OBS_PLUGINS_DIR:-$HOME/.config/obs-studio/plugins}/zir_evarodive"
mkdir -p "$plugin/bin/64bit" "$plugin/data"
# Copied beside its final name and renamed: a running OBS never sees half a file.
cp "$build_dir/tools/obs/module/zir_evarodive.so" "$plugin/bin/64bit/.zir_evarodive.so.partial"
mv -f "$plugin/bin/64bit/.zir_evarodive.so.partial" "$plugin/bin/64bit/zir_evarodive.so"
echo "installed $plugin/bin/64bit/zir_evarodive.so"
