#!/usr/bin/env bash
# Builds everything for Windows and runs every test: the Windows programs
# under Wine through CTest, then the native fuzzing of the message codec.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test
cmake --preset mingw
cmake --build --preset mingw
status=0
ctest --preset mingw || status=$?
if [ -x tests/native/run-codec-fuzz ]; then
  tests/native/run-codec-fuzz "${ORVAT_FUZZ_SECONDS:-20}" || status=$?
fi
exit $status
