#!/usr/bin/env bash
# Builds the benchmarks and runs them, each against its baseline in the same
# run: start-up, the message path and share payload building under Wine, and
# the payload natively; prints each one's figures, then the table of ratios.
# Results: docs/benchmarks.md.
#   bash scripts/bench.sh
# ORVAT_BUILD_DIR picks another build tree than the mingw preset's.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test

source scripts/configure.sh
cmake --build "$build" --target benchmarks

source tests/harness/wine-env
# A prefix of its own (the tests' settings: null display driver, 96 DPI), so
# that a test run in the same tree is neither disturbed nor disturbing.
prefix=$build/bench-prefix
tests/harness/wine-prefix up "$prefix"
trap 'tests/harness/wine-prefix down "$prefix"' EXIT
export WINEPREFIX=$prefix

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
echo "machine: ${cpu:-unknown CPU}, $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg);"
echo "  $("$WINE" --version); $(uname -sr); $(x86_64-w64-mingw32-g++-posix --version | head -n 1);"
echo "  native: $(g++ --version | head -n 1)"
echo
# Each program ends its figures with rows of the table, which are kept for the end.
rows=$(mktemp)
trap 'rm -f "$rows"; tests/harness/wine-prefix down "$prefix"' EXIT
run() {
  "$@" | tr -d '\r' | tee -a "$rows" | grep -v '^| '
  echo
}
run "$WINE" "$build/bin/bench_startup.exe"
run "$WINE" "$build/testbeds/bench_message_path/bench_message_path.exe"
run "$WINE" "$build/bin/bench_payload.exe"
run bench/payload/native/run

echo "| what | contender | baseline | ratio (contender / baseline, medians) | memory |"
echo "|---|---|---|---|---|"
grep '^| ' "$rows"
