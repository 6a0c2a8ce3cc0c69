#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite (the web part built and
# run after the rest); then the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer with a bounded fuzzing run; then the Windows checks.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/check-commit-subjects.sh
scripts/install-deps.sh
scripts/build.sh
build_dir="${FX_BUILD_DIR:-build}"
ctest --test-dir "$build_dir" --output-on-failure -LE web
# The web page: the plug-in built with Emscripten into build-web/, then the page and the
# module in Chromium against this build's ffgl_host.
scripts/web.sh --build-only --test-deps
ctest --test-dir "$build_dir" --output-on-failure -L web
scripts/test-sanitizers.sh
# The Windows DLL: cross-built, checked and run under Wine against this Linux build.
scripts/windows/test.sh
