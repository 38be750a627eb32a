#!/usr/bin/env bash
# Resident memory of the window and of `zq485cl-cli poll` while both poll a 125-register group
# every 25 ms from the simulator with every log option on (requests, responses, values, unit,
# the log file): the window's on-screen log is bounded by a small SCREENLINES, so it reaches its
# bound in the settling time, and poll keeps no lines at all. Prints the resident memory of each
# after settling and at the end; both should stay flat (within 1 MB) however long they run.
#
#   bench/mainwindow/log-memory.sh [BUILD_DIR] [SECONDS] [PORT] [SCREENLINES]
#
# Defaults: build, 180 s measured once the window has logged twice its bound (or after 2 min),
# port 15213, 500 lines. The window runs on the offscreen platform unless DISPLAY is set.
set -euo pipefail

build=${1:-build}
seconds=${2:-180}
port=${3:-15213}
lines=${4:-500}
app="$build/src/app/zq485cl"
cli="$build/tools/cli/zq485cl-cli"
sim="$build/tools/sim/zq485cl-sim"
source "$(dirname "$0")/../simulator.sh"
need_programs "$app" "$cli" "$sim"
[[ -n ${DISPLAY:-} ]] || export QT_QPA_PLATFORM=offscreen

station=$(mktemp -d)
sim_pid=""
app_pid=""
poll_pid=""
cleanup() {
    [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    [[ -n $poll_pid ]] && kill "$poll_pid" 2>/dev/null && wait "$poll_pid" 2>/dev/null
    [[ -n $sim_pid ]] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
    rm -rf "$station"
}
trap cleanup EXIT

unit=$(printf '[MBUNIT]\r\nTITLE=Group of 125\r\nID=1\r\nRHREADSIZEMAX=125\r\nRHOFFSET=0\r\nRHGROUPL0=0\r\nRHGROUPH0=124\r\nRHGROUPU0=25\r\nRHGROUPE0=1\r\nRHGROUPN0=All\r\n')
printf '[FILE]\r\nTYPE=Description of Modbus Unit\r\nVERSION=3.0\r\n\r\n%s' "$unit" > "$station/Group.dmu"
settings() {
    printf '[MBTCP]\r\nIP=127.0.0.1\r\nPORT=%s\r\nTRIES=3\r\n' "$port"
    printf '[MBTCPEXCHANGE]\r\nUPDATEPERIOD=25\r\nTIMEOUT=1000\r\n'
    printf '[MBLOG]\r\nAUTO=1\r\nREQUESTS=1\r\nRESPONSES=1\r\nVALUES=1\r\nUNITID=1\r\nUNITTITLE=1\r\nSCREENLINES=%s\r\n' "$lines"
    printf '%s' "$unit"
}
# Each program in a station of its own: both write their log file.
mkdir -p "$station/window/Devices" "$station/window/Logs" "$station/poll/Logs"
cp "$app" "$station/window/"
settings > "$station/window/Velqua.ini"
settings > "$station/poll/Velqua.ini"

start_simulator "$sim" "$port" "$station/Group.dmu"
"$station/window/zq485cl" --connect > "$station/app.out" 2>&1 &
app_pid=$!
"$cli" poll --settings "$station/poll/Velqua.ini" > /dev/null 2> "$station/poll.err" &
poll_pid=$!

rss() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }
logged() { wc -l < "$1/Logs/Velqua.log"; }
# Settled: the on-screen log has filled up and dropped a batch or more.
for _ in $(seq 120); do
    [[ -f $station/window/Logs/Velqua.log ]] && (( $(logged "$station/window") >= 2 * lines )) && break
    sleep 1
done
window_start=$(rss "$app_pid")
poll_start=$(rss "$poll_pid")
window_lines=$(logged "$station/window")
poll_lines=$(logged "$station/poll")
sleep "$seconds"
window_end=$(rss "$app_pid")
poll_end=$(rss "$poll_pid")
window_lines=$(( $(logged "$station/window") - window_lines ))
poll_lines=$(( $(logged "$station/poll") - poll_lines ))
report() {
    awk -v who="$1" -v a="$2" -v b="$3" -v n="$4" -v s="$seconds" 'BEGIN {
        printf "%-7s resident memory %7.1f MB after settling, %7.1f MB %d s later (%+.2f MB) over %d more log lines\n",
            who, a / 1024, b / 1024, s, (b - a) / 1024, n }'
}
report window "$window_start" "$window_end" "$window_lines"
report poll "$poll_start" "$poll_end" "$poll_lines"
echo "(window's on-screen log bounded to $lines lines)"
