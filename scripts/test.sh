#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite; then the same suite
# under AddressSanitizer and UndefinedBehaviorSanitizer with a bounded fuzzing run; then
# the Windows checks.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/check-commit-subjects.sh
scripts/install-deps.sh
scripts/build.sh
build_dir="${FX_BUILD_DIR:-build}"
ctest --test-dir "$build_dir" --output-on-failure
scripts/test-sanitizers.sh
# The Windows DLL: cross-built, checked and run under Wine against this Linux build.
scripts/windows/test.sh
