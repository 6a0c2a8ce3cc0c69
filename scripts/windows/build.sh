#!/usr/bin/env bash
# Cross-builds the Windows x86-64 plug-in DLL and the Windows headless host into build-win/
# (or $FX_WIN_BUILD_DIR) with MinGW-w64. GLEW is built once from Debian's glew source
# package into .deps/ and linked statically into both.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build_dir="${FX_WIN_BUILD_DIR:-build-win}"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
deps="$root/.deps"
prefix="$deps/mingw64"  # the toolchain looks for libraries here

scripts/windows/install-deps.sh

# GLEW 2.2, sources of this Debian release (Debian's patches applied by apt-get source).
glew_source_dir() { { find "$deps/src" -maxdepth 1 -type d -name 'glew-2.2.*' 2>/dev/null || true; } | sort | head -n1; }
glew_src=$(glew_source_dir)
if [ -z "$glew_src" ]; then
  echo "Fetching Debian's glew source package into .deps/src" >&2
  mkdir -p "$deps/src"
  # As root, apt warns that it cannot drop to its sandbox user for the download.
  (cd "$deps/src" && apt-get source -qq glew 2>&1) | grep -v '^W: Download is performed unsandboxed' >&2 || true
  glew_src=$(glew_source_dir)
  [ -n "$glew_src" ] || { echo "windows/build: apt-get source glew gave no glew-2.2 sources" >&2; exit 1; }
fi
if [ ! -f "$prefix/lib/libglew32.a" ] || [ ! -f "$prefix/lib/cmake/glew/glew-config.cmake" ]; then
  echo "Building GLEW (static) from $(basename "$glew_src")" >&2
  cmake -S "$glew_src/build/cmake" -B "$deps/build/glew" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DBUILD_UTILS=OFF \
    -DCMAKE_INSTALL_PREFIX="$prefix" -Wno-dev >/dev/null
  cmake --build "$deps/build/glew" -j"$(nproc)" >/dev/null
  cmake --install "$deps/build/glew" >/dev/null
fi

cmake -S . -B "$build_dir" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DGLEW_USE_STATIC_LIBS=ON -DFX_BUILD_TESTS=OFF >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
