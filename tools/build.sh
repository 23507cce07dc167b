#!/usr/bin/env bash
# Configures and builds Tonarix in ./build (or $TONARIX_BUILD_DIR). Arguments go to the
# configure step (e.g. -DTONARIX_WERROR=ON).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TONARIX_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build" -j "$(nproc)"
