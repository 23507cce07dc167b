# Shared by tools/fuzz.sh and tools/fuzz-long.sh (sourced, not run).
# Everything runs at the lowest priority: the machine is shared.

root=${root:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}

# Faults found in other code and reported but not mended yet: their checks are skipped so
# that a run goes on looking for others (fuzz/known_faults.txt says which and why).
TONARIX_FUZZ_KNOWN_FAULTS=$(grep -v '^[[:space:]]*\(#\|$\)' "$root/fuzz/known_faults.txt" 2>/dev/null |
                            awk '{print $1}' | paste -sd, -)
export TONARIX_FUZZ_KNOWN_FAULTS
# Leaks are reported; a run that needs more than this is a fault too.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

fuzz_find_clang() {
  for c in clang++-14 clang++; do
    if command -v "$c" >/dev/null 2>&1; then echo "$c"; return 0; fi
  done
  return 1
}

# fuzz_build DIR: configures and builds every target; 77 when clang with libFuzzer is missing.
fuzz_build() {
  local dir="$1" cxx
  if ! cxx=$(fuzz_find_clang); then
    echo "fuzz: clang++-14 not found; install clang-14 and libclang-rt-14-dev (tools/install-deps.sh test)" >&2
    return 77
  fi
  if ! echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
       "$cxx" -x c++ -fsanitize=fuzzer,address -o /dev/null - 2>/dev/null; then
    echo "fuzz: $cxx cannot link libFuzzer; install libclang-rt-14-dev (tools/install-deps.sh test)" >&2
    return 77
  fi
  mkdir -p "$dir"
  if ! nice -n 19 cmake -S "$root/fuzz" -B "$dir" -DCMAKE_CXX_COMPILER="$cxx" \
       -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$dir/configure.log" 2>&1; then
    cat "$dir/configure.log" >&2
    echo "fuzz: configuring the fuzz build failed (log: $dir/configure.log)" >&2
    return 1
  fi
  if ! nice -n 19 cmake --build "$dir" -j2 >"$dir/build.log" 2>&1; then
    grep -E 'error|Error' "$dir/build.log" | head -40 >&2
    echo "fuzz: building the fuzz targets failed (log: $dir/build.log)" >&2
    return 1
  fi
}

# fuzz_run EXE LOG ARGS...: one libFuzzer run at low priority, its output in LOG.
fuzz_run() {
  local exe="$1" log="$2"
  shift 2
  nice -n 19 "$exe" -print_final_stats=1 -timeout=20 -rss_limit_mb=2560 "$@" >"$log" 2>&1
}

# "N inputs in S s (R/s), coverage C" from a log.
fuzz_figures() {
  local log="$1" runs secs cov
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  secs=$(sed -n 's/.*Done \([0-9]*\) runs in \([0-9]*\) second.*/\2/p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | awk '{print $2}')
  echo "${runs:-?} inputs in ${secs:-?} s, coverage ${cov:-?}"
}

fuzz_report_failure() {
  local t="$1" log="$2" exe="$3" unit
  echo "fuzz: $t FAILED; the end of its log ($log):" >&2
  grep -E 'INVARIANT|ERROR|SUMMARY|runtime error|LeakSanitizer|Test unit written|#[0-9]+ 0x' "$log" | head -30 >&2
  unit=$(sed -n "s/.*Test unit written to \(.*\)/\1/p" "$log" | tail -1)
  if [ -n "$unit" ]; then
    echo "fuzz: reproduce with: $exe $unit" >&2
  fi
}
