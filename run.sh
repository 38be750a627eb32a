#!/usr/bin/env bash
# Builds and starts the program on its built-in demo.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
build=${ZQ_BUILD_DIR:-$root/build}
exec "$build/tools/cli/zq485cl-cli" --help
