#!/usr/bin/env bash
# Runs the test command as a small, busy machine would: every process of it
# pinned to two cores, and on each of those a busy process of its own that
# never sleeps, so the tests get about one core's time in all and every wait
# of theirs meets a loaded scheduler. A test that passes here only by luck of
# timing fails here first.
#   bash scripts/test-on-two-busy-cores.sh [cores]     (default: 0,1)
set -euo pipefail
cd "$(dirname "$0")/.."
cores=${1:-0,1}
command -v taskset >/dev/null || { echo "taskset is missing (util-linux)" >&2; exit 1; }
busy=()
stop_busy() {
  [ ${#busy[@]} -eq 0 ] || kill "${busy[@]}" 2>/dev/null || true
}
trap stop_busy EXIT
for core in ${cores//,/ }; do
  taskset -c "$core" bash -c 'while :; do :; done' &
  busy+=($!)
done
echo "Testing on cores $cores, each with a busy process beside the tests"
started=$SECONDS
status=0
taskset -c "$cores" bash scripts/test.sh || status=$?
echo "The test command on two busy cores took $((SECONDS - started)) s and ended with $status"
exit $status
