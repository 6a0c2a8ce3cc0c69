#!/usr/bin/env bash
# Writes Shotcut's description of the frei0r module, the folder zir_evarodive/ holding
# meta.qml and ui.qml (made by frei0r_shotcut_filter from the built plug-in), into the
# per-user folder Shotcut 26.6.25 and later read,
# ~/.local/share/Meltytech/Shotcut/extensions/filters/ (or $SHOTCUT_FILTERS_DIR).
#   --system-shotcut  also into the filters folder beside the Shotcut program on the PATH,
#                     share/shotcut/qml/filters/ (/usr/share/... for Debian's; or
#                     $SHOTCUT_SYSTEM_FILTERS_DIR): the only one Shotcut 22.12 reads.
# Expects the build in build/ (or $FX_BUILD_DIR); scripts/install-frei0r.sh builds and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${FX_BUILD_DIR:-build}"
system=0
for arg in "$@"; do
  case "$arg" in
    --system-shotcut) system=1 ;;
    *) echo "usage: $0 [--system-shotcut]" >&2; exit 2 ;;
  esac
done

# Written beside its final name and renamed, so Shotcut never reads half a folder (it
# skips names that start with a dot); a folder is not renamed over a full one, so the old
# one is moved aside first.
install_filter() {
  local filters="$1" name=zir_evarodive
  mkdir -p "$filters"
  rm -rf "$filters/.$name.partial" "$filters/.$name.old"
  "$build_dir/tools/frei0r/frei0r_shotcut_filter" --plugin "$build_dir/src/ZodZirEvarodive.so" \
    --service "frei0r.$name" --output "$filters/.$name.partial"
  if [ -e "$filters/$name" ]; then mv -T "$filters/$name" "$filters/.$name.old"; fi
  mv -T "$filters/.$name.partial" "$filters/$name"
  rm -rf "$filters/.$name.old"
  echo "installed $filters/$name"
}

install_filter "${SHOTCUT_FILTERS_DIR:-$HOME/.local/share/Meltytech/Shotcut/extensions/filters}"
if [ "$system" = 1 ]; then
  system_filters="${SHOTCUT_SYSTEM_FILTERS_DIR:-}"
  if [ -z "$system_filters" ]; then
    shotcut="$(command -v shotcut)" || { echo "$0: shotcut is not on the PATH" >&2; exit 1; }
    system_filters="$(readlink -m "$(dirname "$(readlink -f "$shotcut")")/../share/shotcut/qml/filters")"
  fi
  install_filter "$system_filters"
fi
