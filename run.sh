#!/usr/bin/env bash
# Builds and starts the program on its built-in demo: the device simulator
# plays a converter with the demo device (demo/Demo.dmu) on 127.0.0.1:1502,
# and the program starts with a settings file of its own that points there
# and connects at once (its --connect option), so the window shows the demo
# device polling. When there is no display for the window (or the program is
# not built), the command-line client reads the demo device instead. The
# simulator is stopped when this script ends.
#
#   ./run.sh               build, then run the demo
#   ZQ_DEMO_PORT=15020 ./run.sh   use another port for the simulator
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
build=${ZQ_BUILD_DIR:-$root/build}
port=${ZQ_DEMO_PORT:-1502}
demo=$root/demo/Demo.dmu

sim=$build/tools/sim/zq485cl-sim
cli=$build/tools/cli/zq485cl-cli
app=$build/src/app/zq485cl

"$root/scripts/deps.sh"
# A tree that does not build completely still shows what did build.
if ! "$root/scripts/build.sh"; then
  echo "run.sh: the build failed; showing what was built" >&2
fi

say() { printf '\n== %s\n' "$*"; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zq485cl-demo.XXXXXX")
sim_pid=
cleanup() {
  if [[ -n $sim_pid ]]; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Starts the simulator in the background; its lines go to sim.log.
start_simulator() {
  "$sim" --listen "127.0.0.1:$port" --device "$demo" >"$work/sim.log" 2>&1 &
  sim_pid=$!
  for _ in $(seq 50); do
    if grep -q "listening on" "$work/sim.log"; then return 0; fi
    if ! kill -0 "$sim_pid" 2>/dev/null; then break; fi
    sleep 0.1
  done
  # A simulator that is still starting is stopped by cleanup with the rest.
  cat "$work/sim.log" >&2
  echo "run.sh: the device simulator did not start (another one on port $port? try ZQ_DEMO_PORT=...)" >&2
  exit 1
}

# The program reads Velqua.ini beside its own executable, so the demo runs a
# copy of it in a directory of its own: a settings file the user already has
# beside the real program is never read or written.
run_program() {
  local dir=$work/program
  mkdir -p "$dir/Devices"
  cp "$app" "$dir/"
  # The help documents go with the program: it looks for them beside itself.
  if [[ -d $(dirname "$app")/help ]]; then cp -r "$(dirname "$app")/help" "$dir/"; fi
  cp "$demo" "$dir/Devices/"
  {
    printf '[MBTCP]\r\nIP=127.0.0.1\r\nPORT=%s\r\nTRIES=3\r\n' "$port"
    printf '[MBTCPEXCHANGE]\r\nUPDATEPERIOD=100\r\nTIMEOUT=3000\r\n'
    # The device section of the settings file has the device file's form.
    sed -n '/^\[MBUNIT\]/,/^\[/{/^\[/!p;/^\[MBUNIT\]/p}' "$demo"
  } >"$dir/Velqua.ini"
  say "Starting the program on the demo device${sim_pid:+ (simulator on 127.0.0.1:$port)}"
  "$dir/$(basename "$app")" --connect
}

# Until the windows exist: the demo device's groups read with the client.
show_with_cli() {
  if [[ ! -x $cli ]]; then
    say "Neither the program nor the command-line client is built; the simulator said:"
    sleep 0.5
    cat "$work/sim.log"
    return 0
  fi
  if "$cli" device "$demo" >"$work/device.txt" 2>/dev/null; then
    say "The demo device ($demo)"
    cat "$work/device.txt"
  fi
  local round group
  for round in 1 2; do
    for group in "0 8 Measurements" "16 8 Nameplate" "100 6 Setpoints"; do
      set -- $group
      say "zq485cl-cli read 127.0.0.1:$port $1 $2 --unit 1    ($3, reading $round)"
      "$cli" read "127.0.0.1:$port" "$1" "$2" --unit 1 || true
    done
    if [[ $round == 1 ]]; then sleep 2; fi
  done
  say "The simulator's log"
  cat "$work/sim.log"
  if [[ -x $app ]]; then
    say "There is no display for the program's windows; this was the command-line client."
  else
    say "The windows are not built yet ($app); this was the command-line client."
  fi
}

# Without a display the program's windows cannot open and Qt aborts.
has_display() {
  [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} || -n ${QT_QPA_PLATFORM:-} ]]
}

if [[ -x $sim ]]; then
  start_simulator
else
  say "The device simulator is not built ($sim): there is no device to connect to."
fi
if [[ -x $app ]] && has_display; then
  run_program
elif [[ -n $sim_pid ]]; then
  show_with_cli
elif [[ -x $cli ]]; then
  "$cli" --help
fi
