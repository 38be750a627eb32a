# Helpers for the benchmark scripts that measure a program against the simulator.
# Source it; the caller sets `station` (a scratch directory) and cleans up `sim_pid`.

# Every program named must be built: stops with what is missing otherwise.
need_programs() {
    local program
    for program in "$@"; do
        [[ -x $program ]] || { echo "missing $program: build $(basename "$program") first" >&2; exit 1; }
    done
}

# start_simulator SIM PORT DEVICE: the simulator on 127.0.0.1:PORT with DEVICE, quiet;
# returns once it listens (sim_pid set), stops the script with its output if it does not.
start_simulator() {
    "$1" --listen "127.0.0.1:$2" --device "$3" --quiet > "$station/sim.out" 2>&1 &
    sim_pid=$!
    for _ in $(seq 50); do
        grep -q listening "$station/sim.out" 2>/dev/null && return 0
        sleep 0.1
    done
    cat "$station/sim.out" >&2
    exit 1
}
