#!/usr/bin/env bash
# `cmake --install` into a scratch directory (DESTDIR, prefix /usr), then the
# programs run from there.
#
#   InstallTreeTest.sh CMAKE BUILD_DIR SOURCE_DIR HAS_PROGRAM
source "$(dirname "$0")/InstallChecks.sh" "$@"

root=$scratch/root
if ! DESTDIR=$root "$tool" --install "$build" --prefix /usr >"$scratch/install.log" 2>&1; then
    cat "$scratch/install.log" >&2
    fail "cmake --install"
    finish
    exit
fi
pass "cmake --install into $root"
check_installation "$root"
finish
