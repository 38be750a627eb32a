#!/usr/bin/env bash
# CPU of `zq485cl-cli poll` while it polls one 125-register group every 100 ms
# from the simulator, with requests and responses logged (to stdout, thrown
# away, and to the log file). Prints the share of one core it used.
#
#   bench/cli/poll-cpu.sh [BUILD_DIR] [SECONDS] [PORT]
#
# Defaults: build, 20 s, port 15211. Needs /usr/bin/time.
set -euo pipefail

build=${1:-build}
seconds=${2:-20}
port=${3:-15211}
cli="$build/tools/cli/zq485cl-cli"
sim="$build/tools/sim/zq485cl-sim"
source "$(dirname "$0")/../simulator.sh"
need_programs "$cli" "$sim"

station=$(mktemp -d)
sim_pid=""
cleanup() {
    [[ -n $sim_pid ]] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
    rm -rf "$station"
}
trap cleanup EXIT

cat > "$station/Group125.dmu" <<DMU
[FILE]
TYPE=Description of Modbus Unit
VERSION=3.0

[MBUNIT]
TITLE=Group of 125
ID=1
RHREADSIZEMAX=125
RHOFFSET=0
RHGROUPL0=0
RHGROUPH0=124
RHGROUPU0=100
RHGROUPE0=1
RHGROUPN0=All
DMU
cat > "$station/Velqua.ini" <<INI
[MBTCP]
IP=127.0.0.1
PORT=$port
TRIES=3
[MBLOG]
AUTO=1
REQUESTS=1
RESPONSES=1
VALUES=1
[MBTCPEXCHANGE]
UPDATEPERIOD=25
TIMEOUT=1000
INI
mkdir "$station/Logs"

start_simulator "$sim" "$port" "$station/Group125.dmu"

/usr/bin/time -f "%U %S %e" -o "$station/time" \
    "$cli" poll --settings "$station/Velqua.ini" --device "$station/Group125.dmu" --seconds "$seconds" \
    > "$station/poll.out"
read -r user system elapsed < "$station/time"
reads=$(grep -c "Received register values data" "$station/poll.out" || true)
awk -v u="$user" -v s="$system" -v e="$elapsed" -v r="$reads" 'BEGIN {
    printf "poll: %d reads of 125 registers in %.1f s, CPU %.2f s user + %.2f s system = %.2f%% of a core\n",
        r, e, u, s, 100 * (u + s) / e }'
