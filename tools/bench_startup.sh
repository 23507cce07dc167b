#!/usr/bin/env bash
# Start-up cost of the editor beside a bare wxWidgets dialog, measured the same way
# in the same run: time from exec to the main window being shown and to its first
# paint (seen from outside through the X server, so the programs are not slowed by
# polling), and the peak resident memory. Runs under a private Xvfb; builds the
# editor in $TONARIX_BUILD_DIR (default build) and the two helpers with g++.
#
#   tools/bench_startup.sh [RUNS] [OTHER_PROGRAM...]
#
# RUNS defaults to 7 runs of each program, interleaved. Further programs (earlier
# builds of the editor kept aside, say) join the same rounds, so that the effect of a
# change is measured under the same load as the baseline.
#
# The X server's state matters as much as the program: GTK keeps its choice of GL
# visuals in the root window's property GDK_VISUALS, and every GTK program after the
# first on a server reads it instead of opening the GL driver. Every session of a desktop
# is in that cached state; only a fresh server (or one whose property was removed) makes
# a program load the driver. Each program therefore runs twice a round: "fresh", with the
# property removed before the run, and "cached", with the property as the first bare
# dialog left it. The bare dialog also runs with GDK_GL=disable, as the editor starts
# (app/toolkit_environment.h), and every program gets a ratio against both bare runs of
# the same state; the last lines give the editor's two ratios, like for like.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TONARIX_BUILD_DIR:-$root/build}
runs=${1:-7}
shift $(( $# > 0 ? 1 : 0 ))
others=("$@")
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
  return 0
}
trap cleanup EXIT

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target tonarix >/dev/null
g++ -O2 -o "$work/startup_probe" "$root/tools/bench_startup/startup_probe.cpp" -lX11 -ldl
# shellcheck disable=SC2046
g++ -O2 -o "$work/bare_dialog" "$root/tools/bench_startup/bare_dialog.cpp" $(wx-config --cxxflags --libs)

fdfile="$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fdfile" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -s "$fdfile" ] && break
  sleep 0.05
done
[ -s "$fdfile" ] || { echo "bench_startup: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$fdfile")"

# Both programs start in an empty working directory (the editor creates its library there).
mkdir -p "$work/cwd"
cd "$work/cwd"
printf '#!/bin/sh\nGDK_GL=disable exec "%s"\n' "$work/bare_dialog" >"$work/bare_dialog_no_gl"
chmod +x "$work/bare_dialog_no_gl"
programs=("$work/bare_dialog" "$work/bare_dialog_no_gl" "$build/tonarix" "${others[@]}")
labels=("bare dialog" "bare, no GL" "tonarix")
for other in "${others[@]}"; do labels+=("$(basename "$other")"); done
states=(fresh cached)
"$work/startup_probe" -- "$work/bare_dialog" >/dev/null 2>&1 || true  # warms the caches, sets GDK_VISUALS
visuals=$(xprop -root GDK_VISUALS | sed -n 's/^GDK_VISUALS(INTEGER) = //p' | tr -d ' ')
[ -n "$visuals" ] || { echo "bench_startup: GTK left no GDK_VISUALS on the server" >&2; exit 1; }
server() {
  if [ "$1" = fresh ]; then xprop -root -remove GDK_VISUALS
  else xprop -root -f GDK_VISUALS 32i -set GDK_VISUALS "$visuals"; fi
}
for i in "${!programs[@]}"; do
  for state in "${states[@]}"; do
    : >"$work/run-$state-$i.txt"
    server "$state"
    "$work/startup_probe" -- "${programs[$i]}" >/dev/null 2>&1 || true  # warm the caches
  done
done
for _ in $(seq 1 "$runs"); do
  for i in "${!programs[@]}"; do
    for state in "${states[@]}"; do
      server "$state"
      "$work/startup_probe" -- "${programs[$i]}" 2>/dev/null >>"$work/run-$state-$i.txt"
    done
  done
done

summary() {
  # median, min and max of each column: shown, first paint, peak RSS
  sort -n -k"$2" "$1" | awk -v col="$2" '{ v[NR] = $col } END {
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%8.0f %6.0f %6.0f", m, v[1], v[NR] }'
}
median() { summary "$1" "$2" | awk '{ print $1 }'; }
ratio() { awk -v a="$(median "$1" "$2")" -v b="$(median "$3" "$2")" 'BEGIN { printf "%.2f", a / b }'; }
for state in "${states[@]}"; do
  echo
  if [ "$state" = fresh ]; then
    echo "Fresh X server (GDK_VISUALS removed before each run: GTK chooses its visuals, with GL unless told not to):"
  else
    echo "Cached X server (GDK_VISUALS left by an earlier GTK program, as in every desktop session):"
  fi
  printf '%-16s %22s %22s %22s %15s %15s\n' "" "shown (ms)" "first paint (ms)" "peak RSS (KiB)" \
    "ratio to bare" "to bare, no GL"
  printf '%-16s %22s %22s %22s %15s %15s\n' "" "median    min    max" "median    min    max" \
    "median    min    max" "shown  memory" "shown  memory"
  for i in "${!programs[@]}"; do
    f="$work/run-$state-$i.txt"
    printf '%-16s %22s %22s %22s %7s %7s %7s %7s\n' "${labels[$i]}" "$(summary "$f" 1)" "$(summary "$f" 2)" \
      "$(summary "$f" 3)" "$(ratio "$f" 1 "$work/run-$state-0.txt")" "$(ratio "$f" 3 "$work/run-$state-0.txt")" \
      "$(ratio "$f" 1 "$work/run-$state-1.txt")" "$(ratio "$f" 3 "$work/run-$state-1.txt")"
  done
done
echo
for state in "${states[@]}"; do
  printf 'tonarix against the bare dialog without GL, %-6s server: shown %s x, peak memory %s x\n' "$state" \
    "$(ratio "$work/run-$state-2.txt" 1 "$work/run-$state-1.txt")" "$(ratio "$work/run-$state-2.txt" 3 "$work/run-$state-1.txt")"
done
echo "($runs runs of each program in each state, interleaved; Xvfb $DISPLAY; load average $(cut -d' ' -f1-3 /proc/loadavg))"
