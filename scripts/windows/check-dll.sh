#!/usr/bin/env bash
# Checks the Windows binaries' PE tables with MinGW's objdump:
#  - the plug-in DLL is PE32+ x86-64, exports exactly plugMain and SetLogCallback
#    (undecorated) and imports only KERNEL32, OPENGL32 and the C runtime;
#  - the host programs import system DLLs only (no MinGW runtime DLL is needed beside them).
# Usage: check-dll.sh [BUILD_DIR]   (default build-win, or $FX_WIN_BUILD_DIR)
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir="${1:-${FX_WIN_BUILD_DIR:-build-win}}"
objdump=x86_64-w64-mingw32-objdump

plugin_exports="SetLogCallback plugMain"
c_runtime="msvcrt.dll ucrtbase.dll api-ms-win-crt-*"
plugin_imports="kernel32.dll opengl32.dll $c_runtime"
program_imports="kernel32.dll opengl32.dll gdi32.dll user32.dll $c_runtime"

failures=0
fail() {
  echo "check-dll: $*" >&2
  failures=$((failures + 1))
}

# Names in the export name table, sorted.
exports_of() {
  "$objdump" -p "$1" | awk '/^\[Ordinal\/Name Pointer\] Table/ { on = !done; next }
                           on && NF == 0 { on = 0; done = 1 }
                           on { print $NF }' | sort | tr '\n' ' ' | sed 's/ $//'
}

imports_of() { "$objdump" -p "$1" | awk '/DLL Name:/ { print $3 }' | sort -u; }

# True when the DLL name matches one of the allowed (case-insensitive) patterns.
allowed() {
  local name pattern
  name=$(echo "$1" | tr '[:upper:]' '[:lower:]')
  for pattern in $2; do
    # shellcheck disable=SC2053  # the pattern is meant to glob
    [[ $name == $pattern ]] && return 0
  done
  return 1
}

check_binary() {
  local file=$1 allowed_imports=$2 label dll imports
  label=$(basename "$file")
  [ -f "$file" ] || { fail "$label: missing ($file)"; return; }
  [[ $("$objdump" -f "$file") == *"file format pei-x86-64"* ]] || fail "$label: not a PE32+ x86-64 binary"
  imports=$(imports_of "$file")
  for dll in $imports; do
    allowed "$dll" "$allowed_imports" || fail "$label: imports $dll, which is not a system DLL it may use"
  done
  echo "check-dll: $label imports $(echo "$imports" | tr '\n' ' ' | sed 's/ $//')"
}

dll="$build_dir/src/ZodZirEvarodive.dll"
check_binary "$dll" "$plugin_imports"
if [ -f "$dll" ]; then
  exports=$(exports_of "$dll")
  echo "check-dll: ZodZirEvarodive.dll exports $exports"
  [ "$exports" = "$plugin_exports" ] || fail "ZodZirEvarodive.dll: exports '$exports', expected '$plugin_exports'"
fi
for program in ffgl_host bad_context_check; do
  check_binary "$build_dir/tools/$program.exe" "$program_imports"
done

if [ "$failures" -gt 0 ]; then
  echo "check-dll: $failures problem(s)" >&2
  exit 1
fi
echo "check-dll: export and import tables ok"
