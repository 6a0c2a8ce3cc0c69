#!/usr/bin/env bash
# The sanitizer part of the test command. Debian's clang builds the library, the headless
# host, the tests and the plugMain fuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer (-O1) into build-asan/ (or $FX_ASAN_BUILD_DIR); the whole test
# suite runs over that build with every report fatal; then the fuzzer runs for
# $FX_FUZZ_SECONDS (default 60) from the committed seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh clang libclang-rt-14-dev
build_dir="${FX_ASAN_BUILD_DIR:-build-asan}"
started=$SECONDS

if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_FLAGS_DEBUG="-O1 -gline-tables-only" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" \
    -DFX_SANITIZE=ON -DFX_FUZZ=ON >/dev/null
fi
cmake --build "$build_dir" -j"$(nproc)"
built=$SECONDS

. scripts/sanitizer-env.sh
ctest --test-dir "$build_dir" --output-on-failure
tested=$SECONDS

scripts/fuzz.sh "${FX_FUZZ_SECONDS:-60}"
echo "sanitizers: build $((built - started)) s, tests $((tested - built)) s, fuzzing $((SECONDS - tested)) s"
