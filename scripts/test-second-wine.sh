#!/usr/bin/env bash
# Runs the tests of the build that scripts/test.sh made once more, under the
# second Wine: Debian 13's Wine 10, from a root of its own under the build
# tree (tests/harness/second-wine), in a prefix of its own. Nothing is built
# or configured again: the same binaries run under the other Wine.
# Ends non-zero when a test fails, and also when the second Wine cannot be
# set up: without it the run has not shown what it is for.
#   bash scripts/test-second-wine.sh [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/mingw

started=$SECONDS
if ! tests/harness/second-wine setup "$build"; then
  echo "The second Wine could not be set up; the test run fails." >&2
  exit 1
fi
ready=$SECONDS
echo "Second Wine: $("$build/wine10/bin/wine" --version), ready after $((ready - started)) s"
status=0
bash tests/harness/ctest-with-rerun "$build" --preset mingw-wine10 "$@" || status=1
echo "Tests under the second Wine took $((SECONDS - ready)) s"
exit $status
