#!/usr/bin/env bash
# Builds everything for Windows and runs every test: the Windows programs
# under Wine through CTest, under the system's Wine 8 and then, the same
# binaries, under the second Wine (Wine 10, scripts/test-second-wine.sh),
# which runs every test that uses Wine again and must run exactly those
# (tests/harness/compare-runs); the native fuzzing of the message codec; and
# clang's compile of the product's sources (scripts/compile-with-clang.sh).
# The second Wine's root, clang's compile and the fuzzing need neither the
# build nor each other: they run beside the build and the first Wine's tests,
# their output kept until they are waited for.
# Any failure fails the command. A test that failed is run once more alone,
# and the end of the output says for each whether it failed again.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test
build=build/mingw
cmake --preset mingw
logs=$build/test-logs
mkdir -p "$logs"
status=0
started=$SECONDS

tests/harness/second-wine setup "$build" >"$logs/second-wine.log" 2>&1 &
second_wine=$!
bash scripts/compile-with-clang.sh >"$logs/clang.log" 2>&1 &
clang=$!
# Run by bash, so that a script that lost its run bit still runs; a missing
# one fails.
bash tests/native/run-codec-fuzz "${ORVAT_FUZZ_SECONDS:-20}" >"$logs/fuzz.log" 2>&1 &
fuzz=$!

# Waits for a step started above; prints its output, and its failure.
finish() {
  local pid=$1 name=$2 log=$3
  if wait "$pid"; then
    cat "$log"
  else
    cat "$log" >&2
    echo "$name failed" >&2
    return 1
  fi
}

cmake --build --preset mingw
echo "Built after $((SECONDS - started)) s"
ORVAT_RUN_RECORD=$logs/wine8.xml \
  bash tests/harness/ctest-with-rerun "$build" --preset mingw || status=1
echo "Tests under Wine 8 done after $((SECONDS - started)) s"
if finish "$second_wine" "Setting up the second Wine" "$logs/second-wine.log"; then
  ORVAT_RUN_RECORD=$logs/wine10.xml bash scripts/test-second-wine.sh || status=1
  python3 tests/harness/compare-runs "$build" "$logs/wine8.xml" "$logs/wine10.xml" || status=1
else
  echo "The second Wine could not be set up; the test run fails." >&2
  status=1
fi
finish "$clang" "clang's compile of the product" "$logs/clang.log" || status=1
finish "$fuzz" "codec fuzzing" "$logs/fuzz.log" || status=1
echo "Everything done after $((SECONDS - started)) s"
exit $status
