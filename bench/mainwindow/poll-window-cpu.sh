#!/usr/bin/env bash
# CPU of the program's window while it polls one group from the simulator with
# 125-register reads every 25 ms (UPDATEPERIOD=25), the exchange log shown,
# the status panels and the register grid following every read. Prints the
# share of one core the program used over the measured seconds (utime+stime
# from /proc/<pid>/stat), after a few seconds of settling. Needs a display.
#
#   bench/mainwindow/poll-window-cpu.sh [BUILD_DIR] [SECONDS] [PORT] [LAST_REGISTER]
#
# Defaults: build, 20 s, port 15212, 65534 (a group of 65,535 registers;
# 124 gives the plain 125-register group).
set -euo pipefail

build=${1:-build}
seconds=${2:-20}
port=${3:-15212}
last=${4:-65534}
app="$build/src/app/zq485cl"
sim="$build/tools/sim/zq485cl-sim"
source "$(dirname "$0")/../simulator.sh"
need_programs "$app" "$sim"
[[ -n ${DISPLAY:-} ]] || { echo "no DISPLAY: start Xvfb and set DISPLAY" >&2; exit 1; }

station=$(mktemp -d)
sim_pid=""
app_pid=""
cleanup() {
    [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    [[ -n $sim_pid ]] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
    rm -rf "$station"
}
trap cleanup EXIT

unit=$(printf '[MBUNIT]\r\nTITLE=Big group\r\nID=1\r\nRHREADSIZEMAX=125\r\nRHOFFSET=0\r\nRHGROUPL0=0\r\nRHGROUPH0=%s\r\nRHGROUPU0=25\r\nRHGROUPE0=1\r\nRHGROUPN0=All\r\n' "$last")
printf '[FILE]\r\nTYPE=Description of Modbus Unit\r\nVERSION=3.0\r\n\r\n%s' "$unit" > "$station/Group.dmu"
mkdir -p "$station/program/Devices" "$station/program/Logs"
cp "$app" "$station/program/"
{
    printf '[MBTCP]\r\nIP=127.0.0.1\r\nPORT=%s\r\nTRIES=3\r\n' "$port"
    printf '[MBTCPEXCHANGE]\r\nUPDATEPERIOD=25\r\nTIMEOUT=1000\r\n'
    printf '%s' "$unit"
} > "$station/program/Velqua.ini"

start_simulator "$sim" "$port" "$station/Group.dmu"

"$station/program/zq485cl" --connect > "$station/app.out" 2>&1 &
app_pid=$!
sleep 5
ticks() { awk '{ print $14 + $15 }' "/proc/$app_pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
start=$(date +%s.%N)
sleep "$seconds"
after=$(ticks)
end=$(date +%s.%N)
awk -v b="$before" -v a="$after" -v s="$start" -v e="$end" -v hz="$hz" -v n="$((last + 1))" 'BEGIN {
    printf "window polling %d registers every 25 ms: CPU %.2f s in %.1f s = %.1f%% of a core\n",
        n, (a - b) / hz, e - s, 100 * (a - b) / hz / (e - s) }'
