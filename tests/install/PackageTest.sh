#!/usr/bin/env bash
# The Debian package: built by CPack from the build tree, its contents and
# dependencies looked at, then unpacked into a scratch root and run from
# there. Nothing is installed into the system.
#
#   PackageTest.sh CPACK BUILD_DIR SOURCE_DIR HAS_PROGRAM
source "$(dirname "$0")/InstallChecks.sh" "$@"

out=$scratch/package
if ! (cd "$build" && "$tool" -G DEB -B "$out") >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log" >&2
    fail "cpack -G DEB"
    finish
    exit
fi
shopt -s nullglob
debs=("$out"/zq485cl_*.deb)
expect "one package built" 1 "${#debs[@]}"
deb=${debs[0]:-none}

contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
while read -r file; do
    if grep -qx "./$file" <<<"$contents"; then pass "package holds $file"; else fail "package lacks $file"; fi
done < <(installed_files)

expect "package name" zq485cl "$(dpkg-deb -f "$deb" Package)"
# One version: the package says what the window and the About box say.
expect "package version" "$(sed -n 's/^ *\/\* *2 VERSION \*\/ "\(.*\)",$/\1/p' "$source_dir/src/i18n/BuiltInTables.cpp" | head -1)" \
    "$(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
# Package names alone, one a line: "libc6 (>= 2.34), libqt6core6 | x" gives
# libc6, libqt6core6 and x.
depends_names=$(sed 's/ *([^)]*)//g; s/ *[,|] */\n/g' <<<"$depends")
# Found from the programs' shared libraries, so the C++ runtime is there.
for needed in libc6 libstdc++6 $( ((has_program)) && echo libqt6widgets6 xdg-utils qt6-translations-l10n); do
    if grep -qxF "$needed" <<<"$depends_names"; then pass "depends on $needed"; else fail "Depends lacks $needed: $depends"; fi
done
if grep -q libmodbus <<<"$depends_names"; then fail "depends on libmodbus: $depends"; else pass "no libmodbus dependency"; fi

root=$scratch/root
dpkg-deb -x "$deb" "$root"
expect "dpkg-deb -x" 0 $?
check_installation "$root"
finish
