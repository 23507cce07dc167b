#!/usr/bin/env bash
# Configures and builds Tonarix in ./build (or $TONARIX_BUILD_DIR). Other arguments go
# to the configure step (e.g. -DTONARIX_WERROR=ON).
#
#   tools/build.sh              everything: the programs, the tests and the benchmarks
#   tools/build.sh --programs   only tonarix and tonarix-cli (tools/run.sh): a first
#                               configure leaves out the tests and benchmarks, so that
#                               their libraries need not be installed
#
# The build runs one job per core, or CMAKE_BUILD_PARALLEL_LEVEL jobs when that is set
# (on a shared machine).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TONARIX_BUILD_DIR:-$root/build}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
if [ "${1:-}" = "--programs" ]; then
  options=()
  [ -f "$build/CMakeCache.txt" ] || options=(-DTONARIX_BUILD_TESTS=OFF -DTONARIX_BUILD_BENCHMARKS=OFF)
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
  cmake --build "$build" -j "$jobs" --target tonarix tonarix-cli
else
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTONARIX_BUILD_TESTS=ON -DTONARIX_BUILD_BENCHMARKS=ON "$@" >/dev/null
  cmake --build "$build" -j "$jobs"
fi
