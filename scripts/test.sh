#!/usr/bin/env bash
# Builds everything for Windows and runs every test: the Windows programs
# under Wine through CTest, under the system's Wine 8 and then, the same
# binaries, under the second Wine (Wine 10, scripts/test-second-wine.sh); then
# the native fuzzing of the message codec. Before the tests, clang compiles the
# product's sources as well (scripts/compile-with-clang.sh).
# Any failure fails the command. A test that failed is run once more alone,
# and the end of the output says for each whether it failed again.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test
cmake --preset mingw
cmake --build --preset mingw
status=0
# A second compiler over the product's sources, before the long test runs.
bash scripts/compile-with-clang.sh || status=1
bash tests/harness/ctest-with-rerun build/mingw --preset mingw || status=1
bash scripts/test-second-wine.sh || status=1
# Run by bash, so that a script that lost its run bit still runs; a missing
# one fails.
bash tests/native/run-codec-fuzz "${ORVAT_FUZZ_SECONDS:-20}" || {
  echo "codec fuzzing failed" >&2
  status=1
}
exit $status
