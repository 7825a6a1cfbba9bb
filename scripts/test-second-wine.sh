#!/usr/bin/env bash
# Runs the tests of the build that scripts/test.sh made once more, under the
# second Wine: Debian 13's Wine 10, from a root of its own under the build
# tree (tests/harness/second-wine), in a prefix of its own. Nothing is built
# or configured again: the same binaries run under the other Wine, every test
# that uses Wine (the preset leaves out those labelled native). The preset
# names Wine 10, and the harness fails any run under another
# (tests/harness/wine-env; Harness.RunsUnderTheWineThatTheRunIsFor checks it
# from inside a Windows program).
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
version=$("$build/wine10/bin/wine" --version)
case $version in
  wine-10.*) echo "Second Wine: $version, ready after $((ready - started)) s" ;;
  *)
    echo "The second Wine's wrapper runs '$version', not Wine 10; the test run fails." >&2
    exit 1
    ;;
esac
status=0
bash tests/harness/ctest-with-rerun "$build" --preset mingw-wine10 "$@" || status=1
echo "Tests under the second Wine took $((SECONDS - ready)) s"
exit $status
