#!/usr/bin/env bash
# Builds everything for Windows and runs every test: the Windows programs
# under Wine through CTest, then the native fuzzing of the message codec.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test
cmake --preset mingw
cmake --build --preset mingw
status=0
if ! ctest --preset mingw; then
  # The GUI tests share one Wine desktop; a failure is run once more, alone,
  # to tell a broken test from one disturbed by its neighbours. Both are
  # named, so neither goes unnoticed.
  failed=$(sed -n 's/^[0-9]*://p' build/mingw/Testing/Temporary/LastTestsFailed.log | tr '\n' ' ')
  echo "Failed on the first run: $failed- running them again, one at a time." >&2
  if ctest --preset mingw --rerun-failed -j1; then
    echo "FLAKY: failed once, passed when run again: $failed" >&2
  else
    status=1
  fi
fi
# --- the second Wine: the same build's tests under Wine 10 as well ---
bash scripts/test-second-wine.sh || status=1
if [ -x tests/native/run-codec-fuzz ]; then
  tests/native/run-codec-fuzz "${ORVAT_FUZZ_SECONDS:-20}" || status=$?
fi
exit $status
