#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, address and undefined-behaviour
# sanitizers) in a folder of their own, replays the committed corpus and fuzzes every
# target for a short, bounded time. The test command runs this (CTest label "fuzz").
#
#   tools/fuzz.sh [-t SECONDS] [-b BUILD_DIR] [--seeds] [TARGET...]
#
#   -t SECONDS   fuzzing time per target after the replay (default 15; 0: replay only)
#   -b DIR       build folder (default build-fuzz in the project)
#   --seeds      rewrite the committed corpus with fuzz_make_seeds, then stop
#   TARGET       e.g. setting_file or fuzz_setting_file (default: every target)
#
# Exit status: 0 nothing found, 1 a target failed (the input is kept, see the message),
# 77 no usable clang with libFuzzer (the test is reported as skipped).
# The long run is tools/fuzz-long.sh.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=15
build="$root/build-fuzz"
seeds=0
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    -t) seconds="$2"; shift 2 ;;
    -b) build="$2"; shift 2 ;;
    --seeds) seeds=1; shift ;;
    -h|--help) sed -n '2,16p' "$0"; exit 0 ;;
    *) targets+=("${1#fuzz_}"); shift ;;
  esac
done

. "$root/tools/fuzz-common.sh"
fuzz_build "$build" || exit $?

if [ "$seeds" = 1 ]; then
  "$build/fuzz_make_seeds" "$root/fuzz/corpus" && echo "seeds written to fuzz/corpus"
  exit $?
fi

[ ${#targets[@]} -eq 0 ] && mapfile -t targets < <(sed 's/^fuzz_//' "$build/targets.txt" | grep -v '^$')

failed=0
summary=()
for t in "${targets[@]}"; do
  exe="$build/fuzz_$t"
  corpus="$root/fuzz/corpus/$t"
  if [ ! -x "$exe" ] || [ ! -d "$corpus" ]; then
    echo "fuzz: no target \"$t\" (or no corpus in fuzz/corpus/$t)" >&2
    failed=1
    continue
  fi
  artifacts="$build/artifacts/$t"
  work="$build/work/$t"
  mkdir -p "$artifacts" "$work"
  log="$build/logs/$t.log"
  mkdir -p "$build/logs"

  # The replay: every committed seed must pass.
  if ! fuzz_run "$exe" "$log.replay" -runs=0 -artifact_prefix="$artifacts/" "$corpus"; then
    fuzz_report_failure "$t" "$log.replay" "$exe"
    summary+=("$t: replay FAILED")
    failed=1
    continue
  fi
  if [ "$seconds" = 0 ]; then
    summary+=("$t: replay ok")
    continue
  fi
  # The short run: new inputs go to the scratch corpus, never to the committed one.
  if fuzz_run "$exe" "$log" -max_total_time="$seconds" -artifact_prefix="$artifacts/" "$work" "$corpus"; then
    summary+=("$t: ok, $(fuzz_figures "$log")")
  else
    fuzz_report_failure "$t" "$log" "$exe"
    summary+=("$t: FAILED")
    failed=1
  fi
done

echo "fuzz summary (${seconds} s a target):"
printf '  %s\n' "${summary[@]}"
exit $failed
