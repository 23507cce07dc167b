#!/usr/bin/env bash
# Installs the Debian packages Tonarix needs, only when some are missing.
#
#   tools/install-deps.sh run       what the editor and tonarix-cli need to build and run
#                                   (tools/run.sh)
#   tools/install-deps.sh headless  Xvfb and the screenshot tools, for tools/run.sh on a
#                                   machine without a display
#   tools/install-deps.sh test      all of that, and what the tests, benchmarks and
#                                   fuzzing need (tools/test.sh; the default)
#
# Works as root, or as a normal user through sudo.
set -euo pipefail
what=${1:-test}
run_packages=(cmake g++ make pkg-config libwxgtk3.2-dev libportmidi-dev libasound2-dev libcairo2-dev libpango1.0-dev
              x11-utils)
# The editor's picture without a display: a private Xvfb and a screenshot.
headless_packages=(xvfb xauth xdotool imagemagick)
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev libxtst-dev poppler-utils
               desktop-file-utils appstream groff-base shared-mime-info
               clang-14 libclang-rt-14-dev)
case "$what" in
  run) packages=("${run_packages[@]}") ;;
  headless) packages=("${headless_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${headless_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: tools/install-deps.sh [run|headless|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "install-deps: these packages are missing and sudo is not available; as root, run:" >&2
    echo "  apt-get install ${missing[*]}" >&2
    exit 1
  fi
  as_root=(sudo)
fi
# sudo does not pass the environment on: the variable goes on the command line.
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}"
