#!/usr/bin/env bash
# Builds the benchmarks and runs them under Wine, headless, each against its
# baseline in the same run; prints the three ratios. Results: docs/benchmarks.md.
#   bash scripts/bench.sh
# ORVAT_BUILD_DIR picks another build tree than the mingw preset's.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test

build=${ORVAT_BUILD_DIR:-build/mingw}
if [ -z "${ORVAT_BUILD_DIR:-}" ]; then
  cmake --preset mingw >/dev/null
else
  cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target benchmarks

source tests/harness/wine-env
# A prefix of its own (the tests' settings: null display driver, 96 DPI), so
# that a test run in the same tree is neither disturbed nor disturbing.
prefix=$PWD/$build/bench-prefix
tests/harness/wine-prefix up "$prefix"
trap 'tests/harness/wine-prefix down "$prefix"' EXIT
export WINEPREFIX=$prefix

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
echo "machine: ${cpu:-unknown CPU}, $(nproc) cores; $("$WINE" --version); $(uname -sr)"
echo
"$WINE" "$build/bin/bench_startup.exe" | tr -d '\r'
echo
"$WINE" "$build/testbeds/bench_message_path/bench_message_path.exe" | tr -d '\r'
echo
"$WINE" "$build/bin/bench_payload.exe" | tr -d '\r'
