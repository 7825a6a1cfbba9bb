#!/usr/bin/env bash
# Builds, lays out dist/ and runs orvat.exe with the demo app under Wine.
#   bash scripts/run.sh [arguments for orvat.exe]
# With a display ($DISPLAY) the window opens there and the demo waits for you:
# press in its top strip to drag it, close it to end. Without one, an X server
# of its own (Xvfb, with openbox as window manager) hosts the demo's scripted
# tour; a screenshot is taken while the first picture is up, saved as PNG and
# its path printed. Either way the exit code is orvat.exe's; headless, also
# non-zero when a step of the tour failed.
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

if [ ${#share[@]} -gt 0 ]; then
  cmake --build "$build" --target orvat_share_platform_standin >/dev/null
  standin=$build/bin/orvat_share_platform_standin.dll
  python3 standin/share_platform/write_scenario.py "$out/share-scenario.txt" \
    "$out/share-record.txt" "${share[@]}"
  ORVAT_WINEPREFIX=$WINEPREFIX tests/harness/share-standin register "$standin"
  # The server that registration started knows no display yet.
  tests/harness/wine-prefix down "$WINEPREFIX"
  export ORVAT_SHARE_STANDIN="Z:${standin//\//\\}"
  export ORVAT_SHARE_SCENARIO="Z:${out//\//\\}\\share-scenario.txt"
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

log=$out/orvat.log
window_shot=$out/orvat-window.png
screen_shot=$out/orvat-screen.png
rm -f "$log" "$window_shot" "$screen_shot"
# The tour ends by itself and has no clock of its own; should it hang, this
# one ends it.
(cd "$dist" && exec timeout --kill-after=10 300 "$WINE" orvat.exe --scripted --hold-ms=3000 "$@") \
  >"$log" 2>&1 &
orvat=$!

# The demo says when its first picture is up; it stays for the hold.
shot_taken=0
while kill -0 "$orvat" 2>/dev/null; do
  if grep -q "demo: holding" "$log"; then
    window=$(xdotool search --onlyvisible --name '^Orvat$' | head -n 1 || true)
    if [ -n "$window" ]; then
      sleep 0.3
      import -window root "$screen_shot"
      import -frame -window "$window" "$window_shot"
      shot_taken=1
    fi
    break
  fi
  sleep 0.1
done

status=0
wait "$orvat" || status=$?
tr -d '\r' <"$log"
if [ "$shot_taken" = 1 ]; then
  echo "screenshot of the window: $window_shot"
  echo "screenshot of the screen: $screen_shot"
else
  echo "no screenshot: the window was never seen" >&2
  [ $status -ne 0 ] || status=1
fi
if ! grep -q "demo: scripted run passed" "$log"; then
  echo "the demo's scripted tour did not pass" >&2
  [ $status -ne 0 ] || status=1
fi
exit $status
