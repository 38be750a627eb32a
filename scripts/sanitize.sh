#!/usr/bin/env bash
# Builds the programs and tests with AddressSanitizer and UndefinedBehaviorSanitizer (Debug,
# no recovery: the first finding ends the process) into build-sanitize/, then runs every test
# under them. The benchmarks are left out: they time code, they do not check it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZQ_SANITIZE_BUILD_DIR:-$root/build-sanitize}
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# ZQ_JOBS: parallel compiles and tests (default: every core); 1 on a machine others share.
jobs=${ZQ_JOBS:-$(nproc)}
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all"
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZQ_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$sanitizers -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" -DCMAKE_SHARED_LINKER_FLAGS="$sanitizers" \
    "${launcher[@]}" "$@"
fi
cmake --build "$build" -j "$jobs"

export QT_QPA_PLATFORM=offscreen
# Children the tests start (the program, the CLI, the simulator) inherit these.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
cd "$build"
ctest --output-on-failure -j "$jobs" --timeout 600
