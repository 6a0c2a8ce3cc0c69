#!/usr/bin/env bash
# Packs the Windows plug-in for users: the DLL and a short read-me in one zip file,
# build-win/ZodZirEvarodive-windows-x64.zip (or in $FX_WIN_BUILD_DIR). Needs the DLL built
# (scripts/windows/build.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
win_dir="${FX_WIN_BUILD_DIR:-build-win}"
dll="$win_dir/src/ZodZirEvarodive.dll"
zip_file="$win_dir/ZodZirEvarodive-windows-x64.zip"
[ -f "$dll" ] || { echo "package: no $dll; run scripts/windows/build.sh first" >&2; exit 1; }
command -v zip >/dev/null || { echo "package: no zip program; run scripts/windows/install-deps.sh" >&2; exit 1; }

staging="$win_dir/package"
rm -rf "$staging" && mkdir -p "$staging"
cp "$dll" "$staging/"
# Windows line ends, so Notepad shows the read-me as written.
sed 's/$/\r/' scripts/windows/package-readme.txt >"$staging/README.txt"
rm -f "$zip_file.partial"
(cd "$staging" && zip -q -X "../$(basename "$zip_file").partial" ZodZirEvarodive.dll README.txt)
mv "$zip_file.partial" "$zip_file"
echo "wrote $zip_file"
