#!/usr/bin/env bash
# Time from starting the program to its main window shown on the display, a few times over.
# Needs a display (DISPLAY) and xdotool. The program runs as a copy in a scratch directory
# with a settings file of its own, as run.sh does, and is ended after each start.
#
#   bench/mainwindow/startup_time.sh [build dir] [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
runs=${2:-5}
app=$build/src/app/zq485cl
[[ -x $app ]] || { echo "no program at $app" >&2; exit 1; }
[[ -n ${DISPLAY:-} ]] || { echo "needs a display (DISPLAY)" >&2; exit 1; }
command -v xdotool >/dev/null || { echo "needs xdotool" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zq485cl-startup.XXXXXX")
pid=
cleanup() {
  if [[ -n $pid ]]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
cp "$app" "$work/"
printf '[MBTCP]\r\nIP=127.0.0.1\r\nPORT=1\r\n' >"$work/Velqua.ini"

times=()
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  "$work/zq485cl" >/dev/null 2>&1 &
  pid=$!
  shown=
  for _ in $(seq 500); do
    if xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; then shown=$(date +%s%N); break; fi
    sleep 0.005
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
  [[ -n $shown ]] || { echo "the window did not show within the time allowed" >&2; exit 1; }
  times+=($(((shown - start) / 1000000)))
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "start-up to the shown window, ms: ${times[*]} (median ${sorted[$((runs / 2))]})"
