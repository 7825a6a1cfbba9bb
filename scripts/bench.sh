#!/usr/bin/env bash
# Builds the benchmarks and runs them, each against its baseline in the same
# run: start-up, the message path and share payload building under Wine 8, and
# the payload natively; then start-up and the message path again under the
# second Wine, Wine 10; prints each one's figures, then the table of ratios.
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
# Each program ends its figures with rows of the table, which are kept for the
# end; rows from the second Wine say so in their first column.
rows=$(mktemp)
second_prefix=$build/wine10/bench-prefix
second_wine=$build/wine10/bin/wine
cleanup() {
  rm -f "$rows"
  tests/harness/wine-prefix down "$prefix"
  if [ -x "$second_wine" ]; then
    ORVAT_WINE=$second_wine ORVAT_WINESERVER=$build/wine10/bin/wineserver \
      tests/harness/wine-prefix down "$second_prefix"
  fi
}
trap cleanup EXIT
run_as() {
  local label=$1
  shift
  "$@" | tr -d '\r' | sed "s/^| \([^|]*[^ |]\) *|/| \1$label |/" | tee -a "$rows" | grep -v '^| '
  echo
}
run() { run_as "" "$@"; }
run "$WINE" "$build/bin/bench_startup.exe"
run "$WINE" "$build/testbeds/bench_message_path/bench_message_path.exe"
run "$WINE" "$build/bin/bench_payload.exe"
run bench/payload/native/run

# The second Wine (tests/harness/second-wine): start-up and the message path,
# the figures where the Wines differ, in a prefix of its own.
tests/harness/second-wine setup "$build"
ORVAT_WINE=$second_wine ORVAT_WINESERVER=$build/wine10/bin/wineserver \
  tests/harness/wine-prefix up "$second_prefix"
echo "under the second Wine: $("$second_wine" --version)"
echo
WINEPREFIX=$second_prefix run_as ", Wine 10" "$second_wine" "$build/bin/bench_startup.exe"
WINEPREFIX=$second_prefix run_as ", Wine 10" "$second_wine" \
  "$build/testbeds/bench_message_path/bench_message_path.exe"

echo "| what | contender | baseline | ratio (contender / baseline, medians) | memory |"
echo "|---|---|---|---|---|"
grep '^| ' "$rows"
