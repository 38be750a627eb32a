# Checks of an installed zq485cl, shared by the install tree test and the
# package test. Each check takes ROOT, the directory the files were laid out
# in (ROOT/usr/bin/zq485cl-cli ...), runs the programs from there and records
# what failed; finish prints the tally and gives the exit status.
#
# Sourced with the test's arguments: TOOL (cmake or cpack) BUILD_DIR
# SOURCE_DIR HAS_PROGRAM (1 when the window program is built).

set -uo pipefail

tool=$1
build=$2
source_dir=$3
has_program=$4

passed=0
failed=0
sim_pid=
scratch=$(mktemp -d "${TMPDIR:-/tmp}/zq_install_XXXXXX")

cleanup() {
    if [[ -n $sim_pid ]]; then
        kill "$sim_pid" 2>/dev/null
        wait "$sim_pid" 2>/dev/null
    fi
    chmod -R u+rwx "$scratch" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

pass() {
    passed=$((passed + 1))
    echo "ok: $*"
}

fail() {
    failed=$((failed + 1))
    echo "FAIL: $*" >&2
}

# expect WHAT EXPECTED ACTUAL
expect() {
    if [[ $2 == "$3" ]]; then pass "$1"; else fail "$1: expected '$2', got '$3'"; fi
}

finish() {
    echo "install checks: $passed ok, $failed failed"
    ((failed == 0))
}

# The files an installation holds, relative to ROOT.
installed_files() {
    local files=(
        usr/bin/zq485cl-cli
        usr/bin/zq485cl-sim
        usr/share/zq485cl/Demo.dmu
        usr/share/doc/zq485cl/copyright
        usr/share/applications/zq485cl.desktop
        usr/share/icons/hicolor/scalable/apps/zq485cl.svg
        usr/share/man/man1/zq485cl.1.gz
        usr/share/man/man1/zq485cl-cli.1.gz
        usr/share/man/man1/zq485cl-sim.1.gz
    )
    ((has_program)) && files+=(usr/bin/zq485cl)
    local document picture
    for document in "$source_dir"/help/*; do
        [[ -f $document ]] && files+=("usr/share/zq485cl/help/$(basename "$document")")
    done
    while read -r picture; do
        files+=("usr/share/zq485cl/$(basename "$picture")")
    done < <(find "$source_dir/src/desktop" -name '*.svg' 2>/dev/null)
    printf '%s\n' "${files[@]}"
}

check_files_present() {
    local root=$1 file
    while read -r file; do
        if [[ -s $root/$file ]]; then pass "installed $file"; else fail "missing $file"; fi
    done < <(installed_files)
    local program
    for program in "$root"/usr/bin/*; do
        if readelf -d "$program" | grep -q 'NEEDED.*libmodbus'; then
            fail "$(basename "$program") links libmodbus, a test peer only"
        else
            pass "$(basename "$program") does not link libmodbus"
        fi
    done
}

check_cli_help() {
    local root=$1 out
    out=$("$root/usr/bin/zq485cl-cli" --help)
    expect "zq485cl-cli --help exits 0" 0 $?
    local command
    for command in read write device settings; do
        if grep -qE "^  $command " <<<"$out"; then pass "--help lists $command"; else fail "--help lacks $command"; fi
    done
}

# The settings file zq485cl-cli (beside the window program, so on the same
# rule) reads with the given environment: its "File=" line.
settings_file_of() {
    local program=$1
    shift
    env "$@" "$program" settings | sed -n '1s/^File=//p'
}

# Where the settings go, for the program as installed and for copies of it:
# installed or read-only means the user's configuration directory, a
# writable folder of its own keeps them beside the program.
check_data_directory() {
    local root=$1 cli=$1/usr/bin/zq485cl-cli
    local home=$scratch/home portable=$scratch/portable readonly=$scratch/readonly
    mkdir -p "$home" "$portable" "$readonly"
    cp "$cli" "$portable/"
    cp "$cli" "$readonly/"
    chmod 0555 "$readonly"

    local cases=(
        # what | program | environment | settings file
        "installed, HOME|$cli|HOME=$home|$home/.config/zq485cl/Velqua.ini"
        "installed, XDG_CONFIG_HOME|$cli|HOME=$home XDG_CONFIG_HOME=$scratch/xdg|$scratch/xdg/zq485cl/Velqua.ini"
        "installed, relative XDG_CONFIG_HOME ignored|$cli|HOME=$home XDG_CONFIG_HOME=xdg|$home/.config/zq485cl/Velqua.ini"
        "portable folder|$portable/zq485cl-cli|HOME=$home|$portable/Velqua.ini"
        "read-only folder|$readonly/zq485cl-cli|HOME=$scratch/home2|$scratch/home2/.config/zq485cl/Velqua.ini"
    )
    local entry what program environment file
    for entry in "${cases[@]}"; do
        IFS='|' read -r what program environment file <<<"$entry"
        # shellcheck disable=SC2086 # the environment is a list of words
        expect "settings file, $what" "$file" "$(settings_file_of "$program" -u XDG_CONFIG_HOME $environment)"
        local dir
        dir=$(dirname "$file")
        if [[ -d $dir ]]; then pass "data directory made, $what"; else fail "no data directory $dir, $what"; fi
    done
    expect "mode of a new data directory" 700 "$(stat -c %a "$home/.config/zq485cl")"
    expect "nothing beside the installed programs" "" \
        "$(find "$root/usr/bin" -mindepth 1 ! -name 'zq485cl*' -printf '%f ')"
}

# The simulator on a loopback port of its own choice, with the installed demo
# device, read by the client: a register of the device, and one outside it.
check_simulator_and_client() {
    local root=$1 log=$scratch/sim.log port= i
    "$root/usr/bin/zq485cl-sim" --listen 127.0.0.1:0 --device "$root/usr/share/zq485cl/Demo.dmu" \
        --quiet --seed 1 >"$log" 2>&1 &
    sim_pid=$!
    for i in $(seq 100); do
        port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\),.*/\1/p' "$log")
        [[ -n $port ]] && break
        kill -0 "$sim_pid" 2>/dev/null || break
        sleep 0.05
    done
    if [[ -z $port ]]; then
        fail "zq485cl-sim did not start: $(cat "$log")"
        return
    fi
    pass "zq485cl-sim listens on 127.0.0.1:$port"

    local cli=$root/usr/bin/zq485cl-cli out status
    local link=(--timeout 3000 --connect-timeout 1000)
    out=$("$cli" read "127.0.0.1:$port" 16 8 "${link[@]}")
    status=$?
    expect "read of the demo's nameplate exits 0" 0 $status
    expect "read gives a line per register" 8 "$(grep -cE '^(1[6-9]|2[0-3]): [0-9]+$' <<<"$out")"
    "$cli" read "127.0.0.1:$port" 60000 1 "${link[@]}" >/dev/null 2>&1
    expect "read outside the demo device exits 2 (exception)" 2 $?

    kill -TERM "$sim_pid"
    wait "$sim_pid"
    expect "zq485cl-sim stops on SIGTERM with status 0" 0 $?
    sim_pid=
}

# A manual page as plain text on one long line per paragraph, hyphenation
# off, so that every option can be looked up whole.
man_text() {
    zcat "$1" | groff -man -Tascii -rLL=1000n -rHY=0 2>/dev/null | col -b
}

# Option names (--xyz) a program's help prints.
help_options() {
    "$@" --help | grep -oE -- '--[a-z0-9][a-z0-9-]*' | sort -u | grep -vx -- '--help'
}

check_manual_pages() {
    local root=$1 man=$1/usr/share/man/man1 page warnings
    for page in "$man"/*.1.gz; do
        warnings=$(zcat "$page" | groff -man -Tutf8 -wall -z 2>&1)
        expect "$(basename "$page") formats without warnings" "" "$warnings"
    done

    # Every command and option the programs know is in their manual pages.
    local cli=$root/usr/bin/zq485cl-cli text command option
    text=$(man_text "$man/zq485cl-cli.1.gz")
    for command in $("$cli" --help | sed -n '/^Subcommands:/,$s/^  \([a-z][a-z0-9-]*\) .*/\1/p'); do
        if grep -q "zq485cl-cli $command" <<<"$text"; then pass "manual names $command"; else fail "manual lacks the command $command"; fi
        for option in $(help_options "$cli" "$command"); do
            if grep -qF -- "$option" <<<"$text"; then :; else fail "manual lacks $command $option"; fi
        done
    done
    text=$(man_text "$man/zq485cl-sim.1.gz")
    for option in $(help_options "$root/usr/bin/zq485cl-sim"); do
        if grep -qF -- "$option" <<<"$text"; then :; else fail "zq485cl-sim manual lacks $option"; fi
    done
    pass "manual pages name every option of the programs' help"
}

desktop_key() {
    sed -n "s/^$2=//p" "$1"
}

check_desktop_entry() {
    local root=$1 entry=$1/usr/share/applications/zq485cl.desktop
    local out
    out=$(desktop-file-validate "$entry" 2>&1)
    expect "desktop-file-validate zq485cl.desktop" "" "$out"
    expect "generic name" "Modbus TCP client" "$(desktop_key "$entry" GenericName)"
    local key
    for key in 'Name\[ru\]' 'GenericName\[ru\]' 'Comment\[ru\]' Comment Categories; do
        if [[ -n $(desktop_key "$entry" "$key") ]]; then pass "desktop entry has $key"; else fail "desktop entry lacks $key"; fi
    done
    local icon
    icon=$root/usr/share/icons/hicolor/scalable/apps/$(desktop_key "$entry" Icon).svg
    if grep -q '<svg' "$icon" 2>/dev/null; then pass "the entry's icon is installed"; else fail "no icon $icon"; fi
    if ((has_program)); then
        local exec
        exec=$(desktop_key "$entry" Exec)
        if [[ -x $root/usr/bin/${exec%% *} ]]; then pass "the entry starts an installed program"; else fail "Exec=$exec is not installed"; fi
    fi
}

# The copyright file in the machine-readable format: a header naming the format, then
# paragraphs of Files with their Copyright and License, each License with its text or with
# a stand-alone paragraph of that name.
check_copyright() {
    local file=$1/usr/share/doc/zq485cl/copyright out
    out=$(awk '
        function end_paragraph() {
            if (n == 0) return
            if (n == 1) {
                if (f["Format"] !~ /^https?:\/\/www\.debian\.org\/doc\/packaging-manuals\/copyright-format\/1\.0\/?$/)
                    print "header without the format: " f["Format"]
            } else if ("Files" in f) {
                if (!("Copyright" in f)) print "Files " f["Files"] " without Copyright"
                if (!("License" in f)) print "Files " f["Files"] " without License"
                else if (!body) needed[f["License"]] = 1
            } else if ("License" in f) {
                given[f["License"]] = 1
            } else {
                print "paragraph " n " is neither Files nor License"
            }
            split("", f)
            body = 0
            field = ""
            open = 0
        }
        /^[ \t]*$/ { end_paragraph(); next }
        /^[ \t]/ {
            if (field == "") print "line " NR " continues no field"
            if (field == "License") body = 1
            next
        }
        /^[A-Za-z0-9-]+:/ {
            if (!open) { n++; open = 1 }
            field = substr($0, 1, index($0, ":") - 1)
            value = substr($0, index($0, ":") + 1)
            sub(/^[ \t]+/, "", value)
            if (field in f) print "field " field " twice in paragraph " n
            f[field] = value
            next
        }
        { print "line " NR " is no field" }
        END {
            end_paragraph()
            for (name in needed) if (!(name in given)) print "License " name " has neither text nor paragraph"
        }
    ' "$file" 2>&1)
    expect "copyright file in the machine-readable format" "" "$out"
}

# Runs the window program on the offscreen platform with HOME, waits until it
# has made DATA_DIR/Logs at start-up, and ends it with SIGTERM as a logout
# does; the window then closes in order and writes its window section.
run_window() {
    local program=$1 home=$2 data_dir=$3 what=$4 pid i
    env -u XDG_CONFIG_HOME -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen HOME="$home" \
        "$program" >"$scratch/window.log" 2>&1 &
    pid=$!
    for i in $(seq 200); do
        [[ -d $data_dir/Logs ]] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -TERM "$pid" 2>/dev/null
    for i in $(seq 200); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid"
    expect "window ($what) ends on SIGTERM with status 0" 0 $?
    if grep -qi '^\[MWINDOW\]' "$data_dir/Velqua.ini" 2>/dev/null; then
        pass "window ($what) wrote its settings into $data_dir"
    else
        fail "window ($what) wrote no settings into $data_dir: $(cat "$scratch/window.log")"
    fi
    for i in Devices Logs; do
        if [[ -d $data_dir/$i ]]; then pass "window ($what) made $i/"; else fail "window ($what) made no $data_dir/$i"; fi
    done
}

# The installed window keeps its files under ~/.config/zq485cl; a copy in a
# folder of its own keeps them beside itself.
check_window() {
    local root=$1
    ((has_program)) || return 0
    local home=$scratch/window-home portable=$scratch/window-portable
    mkdir -p "$home" "$portable"
    run_window "$root/usr/bin/zq485cl" "$home" "$home/.config/zq485cl" installed
    expect "nothing beside the installed window program" "" \
        "$(find "$root/usr/bin" -mindepth 1 ! -name 'zq485cl*' -printf '%f ')"
    cp "$root/usr/bin/zq485cl" "$portable/"
    run_window "$portable/zq485cl" "$scratch/window-home2" "$portable" portable
    expect "a portable window leaves HOME alone" "" "$(ls -A "$scratch/window-home2" 2>/dev/null)"
}

# Every check of an installation laid out under ROOT.
check_installation() {
    check_files_present "$1"
    check_cli_help "$1"
    check_data_directory "$1"
    check_simulator_and_client "$1"
    check_manual_pages "$1"
    check_desktop_entry "$1"
    check_copyright "$1"
    check_window "$1"
}
