#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor in the current folder (its
# library lives in ./Korvo; the user guide is put into ./Korvo/helpfiles). Without a
# working display the editor runs once under a private Xvfb instead: the script waits
# for the main window, saves a screenshot of it as a PNG, prints the PNG's path and
# ends the editor again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TONARIX_BUILD_DIR:-$root/build}
"$root/tools/install-deps.sh" run
"$root/tools/build.sh" --programs

# The Help button opens ./Korvo/helpfiles/Index.htm: bring the user guide there when it
# is missing or older than the one in the source tree. Nothing else under ./Korvo (the
# library in syx, bin and crv) is touched.
if ! { mkdir -p Korvo/helpfiles && cp -R -u --preserve=timestamps "$root/docs/help/." Korvo/helpfiles/; }; then
  echo "run.sh: the user guide could not be put into $(pwd)/Korvo/helpfiles; Help will open nothing." >&2
fi

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$build/tonarix"
fi

shot="$build/tonarix-main-window.png"
log="$build/tonarix-smoke.log"
echo "No display: running the editor under Xvfb for a screenshot."
"$root/tools/install-deps.sh" headless

xvfb_pid=""
editor_pid=""
fdfile=$(mktemp)
cleanup() {
  if [ -n "$editor_pid" ]; then kill "$editor_pid" 2>/dev/null; wait "$editor_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -f "$fdfile"
  return 0
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fdfile" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -s "$fdfile" ] && break
  sleep 0.05
done
if [ ! -s "$fdfile" ]; then
  echo "run.sh: Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$fdfile")"

"$build/tonarix" >"$log" 2>&1 &
editor_pid=$!

# The editor's windows are found by its process: their titles carry the setting's name,
# and under the C locale (no LANG, as over SSH or in a container) GTK gives a title with
# a character outside Latin-1 no WM_NAME at all. Of several windows (a message box over
# the main window), the largest is the main window.
if ! timeout 30 xdotool search --sync --onlyvisible --pid "$editor_pid" >/dev/null 2>&1; then
  echo "run.sh: the main window did not appear within 30 s; the editor said:" >&2
  cat "$log" >&2
  exit 1
fi
window=""
largest=0
for w in $(xdotool search --onlyvisible --pid "$editor_pid"); do
  eval "$(xdotool getwindowgeometry --shell "$w")"
  if [ $((WIDTH * HEIGHT)) -gt "$largest" ]; then
    largest=$((WIDTH * HEIGHT))
    window=$w
  fi
done
# Let the window paint its pictures before the shot.
sleep 1
if ! import -window "$window" "$shot" 2>>"$log"; then
  echo "run.sh: the screenshot of the main window failed:" >&2
  cat "$log" >&2
  exit 1
fi
echo "$shot"
