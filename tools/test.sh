#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (GUI tests in private Xvfb servers).
# Warnings are errors here. Then the core tests run once more, built apart in ./build-asan
# (or $TONARIX_ASAN_BUILD_DIR) with AddressSanitizer, UndefinedBehaviorSanitizer and the
# assertions on; TONARIX_SKIP_SANITIZERS=1 leaves that out.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TONARIX_BUILD_DIR:-$root/build}
"$root/tools/install-deps.sh" test
"$root/tools/build.sh" -DTONARIX_WERROR=ON
(cd "$build" && ctest --output-on-failure -j "$(nproc)")

[ "${TONARIX_SKIP_SANITIZERS:-0}" = 1 ] && exit 0
asan=${TONARIX_ASAN_BUILD_DIR:-$root/build-asan}
cmake -S "$root" -B "$asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTONARIX_SANITIZE=ON \
      -DTONARIX_WERROR=ON -DTONARIX_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$asan" -j "$(nproc)" --target core_tests
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$root/tests/support/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$asan"
ctest --output-on-failure -j "$(nproc)" -L core
