#!/usr/bin/env bash
# Runs the plugMain fuzzer, built by scripts/test-sanitizers.sh into build-asan/ (or
# $FX_ASAN_BUILD_DIR), for a number of seconds (default 600):
#   scripts/fuzz.sh [seconds] [more libFuzzer options]
# It starts from the committed seeds (tests/fuzz/corpus, only read) and the inputs it found
# before (<build>/fuzz-corpus, where new ones go). A crash, sanitizer report, leak or
# timeout stops it and is written to <build>/fuzz-findings/; replay one with
#   <build>/tests/fuzz/fuzz_plugmain <build>/fuzz-findings/crash-...
# Ends with one line: runs, seconds, executions per second, and whether it found anything.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${FX_ASAN_BUILD_DIR:-build-asan}"
seconds="${1:-600}"
shift $(( $# > 0 ? 1 : 0 ))
fuzzer="$build_dir/tests/fuzz/fuzz_plugmain"
[ -x "$fuzzer" ] || { echo "fuzz: $fuzzer is not built (scripts/test-sanitizers.sh builds it)" >&2; exit 1; }

. scripts/sanitizer-env.sh
mkdir -p "$build_dir/fuzz-corpus" "$build_dir/fuzz-findings"
log="$build_dir/fuzz-findings/last-run.log"
status=0
# -timeout: one input may take a few seconds (very large viewports on the software
# renderer); two minutes means it hangs.
"$fuzzer" -max_total_time="$seconds" -timeout=120 -print_final_stats=1 \
  -artifact_prefix="$build_dir/fuzz-findings/" "$@" \
  "$build_dir/fuzz-corpus" tests/fuzz/corpus >"$log" 2>&1 || status=$?

runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
if [ "$status" -ne 0 ]; then
  grep -E 'ERROR|runtime error|fuzz: |SUMMARY|Test unit written' "$log" | head -n 20 | sed 's/^/  /'
  echo "fuzz: FOUND a problem after ${runs:-?} runs (log: $log)"
  exit 1
fi
echo "fuzz: ${runs:-0} runs in $seconds s, ${rate:-0} per second, nothing found (log: $log)"
