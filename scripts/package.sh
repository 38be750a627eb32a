#!/usr/bin/env bash
# Builds the Debian package zq485cl_<version>_<arch>.deb into build/package/
# (ZQ_BUILD_DIR chooses another build directory). CPack installs the build
# into /usr, strips the programs and finds the package's dependencies from
# their shared libraries (dpkg-shlibdeps).
#
#   scripts/package.sh
#   sudo apt-get install ./build/package/zq485cl_*.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZQ_BUILD_DIR:-$root/build}
out=$build/package

"$root/scripts/deps.sh"
"$root/scripts/build.sh"
rm -f "$out"/zq485cl_*.deb
(cd "$build" && cpack -G DEB -B "$out")
ls "$out"/zq485cl_*.deb
