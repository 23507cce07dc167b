#!/usr/bin/env bash
# The long fuzz run: every target, one after the other, at the lowest priority, until it
# has run a million inputs or an hour has passed, whichever comes first. Start it in the
# background and leave it:
#
#   nohup tools/fuzz-long.sh > /tmp/fuzz-long.out 2>&1 &
#
#   tools/fuzz-long.sh [-n INPUTS] [-t SECONDS] [-b BUILD_DIR] [TARGET...]
#
#   -n INPUTS    inputs per target (default 1000000)
#   -t SECONDS   time limit per target (default 3600)
#   -b DIR       build folder (default build-fuzz in the project)
#
# The corpus grown by the run stays in DIR/long/corpus (a later run starts from it);
# DIR/long/summary.md gets one table row per target (the figures for docs/hardening.md);
# an input that breaks a target is kept in DIR/long/artifacts. Exit status 1 when a
# target found something.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
inputs=1000000
seconds=3600
build="$root/build-fuzz"
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    -n) inputs="$2"; shift 2 ;;
    -t) seconds="$2"; shift 2 ;;
    -b) build="$2"; shift 2 ;;
    -h|--help) sed -n '2,18p' "$0"; exit 0 ;;
    *) targets+=("${1#fuzz_}"); shift ;;
  esac
done

. "$root/tools/fuzz-common.sh"
fuzz_build "$build" || exit $?
[ ${#targets[@]} -eq 0 ] && mapfile -t targets < <(sed 's/^fuzz_//' "$build/targets.txt" | grep -v '^$')

long="$build/long"
mkdir -p "$long/corpus" "$long/logs" "$long/artifacts"
summary="$long/summary.md"
commit=$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo "?")
{
  echo
  echo "Run of $(date -u '+%Y-%m-%d %H:%M UTC'), commit $commit, limit $inputs inputs or $seconds s a target${TONARIX_FUZZ_KNOWN_FAULTS:+, known faults skipped: $TONARIX_FUZZ_KNOWN_FAULTS}"
  echo
  echo "| target | inputs | time (s) | inputs/s | coverage | corpus | peak RSS (MB) | findings |"
  echo "|---|---|---|---|---|---|---|---|"
} >>"$summary"

found=0
for t in "${targets[@]}"; do
  exe="$build/fuzz_$t"
  corpus="$long/corpus/$t"
  mkdir -p "$corpus" "$long/artifacts/$t"
  log="$long/logs/$t.log"
  echo "fuzz-long: $t (up to $inputs inputs or $seconds s) ..."
  start=$(date +%s)
  fuzz_run "$exe" "$log" -runs="$inputs" -max_total_time="$seconds" \
    -artifact_prefix="$long/artifacts/$t/" "$corpus" "$root/fuzz/corpus/$t"
  status=$?
  took=$(( $(date +%s) - start ))
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | awk '{print $2}')
  files=$(find "$corpus" -type f | wc -l)
  rate=$(( ${runs:-0} / (took > 0 ? took : 1) ))
  if [ $status -eq 0 ]; then
    findings="none"
  else
    findings="FAILED: $(grep -m1 -E 'INVARIANT|ERROR: [A-Za-z]+Sanitizer|runtime error|ERROR: libFuzzer' "$log" | cut -c1-100)"
    fuzz_report_failure "$t" "$log" "$exe"
    found=1
  fi
  echo "| $t | ${runs:-?} | $took | $rate | ${cov:-?} | $files | ${rss:-?} | $findings |" >>"$summary"
  echo "fuzz-long: $t: ${runs:-?} inputs in $took s, $findings"
done

echo "fuzz-long: done; figures in $summary"
exit $found
