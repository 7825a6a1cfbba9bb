#!/usr/bin/env bash
# Builds, lays out dist/ and runs orvat.exe with the demo app under Wine.
#   bash scripts/run.sh [arguments for orvat.exe]
# With a display ($DISPLAY) the window opens there and the demo waits for you:
# press in its top strip to drag it, close it to end. Without one, an X server
# of its own (Xvfb, with openbox as window manager) hosts the demo's scripted
# tour; a screenshot is taken while the first picture is up, saved as PNG and
# its path printed. At the tour's end, while the window is still open, a
# later start of orvat.exe with a share of its own hands its arguments over
# to it and exits; the window shows that share and a second screenshot is
# taken. Either way the exit code is orvat.exe's; headless, also non-zero
# when a step of the tour failed or the later start did not exit 0.
# --share-text TEXT, --share-uri URI and --share-file PATH (repeatable), in
# any subset, run it as if Windows had activated it as a share target: the
# share platform stand-in (standin/share_platform) gives the process a package
# identity and serves the activation; orvat.exe is unchanged.
# ORVAT_BUILD_DIR picks another build tree than the mingw preset's; dist/ is
# then inside it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh run

share=()
arguments=()
while [ $# -gt 0 ]; do
  case $1 in
    --share-text | --share-uri | --share-file)
      [ $# -ge 2 ] || { echo "run.sh: $1 needs a value" >&2; exit 2; }
      share+=("$1" "$2")
      shift 2
      ;;
    *)
      arguments+=("$1")
      shift
      ;;
  esac
done
set -- ${arguments[@]+"${arguments[@]}"}

source scripts/configure.sh
# What dist/ holds and nothing more: the tests and benchmarks are test.sh's.
cmake --build "$build" --target dist
out=$build/run
mkdir -p "$out"

source tests/harness/wine-env
# The tests' prefix draws nowhere (null display driver); this one draws on X.
# No server is left running: the first program starts one that knows the
# display.
export WINEPREFIX=$build/run-prefix
tests/harness/wine-prefix prepare "$WINEPREFIX" --graphics x11

standin=$build/bin/orvat_share_platform_standin.dll
share_standin_registered=0
# Writes a scenario for the share platform stand-in into $out/<name>.txt,
# registering the stand-in first if that is still to do.
share_scenario() {
  local name=$1
  shift
  if [ $share_standin_registered = 0 ]; then
    cmake --build "$build" --target orvat_share_platform_standin >/dev/null
    ORVAT_WINEPREFIX=$WINEPREFIX tests/harness/share-standin register "$standin"
    # The server that registration started knows no display yet.
    tests/harness/wine-prefix down "$WINEPREFIX"
    share_standin_registered=1
  fi
  python3 standin/share_platform/write_scenario.py "$out/$name.txt" "$out/$name-record.txt" "$@"
}
share_standin_variable="ORVAT_SHARE_STANDIN=Z:${standin//\//\\}"
scenario_variable() { echo "ORVAT_SHARE_SCENARIO=Z:${out//\//\\}\\$1.txt"; }

if [ ${#share[@]} -gt 0 ]; then
  share_scenario share-scenario "${share[@]}"
  export "$share_standin_variable" "$(scenario_variable share-scenario)"
fi

if [ -n "${DISPLAY:-}" ]; then
  status=0
  (cd "$dist" && "$WINE" orvat.exe "$@") || status=$?
  "$WINESERVER" -k 2>/dev/null || true
  exit $status
fi

# Headless: our own X server, with a window manager so that hiding and
# destroying windows is prompt and the window gets a frame in the picture.
pids=()
cleanup() {
  tests/harness/wine-prefix down "$WINEPREFIX"
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT
# Xvfb takes a free display and names it once it accepts clients; if it ends
# instead, the read ends with nothing.
exec {xvfb_ready}< <(exec Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null)
pids+=($!)
read -r -u "$xvfb_ready" number || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$number
openbox >/dev/null 2>&1 &
pids+=($!)

# What the later start shares, so that the window's picture can be checked
# for it.
later_text="Handed over by a later start of Orvat"
share_scenario later-start-scenario --share-text "$later_text"

log=$out/orvat.log
later_log=$out/orvat-later-start.log
window_shot=$out/orvat-window.png
screen_shot=$out/orvat-screen.png
later_shot=$out/orvat-later-start.png
rm -f "$log" "$later_log" "$window_shot" "$screen_shot" "$later_shot"
# The tour ends by itself and has no clock of its own; should it hang, this
# one ends it. Its wait for the later start has a deadline of its own.
(cd "$dist" && exec timeout --kill-after=10 300 "$WINE" orvat.exe --scripted --hold-ms=3000 \
  --await-later-start-ms=60000 "$@") >"$log" 2>&1 &
orvat=$!

# Returns once the demo printed a line starting with $1; false when orvat.exe
# ended first (the tour's clock above ends it at the latest).
await_line() {
  while kill -0 "$orvat" 2>/dev/null; do
    grep -q "^$1" "$log" && return 0
    sleep 0.1
  done
  grep -q "^$1" "$log"
}

# The demo says when its first picture is up; it stays for the hold.
shot_taken=0
window=
if await_line "demo: holding the first picture"; then
  window=$(xdotool search --onlyvisible --name '^Orvat$' | head -n 1 || true)
  if [ -n "$window" ]; then
    sleep 0.3
    import -window root "$screen_shot"
    import -frame -window "$window" "$window_shot"
    shot_taken=1
  fi
fi

# The later start: same install, same prefix and server, a share of its own.
# It finds the demo listening, hands over and exits; should it open a window
# of its own instead, nobody would close it, and its clock ends it.
later_status=none
later_shot_taken=0
if await_line "demo: awaiting a later start"; then
  later_status=0
  (cd "$dist" && export "$share_standin_variable" "$(scenario_variable later-start-scenario)" &&
    exec timeout --kill-after=10 60 "$WINE" orvat.exe later-start) >"$later_log" 2>&1 ||
    later_status=$?
  if await_line "demo: holding the later start" && [ -n "$window" ]; then
    sleep 0.3
    import -frame -window "$window" "$later_shot"
    later_shot_taken=1
  fi
fi

status=0
wait "$orvat" || status=$?
tr -d '\r' <"$log"
# A failed check names itself and makes the exit code non-zero, unless
# orvat.exe's own already is.
fail() {
  echo "$1" >&2
  [ $status -ne 0 ] || status=1
}
if [ "$shot_taken" = 1 ]; then
  echo "screenshot of the window: $window_shot"
  echo "screenshot of the screen: $screen_shot"
else
  fail "no screenshot: the window was never seen"
fi
if [ "$later_status" = 0 ]; then
  echo "the later start handed over and exited 0"
else
  fail "the later start did not exit 0 ($later_status); its output:"
  tr -d '\r' <"$later_log" >&2 || true
fi
grep -q "^demo: later start ok: .*text \"$later_text\"" "$log" ||
  fail "the open window did not show the later start's share"
if [ "$later_shot_taken" = 1 ]; then
  echo "screenshot of the window after the later start: $later_shot"
else
  fail "no screenshot of the later start"
fi
grep -q "demo: scripted run passed" "$log" || fail "the demo's scripted tour did not pass"
exit $status
