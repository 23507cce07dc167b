#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (GUI tests in private Xvfb servers).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TONARIX_BUILD_DIR:-$root/build}
"$root/tools/install-deps.sh" test
"$root/tools/build.sh"
cd "$build"
ctest --output-on-failure -j "$(nproc)"
